#include "tests/support/gl/TestResFolder.h"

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

class FolderProvider : public RefCountedImpl<IFSProtocolProvider> {
  public:
    explicit FolderProvider(std::vector<std::string> folders) : folders_(std::move(folders)) {
        folders_.push_back(TestResFolder::ToolkitDataFolder());
    }
    bool CanHandle(const char* url, int /*mode*/) override {
        return url && std::strncmp(url, kScheme, kSchemeLength) == 0;
    }
    IFile* Open(const char* url, int mode) override {
        if (!CanHandle(url, mode) || mode != FileModeRead) return nullptr;
        const char* name = url + kSchemeLength;
        if (!IsSafeRelativePath(name)) return nullptr;
        for (const std::string& folder : folders_) {
            std::string path = folder + "/" + name;
            if (std::filesystem::is_regular_file(path))
                return FileProtocolProvider::OpenPath(path.c_str(), mode);
        }
        return nullptr;
    }

  private:
    std::vector<std::string> folders_;
};

}  // namespace

TestResFolder::TestResFolder(std::vector<std::string> folders)
    : provider_(new FolderProvider(std::move(folders))) {
    provider_->AddRef();
    AddProtocolProvider(provider_);
}

TestResFolder::~TestResFolder() {
    RemoveProtocolProvider(provider_);
    provider_->Release();
}

const char* TestResFolder::ToolkitDataFolder() { return KRO_GKRO_DATA_DIR; }

}  // namespace test
}  // namespace tw
