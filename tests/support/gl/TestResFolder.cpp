#include "tests/support/gl/TestResFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "framework/io/FileProtocolProvider.h"
#include "framework/io/FileSystem.h"
#include "framework/io/PlatformFiles.h"

namespace tw {
namespace test {

namespace {

const char kScheme[] = "res://";
const size_t kSchemeLength = sizeof(kScheme) - 1;

// The folders of every live TestResFolder, newest last; one provider serves them all, so that
// a test's own folder shadows a fixture's whatever the registry's order.
std::vector<std::vector<std::string>*>& LiveFolders() {
    static std::vector<std::vector<std::string>*> live;
    return live;
}

class FolderProvider : public RefCountedImpl<IFSProtocolProvider> {
  public:
    bool CanHandle(const char* url, int /*mode*/) override {
        return url && std::strncmp(url, kScheme, kSchemeLength) == 0;
    }
    IFile* Open(const char* url, int mode) override {
        if (!CanHandle(url, mode) || mode != FileModeRead) return nullptr;
        const char* name = url + kSchemeLength;
        // Checked before the name is joined to a folder, so a refused name never reaches the disk.
        if (!IsSafeRelativePath(name)) return nullptr;
        auto& live = LiveFolders();
        for (auto set = live.rbegin(); set != live.rend(); ++set) {
            for (const std::string& folder : **set) {
                std::string path = folder + "/" + name;
                if (std::filesystem::is_regular_file(path))
                    return FileProtocolProvider::OpenPath(path.c_str(), mode);
            }
        }
        std::string path = std::string(TestResFolder::ToolkitDataFolder()) + "/" + name;
        if (std::filesystem::is_regular_file(path)) return FileProtocolProvider::OpenPath(path.c_str(), mode);
        return nullptr;
    }
};

FolderProvider* g_provider = nullptr;

}  // namespace

TestResFolder::TestResFolder(std::vector<std::string> folders) : folders_(std::move(folders)) {
    if (LiveFolders().empty()) {
        g_provider = new FolderProvider();
        // This reference is the one the last destructor releases, after the provider has been
        // unregistered.
        g_provider->AddRef();
        AddProtocolProvider(g_provider);
    }
    // The list holds the address of the member, not a copy, so the object must not move while it
    // lives.
    LiveFolders().push_back(&folders_);
}

TestResFolder::~TestResFolder() {
    auto& live = LiveFolders();
    // Removed by address, so the objects may be destroyed in any order.
    live.erase(std::remove(live.begin(), live.end(), &folders_), live.end());
    if (live.empty() && g_provider) {
        RemoveProtocolProvider(g_provider);
        g_provider->Release();
        g_provider = nullptr;
    }
}

const char* TestResFolder::ToolkitDataFolder() { return KRO_GKRO_DATA_DIR; }

}  // namespace test
}  // namespace tw
