/*
 * Builds one temporary folder tree on the first Folders() call, hands it to the host platform and
 * keeps it in function-local statics until exit. Targets place their input there with WriteFile
 * and can compare it later with ReadFile. Runs share the tree, so a file that one input leaves
 * behind is there for the next.
 */
#include "tests/fuzz/FuzzFolders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/io/FileSystem.h"
#include "platform/host/HostPlatform.h"

namespace kro_fuzz {

namespace {

FuzzFolders Make() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kro_fuzz_XXXXXX";
    FuzzFolders f;
    // mkdtemp replaces the X's in place, so pattern then holds the real name; on failure every
    // path stays empty and no platform is registered.
    if (!mkdtemp(&pattern[0])) return f;
    f.root = pattern;
    f.res = f.root + "/res";
    f.data = f.root + "/data";
    f.docs = f.root + "/docs";
    f.keys = f.root + "/keys";
    for (const std::string* d : {&f.res, &f.data, &f.docs, &f.keys}) std::filesystem::create_directories(*d);
    std::filesystem::create_directories(f.res + "/dat");
    tw::platform::host::HostPlatform::Init(f.res.c_str(), "", f.data.c_str(), f.docs.c_str());
    tw::RegisterDefaultProtocolProviders();
    return f;
}

// Removes the folder at exit (made after the folders, so gone before them).
struct Remover {
    ~Remover() {
        std::error_code ignored;
        // An empty root means nothing was made. The error_code overload keeps filesystem errors
        // from throwing out of a destructor.
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};

}  // namespace

const FuzzFolders& Folders() {
    static const FuzzFolders folders = Make();
    static const Remover remover{folders.root};
    return folders;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kro_fuzz
