#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace tw {
namespace platform {
namespace host {

// A picture: width × height pixels of 4 bytes R, G, B, A, rows top first.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at (x, y), 0xRRGGBBAA; 0 outside.
    uint32_t At(int x, int y) const;
};

// Pictures of what the engine stand-in's screen shows, for people: the running scene's tree (world
// transforms, sizes, visibility, opacity, texts) drawn with the framework's 2D toolkit on an
// offscreen GL context, one pixel a design point over the view's visible rectangle. A picture
// the package has as a real PNG file draws as that file; one that is a manifest entry only draws
// as a box in a colour of its name (PictureBoxColour) with its outline; texts draw with FreeType
// in a font that has Chinese (Debian's fonts-wqy-microhei, found by its path). The same tree
// gives the same pixels. Needs GL only when a picture is asked for; a build without GL
// (KRO_GL=OFF) answers that pictures are not available. Engine thread only.
class ScreenPicture {
  public:
    // True when this build and machine can draw pictures; false with the reason.
    static bool Available(std::string* why = nullptr);
    // What the running scene shows (a scene change under way: the scene it shows now), or the
    // tree below `root` placed as on screen.
    static bool Draw(ScreenImage* out, std::string* why = nullptr, eng::Node* root = nullptr);
    // Draw, then the PNG file at `path` (written beside it and renamed over it: a failed write
    // leaves what was there). False with the reason.
    static bool Save(const std::string& path, std::string* why = nullptr, eng::Node* root = nullptr);
    // The image as an 8-bit RGBA PNG file, the same way.
    static bool WritePng(const ScreenImage& image, const std::string& path, std::string* why = nullptr);
};

}  // namespace host
}  // namespace platform
}  // namespace tw
