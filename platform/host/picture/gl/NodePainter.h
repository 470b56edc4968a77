#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/render/Texture.h"
#include "platform/engine/base/Types.h"
#include "platform/host/picture/gl/PictureFonts.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace eng

namespace tw {
namespace platform {
namespace host {

struct ScreenImage;

// The part of design space a picture shows (y up, as the engine's), one pixel a point.
struct PictureView {
    eng::Vec2 origin;
    eng::Size size{640.0f, 1136.0f};
};

// Draws an engine node tree with the 2D toolkit into a frame buffer and reads it back. Made on
// the GL thread with a current context (OffscreenGl); keeps its renderer, fonts and the real
// images it decoded for the next picture.
class NodePainter {
  public:
    // Pictures larger than this each way are refused.
    static const int kMaxSide = 4096;

    NodePainter();
    ~NodePainter();
    NodePainter(const NodePainter&) = delete;
    NodePainter& operator=(const NodePainter&) = delete;

    bool Paint(eng::Node* root, const PictureView& view, ScreenImage* out, std::string* why);

  private:
    struct Clip;
    bool Prepare(int width, int height, std::string* why);
    void Visit(eng::Node* node);
    void DrawSelf(eng::Node* node);
    // The node's own picture: its real image where the package has the file, else a named box.
    void DrawSprite(eng::Sprite* sprite);
    // A widget that shows no image (the sample package names few): a box of its size, coloured by
    // the picture it names, else by its own name.
    void DrawNamedBox(eng::Node* widget, const std::string& picture);
    void DrawPicture(const eng::AffineTransform& world, const eng::Rect& box, const std::string& name,
                     const std::string& file, const eng::Rect& source, const eng::Size& listed, bool flipX,
                     bool flipY, const eng::Color3B& tint, float alpha);
    void DrawBox(const eng::AffineTransform& world, const eng::Rect& box, uint32_t rgb, uint32_t outline,
                 float fillAlpha, float alpha);
    void DrawLayoutBackground(eng::ui::Layout* layout);
    void DrawProgress(eng::Node* node);
    // A block of text in the node's box (y up), aligned, wrapped at the box's width when `wrap`.
    void DrawTextBlock(eng::Node* node, const std::string& text, float fontSize, const eng::Color4B& colour,
                       int hAlign, int vAlign, bool wrap, const eng::ui::Text* effects);
    // Sets the renderer's matrix for drawing in node space through `local` (y down when flipped).
    void UseTransform(const eng::AffineTransform& world);
    // The node's box in picture pixels (y down), axis-aligned.
    eng::Rect PictureRect(const eng::AffineTransform& world, const eng::Rect& box) const;
    void PushClip(const eng::Rect& pictureRect, Clip* saved);
    void PopClip(const Clip& saved);
    Texture2D* RealImage(const std::string& file);
    // The name to colour a picture by: its path below the package, or the frame's name.
    std::string PackageName(const std::string& path) const;

    PictureView view_;
    eng::AffineTransform toPicture_;
    Ref<GLFrameBufferObject> target_;
    std::unique_ptr<G2DGraphics> g_;
    PictureFonts fonts_;
    // Decoded real images by file; null for a file that does not decode.
    std::map<std::string, std::unique_ptr<Texture2D>> images_;
    std::string packageRoot_;
};

}  // namespace host
}  // namespace platform
}  // namespace tw
