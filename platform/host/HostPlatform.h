#pragma once

#include <mutex>

#include "framework/core/Log.h"
#include "framework/core/StringT.h"

namespace tw {
namespace platform {
namespace host {

// The Linux stand-in for the Android glue: an asset folder plays the application package
// ("res://") and three folders play the card, data and docs folders ("vfs://").
class HostPlatform {
  public:
    // Each folder gets a trailing "/" (an empty one stays empty and keeps its URLs refused).
    // Points the URL file system at them and sends tw::Log to the host log sink (stderr).
    // The protocol providers are registered by the application (tw::RegisterDefaultProtocolProviders).
    static void Init(const char* assetFolder, const char* cardFolder, const char* dataFolder,
                     const char* docsFolder);
    // Forgets the folders: "res://" and "vfs://" opens fail again.
    static void Finalize();

    static String GetAssetPath();
    static String GetCardPath();
    static String GetDataPath();
    static String GetDocsPath();
};

// The host log sink: one line "tag: text" on stderr, copied to every live LogCapture.
void HostLogSink(int priority, const char* tag, const char* text);

// Collects the log lines written while it lives (tests assert on what was logged). It routes
// tw::Log to the host sink while it lives and puts the previous sink back at its end.
class LogCapture {
  public:
    explicit LogCapture(bool echoToStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, each as "tag: text\n".
    String GetText() const;
    int GetLineCount() const;
    bool Contains(const char* piece) const;
    void Clear();

  private:
    friend void HostLogSink(int, const char*, const char*);
    void Append(const char* tag, const char* text);

    mutable std::mutex mutex_;
    String text_;
    int lines_ = 0;
    bool echo_;
    LogCapture* next_ = nullptr;
    LogSink previousSink_ = nullptr;
};

}  // namespace host
}  // namespace platform
}  // namespace tw
