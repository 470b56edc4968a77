#pragma once

#include <string>
#include <vector>

namespace tw {
namespace platform {
namespace host {

// The application package as the engine stand-in sees it on Linux: a folder (the sample world's
// is data/sample/package/, see README.md) holding
//   manifest.txt          the resource manifest: every image, sheet with its frames, sound, font
//   layouts/<name>.json   a layout description per ".csb" name a screen loads ("tankuang_new.csb"
//                         is layouts/tankuang_new.csb.json; a name with folders keeps them)
//   armatures/<file>.json an armature description per armature file a screen registers
// The art itself is not part of the program: what exists, and its size, is the manifest's word.
class HostPackage {
  public:
    static constexpr const char* MANIFEST = "manifest.txt";
    static constexpr const char* LAYOUTS = "layouts/";
    static constexpr const char* ARMATURES = "armatures/";

    // Makes the folder the engine's package: its root (resources by their package paths), then its
    // layout and armature folders, are the file utilities' search paths, and its manifest is the
    // resource manifest. False with the error (naming the manifest's line) when the manifest is
    // missing or bad; the engine's package is then left as it was.
    static bool Mount(const std::string& folder, std::string* error);

    // Loads every description of the folder strictly (unknown keys, bad types, resources the
    // manifest lacks, a name that is both a layout and an armature file); the package must be
    // mounted. One message per unsound description; empty when all are sound.
    static std::vector<std::string> CheckDescriptions(const std::string& folder);
};

}  // namespace host
}  // namespace platform
}  // namespace tw
