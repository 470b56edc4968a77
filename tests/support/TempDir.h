/*
 * Gives a test its own uniquely named folder for the lifetime of an object, with static helpers to
 * write, read and look up files by full path.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tw {
namespace test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kro-test-XXXXXX").string();
        // mkdtemp fills in the X's in place and creates the folder. On failure path_ stays empty,
        // and the destructor then removes nothing.
        if (char* made = mkdtemp(&pattern[0])) path_ = made;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // The path of a name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& content) {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare file name has no parent to create.
        if (!parent.empty()) std::filesystem::create_directories(parent);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  private:
    std::string path_;
};

}  // namespace test
}  // namespace tw
