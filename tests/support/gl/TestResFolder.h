#pragma once

#include <string>
#include <vector>

namespace tw {
namespace test {

// Serves "res://NAME" for reading from the given folders, the first holding NAME winning, then
// from the toolkit's own resources (data/gkro: the default shaders). Serves for as long as it
// lives; while several live, the newest one's folders are looked at first. Nothing else may
// serve "res://" meanwhile.
class TestResFolder {
  public:
    explicit TestResFolder(std::vector<std::string> folders = {});
    ~TestResFolder();
    TestResFolder(const TestResFolder&) = delete;
    TestResFolder& operator=(const TestResFolder&) = delete;

    // The folder of the toolkit's own resources in the source tree.
    static const char* ToolkitDataFolder();

  private:
    std::vector<std::string> folders_;
};

}  // namespace test
}  // namespace tw
