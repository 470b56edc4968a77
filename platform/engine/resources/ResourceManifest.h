#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/base/Types.h"

namespace eng {

// What the application package holds, since its art is not part of the program: which images,
// sprite sheets (with their frames), sounds, fonts and other files exist, with the sizes that
// layout depends on. Paths are relative to the package root, e.g. "publish/common/message_bg.png".
//
// Text form, one entry a line ('#' starts a comment; paths have no spaces):
//   image <path> <width> <height>
//   sheet <plist path> <texture path> <texture width> <texture height>
//   frame <plist path> <frame name> <width> <height>     (after its sheet line)
//   sound <path>
//   font <path>
//   file <path>                                          (anything else, e.g. a shader)
class ResourceManifest {
  public:
    enum class Kind { IMAGE, SHEET, SOUND, FONT, FILE };
    struct Frame {
        std::string name;
        Size size;
    };
    struct Entry {
        Kind kind = Kind::FILE;
        Size size;                  // images; sheets: their texture's size
        std::string texture;        // sheets
        std::vector<Frame> frames;  // sheets
    };

    // Replaces the contents with the text's entries. A bad line fails the whole load with a message
    // naming the line and leaves the manifest as it was.
    bool loadFromString(const std::string& text, std::string* error = nullptr);
    bool loadFromFile(const std::string& path, std::string* error = nullptr);

    void addImage(const std::string& path, const Size& size);
    void addSheet(const std::string& plist, const std::string& texture, const Size& textureSize,
                  const std::vector<Frame>& frames);
    void addSound(const std::string& path);
    void addFont(const std::string& path);
    void addFile(const std::string& path);
    void clear() {
        _entries.clear();
        changed();
    }

    ResourceManifest() = default;
    ResourceManifest(const ResourceManifest& other) : _entries(other._entries) {}
    // An assigned manifest is a changed one: its generation is new, not the other's.
    ResourceManifest& operator=(const ResourceManifest& other) {
        _entries = other._entries;
        changed();
        return *this;
    }

    // Differs after every change of the contents (unique across manifests), for caches of what
    // look-ups found.
    uint64_t generation() const { return _generation; }

    const Entry* find(const std::string& path) const;
    // The frame of that name in any sheet (and the sheet's plist path), or null.
    const Frame* findFrame(const std::string& name, std::string* sheet = nullptr) const;
    bool contains(const std::string& path) const { return find(path) != nullptr; }
    size_t size() const { return _entries.size(); }

  private:
    void changed();

    std::map<std::string, Entry> _entries;
    uint64_t _generation = 0;
};

}  // namespace eng
