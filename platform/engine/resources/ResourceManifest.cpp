/*
 * Turns the text form into a map from path to entry and answers look-ups in it. Text from a string
 * or a file goes through one parser, which fills a separate manifest and swaps it in only when
 * every line is good. Entries can also be added one at a time; each such change, like a completed
 * load, moves the generation on, so that a cache can tell its results are stale.
 */
#include "platform/engine/resources/ResourceManifest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

bool parseSize(const std::string& w, const std::string& h, Size* out) {
    char* end = nullptr;
    double width = std::strtod(w.c_str(), &end);
    // The end pointer catches trailing characters, so "12px" is refused at the p. The negated
    // comparison also refuses NaN, which fails every ordering test, and the upper limit refuses
    // infinity.
    if (w.empty() || *end != '\0' || !(width >= 0.0) || width > 1e6) return false;
    double height = std::strtod(h.c_str(), &end);
    if (h.empty() || *end != '\0' || !(height >= 0.0) || height > 1e6) return false;
    *out = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

}  // namespace

bool ResourceManifest::loadFromString(const std::string& text, std::string* error) {
    ResourceManifest parsed;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const char* why) {
        if (error) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "line %d: %s", lineNo, why);
            *error = buf;
        }
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& kind = w[0];
        if (kind == "image") {
            Size size;
            if (w.size() != 4 || !parseSize(w[2], w[3], &size))
                return fail("image needs a path, a width and a height");
            parsed.addImage(w[1], size);
        } else if (kind == "sheet") {
            Size size;
            if (w.size() != 5 || !parseSize(w[3], w[4], &size))
                return fail("sheet needs a plist, a texture, a width and a height");
            parsed.addSheet(w[1], w[2], size, {});
        } else if (kind == "frame") {
            Size size;
            if (w.size() != 5 || !parseSize(w[3], w[4], &size))
                return fail("frame needs a plist, a name, a width and a height");
            // Frames are attached to the sheet already parsed, so the order of lines matters; a
            // second sheet line for the same plist would replace the entry and drop its earlier
            // frames.
            auto it = parsed._entries.find(w[1]);
            if (it == parsed._entries.end() || it->second.kind != Kind::SHEET)
                return fail("frame before its sheet");
            it->second.frames.push_back(Frame{w[2], size});
        } else if (kind == "sound" || kind == "font" || kind == "file") {
            if (w.size() != 2) return fail("the entry needs exactly one path");
            Entry e;
            e.kind = kind == "sound" ? Kind::SOUND : kind == "font" ? Kind::FONT : Kind::FILE;
            parsed._entries[w[1]] = e;
        } else {
            return fail("unknown kind of entry");
        }
    }
    _entries.swap(parsed._entries);
    changed();
    return true;
}

void ResourceManifest::changed() {
    // One counter serves all manifests, so a change to one, then another, then the first gives
    // three different numbers, say 1, 2 and 3. A manifest that was never changed stays at 0.
    static uint64_t counter = 0;  // engine thread only, like the file utilities that read it
    _generation = ++counter;
}

bool ResourceManifest::loadFromFile(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::ostringstream all;
    all << f.rdbuf();
    return loadFromString(all.str(), error);
}

void ResourceManifest::addImage(const std::string& path, const Size& size) {
    Entry e;
    e.kind = Kind::IMAGE;
    e.size = size;
    _entries[path] = e;
    changed();
}

void ResourceManifest::addSheet(const std::string& plist, const std::string& texture, const Size& textureSize,
                                const std::vector<Frame>& frames) {
    Entry e;
    e.kind = Kind::SHEET;
    e.size = textureSize;
    e.texture = texture;
    e.frames = frames;
    // Replaces an earlier entry of that plist together with its frames. A texture already listed
    // keeps its own entry and size.
    _entries[plist] = e;
    // The sheet's texture is an image of the package too.
    if (!_entries.count(texture)) addImage(texture, textureSize);
    changed();
}

void ResourceManifest::addSound(const std::string& path) {
    // Sets only the kind, so an entry already under this path keeps its other fields; addImage
    // replaces the whole entry.
    _entries[path].kind = Kind::SOUND;
    changed();
}
void ResourceManifest::addFont(const std::string& path) {
    _entries[path].kind = Kind::FONT;
    changed();
}
void ResourceManifest::addFile(const std::string& path) {
    _entries[path].kind = Kind::FILE;
    changed();
}

const ResourceManifest::Entry* ResourceManifest::find(const std::string& path) const {
    auto it = _entries.find(path);
    return it == _entries.end() ? nullptr : &it->second;
}

// Sheets are searched in order of plist path, so when two hold the name, the one sorting first
// wins. On a miss the sheet output is left alone. The pointer holds only while that entry's frames
// stay unchanged.
const ResourceManifest::Frame* ResourceManifest::findFrame(const std::string& name,
                                                           std::string* sheet) const {
    for (const auto& e : _entries) {
        for (const Frame& f : e.second.frames) {
            if (f.name != name) continue;
            if (sheet) *sheet = e.first;
            return &f;
        }
    }
    return nullptr;
}

}  // namespace eng
