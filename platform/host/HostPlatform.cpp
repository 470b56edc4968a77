/*
 * Backs the framework's file and log hooks with plain folders and stderr. Init stores the four
 * folder paths, opens the asset folder, and then installs the file provider and the log sink; the
 * provider reads those shared paths under one mutex at each request. Log lines pass through
 * HostLogSink, which walks a linked list of live captures under a second mutex and then decides
 * whether to echo. Captures link themselves in when made and unlink when destroyed, so they must
 * stay at one address while they live.
 */
#include "platform/host/HostPlatform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/Log.h"
#include "framework/io/FileSystem.h"
#include "framework/io/PlatformFiles.h"
#include "platform/host/HostAssetFile.h"

namespace tw {
namespace platform {
namespace host {

namespace {

// Guards the four paths and the asset folder's descriptor, which change together in Init and
// Finalize.
std::mutex g_pathsMutex;
String g_assetPath, g_cardPath, g_dataPath, g_docsPath;
int g_assetFolder = -1;  // the asset folder opened at Init; -1 when it did not open

// Under g_pathsMutex.
void SetAssetFolder(const String& path) {
    if (g_assetFolder >= 0) ::close(g_assetFolder);
    // O_DIRECTORY makes the open fail for anything but a folder. The resulting -1 is no error
    // here: assets are then opened by their full path.
    g_assetFolder = path.IsEmpty() ? -1 : ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

String WithSlash(const char* folder) {
    String path(folder);
    if (!path.IsEmpty() && path.c_str()[path.Length() - 1] != '/') path += "/";
    return path;
}

// The parameter is a reference to one of the globals, so the string itself is first read at the
// return, with the lock already held. Passing it by value would copy it before the lock.
String ReadPath(const String& path) {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    return path;
}

class HostFiles : public IPlatformFiles {
  public:
    String GetCardPath() override { return ReadPath(g_cardPath); }
    String GetDataPath() override { return ReadPath(g_dataPath); }
    String GetDocsPath() override { return ReadPath(g_docsPath); }
    IFile* OpenAsset(const char* name, int /*mode*/) override {
        // A failed open arrives here as -1 and goes to Adopt as it is; ReadAsset does the same
        // with ReadWholeFrom.
        return HostAssetFile::Adopt(OpenAssetForReading(name));
    }
    int ReadAsset(const char* name, std::vector<char>& room, int maxBytes) override {
        return HostAssetFile::ReadWholeFrom(OpenAssetForReading(name), room, maxBytes);
    }

  private:
    // Through the asset folder's own descriptor when it opened: the name's few segments are all
    // the kernel walks (a table load opens some thirty files). -1 when nothing opens.
    static int OpenAssetForReading(const char* name) {
        static thread_local std::string path;  // kept from asset to asset
        {
            std::lock_guard<std::mutex> lock(g_pathsMutex);
            if (g_assetPath.IsEmpty()) return -1;
            // The open runs with the lock held, so that Init or Finalize cannot close the folder's
            // descriptor while it is in use.
            if (g_assetFolder >= 0) return HostAssetFile::OpenForReading(g_assetFolder, name);
            path.assign(g_assetPath.c_str(), static_cast<size_t>(g_assetPath.Length()));
        }
        path += name;
        // The path is now this thread's own copy, so the lock is no longer needed for the open.
        return HostAssetFile::OpenForReading(AT_FDCWD, path.c_str());
    }
};

HostFiles g_hostFiles;

// Live captures, newest first.
std::mutex g_captureMutex;
// Head of the list linked through next_; both are read and changed under g_captureMutex.
LogCapture* g_captures = nullptr;

}  // namespace

void HostPlatform::Init(const char* assetFolder, const char* cardFolder, const char* dataFolder,
                        const char* docsFolder) {
    {
        std::lock_guard<std::mutex> lock(g_pathsMutex);
        g_assetPath = WithSlash(assetFolder);
        SetAssetFolder(g_assetPath);
        g_cardPath = WithSlash(cardFolder);
        g_dataPath = WithSlash(dataFolder);
        g_docsPath = WithSlash(docsFolder);
    }
    // Installed last, so the first request through the provider already finds the folders set.
    SetPlatformFiles(&g_hostFiles);
    SetLogSink(&HostLogSink);
}

void HostPlatform::Finalize() {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    g_assetPath.Clear();
    // The path was cleared just above, so this closes the descriptor and leaves it at -1. The file
    // provider and log sink stay installed.
    SetAssetFolder(g_assetPath);
    g_cardPath.Clear();
    g_dataPath.Clear();
    g_docsPath.Clear();
}

String HostPlatform::GetAssetPath() { return ReadPath(g_assetPath); }
String HostPlatform::GetCardPath() { return ReadPath(g_cardPath); }
String HostPlatform::GetDataPath() { return ReadPath(g_dataPath); }
String HostPlatform::GetDocsPath() { return ReadPath(g_docsPath); }

void HostLogSink(int /*priority*/, const char* tag, const char* text) {
    if (!tag) tag = "";
    if (!text) text = "";
    bool echo = true;
    {
        std::lock_guard<std::mutex> lock(g_captureMutex);
        for (LogCapture* c = g_captures; c; c = c->next_) {
            c->Append(tag, text);
            // One capture that wants silence is enough: with two alive, one echoing and one not,
            // both get the line and stderr does not.
            if (!c->echo_) echo = false;
        }
    }
    if (echo) std::fprintf(stderr, "%s: %s\n", tag, text);
}

LogCapture::LogCapture(bool echoToStderr) : echo_(echoToStderr) {
    {
        std::lock_guard<std::mutex> lock(g_captureMutex);
        next_ = g_captures;
        g_captures = this;
    }
    // For a nested capture the previous sink is HostLogSink itself, so ending captures in the
    // reverse order of their making brings back the sink from before the first.
    previousSink_ = SetLogSink(&HostLogSink);
}

LogCapture::~LogCapture() {
    SetLogSink(previousSink_);
    std::lock_guard<std::mutex> lock(g_captureMutex);
    // Walks the links rather than the nodes, so that removing the head and removing a later
    // capture are the same assignment.
    for (LogCapture** p = &g_captures; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
}

void LogCapture::Append(const char* tag, const char* text) {
    // Taken while HostLogSink holds g_captureMutex. Code holding mutex_ must therefore not take
    // g_captureMutex, or the two could deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += tag;
    text_ += ": ";
    text_ += text;
    text_ += "\n";
    // Counts log calls: a text with line breaks of its own still adds one.
    ++lines_;
}

String LogCapture::GetText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

int LogCapture::GetLineCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(const char* piece) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A null piece is never found. The search covers the whole text, tags included, so a piece may
    // span several lines.
    return piece && std::strstr(text_.c_str(), piece) != nullptr;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.Clear();
    lines_ = 0;
}

}  // namespace host
}  // namespace platform
}  // namespace tw
