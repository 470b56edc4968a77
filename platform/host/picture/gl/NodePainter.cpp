/*
 * Draws an engine node tree into an offscreen GL frame buffer and copies the pixels into a
 * ScreenImage. Paint sets the view and its transform, Prepare opens the drawing, Visit walks the
 * tree back to front while nesting clips, and DrawSelf picks how each node looks: real image,
 * named box, fill, sweep or text. World coordinates have y up and the picture has y down, so
 * toPicture_ turns them over and images and glyphs are turned back. Transform, tint, clip and font
 * effect are state on shared objects, so drawing code sets or restores them. A current GL context
 * is needed throughout.
 */
#include "platform/host/picture/gl/NodePainter.h"

#include <GLES2/gl2.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/gkro/render/ImageDecoder.h"
#include "framework/gkro/render/TextLinesSpliter.h"
#include "framework/io/FileProtocolProvider.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/scene/ClippingNode.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/ProgressTimer.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/Transition.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"
#include "platform/host/picture/ScreenPicture.h"
#include "platform/host/picture/gl/PictureColours.h"

namespace tw {
namespace platform {
namespace host {

namespace {

// A box stands for a picture: see-through enough that what it covers still shows.
const float kBoxFillAlpha = 0.75f;
// Real images kept decoded between pictures, at most.
const size_t kMostImages = 64;
// Alignments as the engine's text enums number them: start (left, top), centre, end.
const int kAlignStart = 0, kAlignCentre = 1;

// The toolkit's default shaders, from its resource folder in the tree, whatever else serves
// "res://" in this process (the game's assets, a test's folder).
class ShaderOverlay : public RefCountedImpl<IFSProtocolProvider> {
  public:
    bool CanHandle(const char* url, int mode) override { return mode == FileModeRead && Name(url); }
    IFile* Open(const char* url, int mode) override {
        const char* name = Name(url);
        if (!name || mode != FileModeRead) return nullptr;
        const std::string path = std::string(KRO_GKRO_DATA_DIR) + "/" + name;
        return FileProtocolProvider::OpenPath(path.c_str(), mode);
    }

  private:
    static const char* Name(const char* url) {
        static const char* const kNames[] = {"gkro_default.vsh", "gkro_default.fsh"};
        static const char kScheme[] = "res://";
        if (!url || std::strncmp(url, kScheme, sizeof kScheme - 1) != 0) return nullptr;
        for (const char* n : kNames) {
            if (std::strcmp(url + sizeof kScheme - 1, n) == 0) return n;
        }
        return nullptr;
    }
};

// The shift binds tighter than the mask: Channel(0x336699, 16) is 0x33 / 255 = 0.2.
float Channel(uint32_t rgb, int shift) { return static_cast<float>(rgb >> shift & 0xFF) / 255.0f; }

// Multiplies channel by channel and rounds down: 200 under a tint of 128 gives 200 * 128 / 255 =
// 100. A white tint leaves the colour as it is.
uint32_t Tinted(uint32_t rgb, const eng::Color3B& tint) {
    const uint32_t r = (rgb >> 16 & 0xFF) * tint.r / 255, g = (rgb >> 8 & 0xFF) * tint.g / 255,
                   b = (rgb & 0xFF) * tint.b / 255;
    return r << 16 | g << 8 | b;
}

uint32_t Rgb(const eng::Color3B& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

float OpacityOf(const eng::Node* node) { return static_cast<float>(node->getDisplayedOpacity()) / 255.0f; }

// Takes null, so callers can pass the result of a failed dynamic_cast straight in.
bool ShowsImage(const eng::Sprite* sprite) {
    return sprite && (sprite->getTexture() || sprite->getSpriteFrame());
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text a secret field shows: one star a code point.
std::string Starred(const std::string& text) {
    std::string s;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped: a Latin letter followed by
        // a three-byte Chinese character is 4 bytes and gives 2 stars.
        if ((c & 0xC0) != 0x80) s += '*';
    }
    return s;
}

// The toolkit takes premultiplied colours; the engine's nodes give straight ones.
void SetStraightDrawColor(G2DGraphics& g, float r, float gr, float b, float a) {
    // White at half opacity goes in as (0.5, 0.5, 0.5, 0.5); passing (1, 1, 1, 0.5) would blend
    // too bright.
    g.SetDrawColor(r * a, gr * a, b * a, a);
}
void SetStraightEffectColor(G2DGraphics& g, float r, float gr, float b, float a) {
    g.SetEffectColor(r * a, gr * a, b * a, a);
}

}  // namespace

// The clip state found by PushClip, for PopClip to put back. Each Visit call keeps its own on the
// stack, so nested clips come off in reverse order.
struct NodePainter::Clip {
    bool on = false;
    RectF rect;
};

NodePainter::NodePainter() = default;

NodePainter::~NodePainter() = default;

// On success the drawing is left open: BeginDraw has been called and Paint must call EndDraw. On
// failure nothing stays open.
bool NodePainter::Prepare(int width, int height, std::string* why) {
    if (!g_) {
        Ref<ShaderOverlay> overlay = new ShaderOverlay();
        AddProtocolProviderFirst(overlay.Get());
        g_ = std::make_unique<G2DGraphics>();
        RemoveProtocolProvider(overlay.Get());
    }
    // The frame buffer is kept from picture to picture and made anew only when the size changes.
    if (!target_ || target_->GetWidth() != width || target_->GetHeight() != height) {
        target_ = new GLFrameBufferObject();
        if (!target_->Create(width, height)) {
            // Dropped so that the next call tries again, even at the same size, instead of taking
            // a buffer that was not created.
            target_ = nullptr;
            if (why) *why = "GL cannot make a frame buffer of that size";
            return false;
        }
    }
    // Errors left by earlier GL calls are drained, one flag a call, so that Paint's check after
    // drawing does not blame this picture for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    target_->Bind();
    // glClear obeys the scissor, so a leftover one would keep old pixels outside it. What no node
    // covers comes out opaque black.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_->SetTarget(target_.Get());
    g_->BeginDraw();
    g_->ClearClipRect();
    if (!g_->CanDraw()) {
        g_->EndDraw();
        // The next picture tries the shaders again.
        g_.reset();
        if (why) *why = "the 2D toolkit's default shaders (" KRO_GKRO_DATA_DIR ") did not load";
        return false;
    }
    return true;
}

// The caller's image is written only after the GL error check, so a failed picture leaves it as it
// was.
bool NodePainter::Paint(eng::Node* root, const PictureView& view, ScreenImage* out, std::string* why) {
    // Sizes are rounded to whole pixels before the range check: a width of 0.4 becomes 0 and is
    // refused.
    const int width = static_cast<int>(std::lround(view.size.width));
    const int height = static_cast<int>(std::lround(view.size.height));
    if (!root || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        if (why) *why = "nothing to draw, or a view size out of range";
        return false;
    }
    view_ = view;
    // Moves the view's top left corner to (0, 0) and turns y over. With origin (10, 20) and size
    // 100 x 50, world (10, 70) goes to (0, 0) and world (10, 20) goes to (0, 50).
    toPicture_ = eng::AffineTransform(1, 0, 0, -1, -view.origin.x, view.origin.y + view.size.height);
    packageRoot_ = eng::FileUtils::getInstance()->getDefaultResourceRootPath();
    if (!Prepare(width, height, why)) return false;
    Visit(root);
    g_->EndDraw();

    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Read back after EndDraw, when the toolkit has finished its drawing, with the target bound
    // again by name.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_->GetName()));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "GL error 0x%04x while drawing", static_cast<unsigned>(error));
        if (why) *why = text;
        return false;
    }
    out->width = width;
    out->height = height;
    out->rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL hands back the bottom row first and ScreenImage keeps the top row first: with 3 rows, row
    // 0 is copied from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out->rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    return true;
}

// The world transform applies first, then the turn into picture space, then the toolkit's
// projection. The matrix is column-major as GL wants, so the translation sits in elements 12 and
// 13. It stays in force until the next call, so drawing code sets its own transform first.
void NodePainter::UseTransform(const eng::AffineTransform& world) {
    const eng::AffineTransform t = toPicture_ * world;
    const float m[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    Matrix4x4 mvp;
    Matrix4x4::MultiplyMM(mvp.m, g_->GetProjection().m, m);
    g_->SetMatrix(mvp);
}

// The result is an upright rectangle in picture points, so a rotated node cannot be cut along its
// slanted edges.
eng::Rect NodePainter::PictureRect(const eng::AffineTransform& world, const eng::Rect& box) const {
    return (toPicture_ * world).apply(box);
}

// Takes picture points, not node units. Intersecting with the clip in force means a child's clip
// can narrow its parent's but not widen it.
void NodePainter::PushClip(const eng::Rect& r, Clip* saved) {
    saved->on = g_->IsClipping();
    saved->rect = g_->GetClipRect();
    g_->IntersectClipRect(r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height);
}

// Whether clipping was on matters as much as the rectangle: when the saved state had none, it is
// turned off again instead of being set.
void NodePainter::PopClip(const Clip& saved) {
    if (saved.on) {
        g_->SetClipRect(saved.rect.x0, saved.rect.y0, saved.rect.x1, saved.rect.y1);
    } else {
        g_->ClearClipRect();
    }
}

// Strips the package folder: with root "/a/res/", "/a/res/ui/x.png" becomes "ui/x.png". Box
// colours come from the name, so they do not depend on where the package lies. Paths elsewhere
// stay whole.
std::string NodePainter::PackageName(const std::string& path) const {
    if (!packageRoot_.empty() && path.compare(0, packageRoot_.size(), packageRoot_) == 0)
        return path.substr(packageRoot_.size());
    return path;
}

// An invisible node hides its whole subtree. For the others the order is: layout background, own
// clip, children with negative z order, the node itself, the remaining children.
void NodePainter::Visit(eng::Node* node) {
    if (!node || !node->isVisible()) return;
    if (auto* change = dynamic_cast<eng::TransitionScene*>(node)) {
        // The scene it shows now (a fade: the old one, then the new one), under the fade's colour.
        auto* fade = dynamic_cast<eng::TransitionFade*>(change);
        // A fade switches scenes at half its progress: 0.49 draws the old one, 0.5 the new one.
        // Other transitions draw the incoming scene at once.
        Visit(fade && change->getProgress() < 0.5f ? change->getOutScene() : change->getInScene());
        if (fade && fade->getFadeOpacity() > 0) {
            // The view rectangle is already in world coordinates, so no node transform applies and
            // the colour covers the whole picture.
            UseTransform(eng::AffineTransform::IDENTITY);
            const eng::Color3B& c = fade->getFadeColor();
            SetStraightDrawColor(*g_, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f,
                                 fade->getFadeOpacity() / 255.0f);
            g_->FillRect(view_.origin.x, view_.origin.y, view_.size.width, view_.size.height);
        }
        return;
    }
    // Must come before the child loops: the first stops at the first child whose z order is not
    // negative, which works only on a sorted list.
    node->sortAllChildren();
    const eng::AffineTransform world = node->getNodeToWorldTransform();
    const eng::Size& size = node->getContentSize();

    // What the node cuts its children to.
    bool clips = false;
    eng::Rect cut;
    // Tested ahead of the plain widget case so that a bar is cut to its filled part. A bar 200
    // wide at 30 percent shows x from 0 to 60 with direction LEFT, and from 140 to 200 otherwise.
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(node)) {
        const float part = size.width * bar->getPercent() / 100.0f;
        const float x = bar->getDirection() == eng::ui::LoadingBar::Direction::LEFT ? 0 : size.width - part;
        cut = PictureRect(world, eng::Rect(x, 0, part, size.height));
        clips = true;
    } else if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) {
        if (widget->isClipping()) {
            cut = PictureRect(world, eng::Rect(0, 0, size.width, size.height));
            clips = true;
        }
    } else if (auto* clipping = dynamic_cast<eng::ClippingNode*>(node)) {
        eng::Node* stencil = clipping->getStencil();
        // The cut is the stencil's content rectangle, not its shape. An inverted stencil, or one
        // without a size, cuts nothing and the children draw in full.
        if (stencil && !clipping->isInverted() && stencil->getContentSize().width > 0 &&
            stencil->getContentSize().height > 0) {
            const eng::Size& s = stencil->getContentSize();
            // The stencil's own transform leads to the clipping node's space, and that node's
            // world transform leads on from there.
            cut =
                PictureRect(world * stencil->getNodeToParentTransform(), eng::Rect(0, 0, s.width, s.height));
            clips = true;
        }
    }

    // Drawn before this node's clip is pushed, so only the clips of its ancestors cut it, and it
    // lies under the children with negative z order too.
    if (auto* layout = dynamic_cast<eng::ui::Layout*>(node)) DrawLayoutBackground(layout);
    Clip saved;
    if (clips) PushClip(cut, &saved);
    const eng::Vector<eng::Node*>& children = node->getSceneGraphChildren();
    size_t i = 0;
    // The index lives on after this loop, so the second loop goes on where this one stopped and
    // each child is visited once.
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) Visit(children.at(i));
    DrawSelf(node);
    for (; i < children.size(); ++i) Visit(children.at(i));
    if (clips) PopClip(saved);
}

// The first matching type wins. A node of none of these types draws nothing itself, and Visit
// still draws its children. Image widgets get a box only when their renderer has neither texture
// nor frame, so that no box covers a real picture.
void NodePainter::DrawSelf(eng::Node* node) {
    namespace ui = eng::ui;
    if (auto* layer = dynamic_cast<eng::LayerColor*>(node)) {
        const eng::Size& s = layer->getContentSize();
        const eng::Color3B& c = layer->getDisplayedColor();
        UseTransform(layer->getNodeToWorldTransform());
        SetStraightDrawColor(*g_, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, OpacityOf(layer));
        g_->FillRect(0, 0, s.width, s.height);
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        DrawSprite(sprite);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        if (!ShowsImage(image->getVirtualRenderer())) DrawNamedBox(image, image->getTextureFile());
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (!ShowsImage(button->getRendererNormal())) DrawNamedBox(button, button->getNormalFile());
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        bool shows = false;
        // One child sprite with an image is enough to do without the box; children that are not
        // sprites cast to null and count as no.
        for (eng::Node* child : bar->getSceneGraphChildren())
            shows = shows || ShowsImage(dynamic_cast<eng::Sprite*>(child));
        if (!shows) DrawNamedBox(bar, bar->getTextureFile());
    } else if (dynamic_cast<eng::ProgressTimer*>(node)) {
        DrawProgress(node);
    } else if (auto* text = dynamic_cast<ui::Text*>(node)) {
        // Lines wrap when the text has a fixed size or an area width; otherwise the node follows
        // its text and a line must not break.
        const bool wrap = !text->isIgnoreContentAdaptWithSize() || text->getTextAreaSize().width > 0;
        DrawTextBlock(text, text->getString(), text->getFontSize(), text->getTextColor(),
                      static_cast<int>(text->getTextHorizontalAlignment()),
                      static_cast<int>(text->getTextVerticalAlignment()), wrap, text);
    } else if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        const bool empty = field->getString().empty();
        // Stars replace typed text only; a placeholder stays readable in a password field.
        const std::string shown = empty                        ? field->getPlaceHolder()
                                  : field->isPasswordEnabled() ? Starred(field->getString())
                                                               : field->getString();
        DrawTextBlock(field, shown, field->getFontSize(),
                      empty ? field->getPlaceHolderColor() : field->getTextColor(), kAlignStart, kAlignCentre,
                      true, nullptr);
    } else if (auto* box = dynamic_cast<ui::EditBox*>(node)) {
        const std::string text = box->getText();
        const bool empty = text.empty();
        const bool secret = box->getInputFlag() == ui::EditBox::InputFlag::PASSWORD;
        const std::string shown = empty ? std::string(box->getPlaceHolder()) : secret ? Starred(text) : text;
        const eng::Color4B colour =
            empty ? eng::Color4B(eng::Color3B::GRAY, 255) : eng::Color4B(box->getFontColor(), 255);
        // A font size that is not set, zero or less, falls back to 20.
        DrawTextBlock(box, shown, box->getFontSize() > 0 ? static_cast<float>(box->getFontSize()) : 20.0f,
                      colour, kAlignStart, kAlignCentre, true, nullptr);
    } else if (auto* bitmap = dynamic_cast<ui::TextBMFont*>(node)) {
        // Drawn with the ordinary font, without the bitmap glyphs. White text multiplied by the
        // node's colour gives exactly that colour.
        DrawTextBlock(bitmap, bitmap->getString(), ui::TextBMFont::LINE_HEIGHT * 0.8f, eng::Color4B::WHITE,
                      kAlignCentre, kAlignCentre, false, nullptr);
    } else if (auto* atlas = dynamic_cast<ui::TextAtlas*>(node)) {
        // The size follows the node's height: 40 gives 34. Without a height it is 20.
        const float h = atlas->getContentSize().height;
        DrawTextBlock(atlas, atlas->getString(), h > 0 ? h * 0.85f : 20.0f, eng::Color4B::WHITE, kAlignCentre,
                      kAlignCentre, false, nullptr);
    }
}

void NodePainter::DrawNamedBox(eng::Node* widget, const std::string& picture) {
    const eng::Size& s = widget->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    // The picture's name picks the colour, with the node's own name as second choice; with
    // neither, nothing is drawn.
    const std::string& name = picture.empty() ? widget->getName() : picture;
    if (name.empty()) return;
    const uint32_t colour = Tinted(PictureBoxColour(name), widget->getDisplayedColor());
    DrawBox(widget->getNodeToWorldTransform(), eng::Rect(0, 0, s.width, s.height), colour,
            PictureOutlineColour(colour), kBoxFillAlpha, OpacityOf(widget));
}

// Gathers what DrawPicture needs: a name for the box colour, a file to look for, the part of the
// image to show, and the size the engine believes the image has.
void NodePainter::DrawSprite(eng::Sprite* sprite) {
    eng::Size size = sprite->getContentSize();
    eng::Rect box(0, 0, size.width, size.height);
    std::string name, file;
    eng::Rect source = sprite->getTextureRect();
    eng::Size listed;
    eng::Texture2D* texture = sprite->getTexture();
    // A frame's texture and rectangle take precedence over the sprite's own, and its name tells
    // apart pictures that share one atlas file.
    if (eng::SpriteFrame* frame = sprite->getSpriteFrame()) {
        texture = frame->getTexture();
        source = frame->getRect();
        name = frame->getName();
    }
    if (texture) {
        file = texture->getPath();
        listed = texture->getContentSize();
        if (name.empty()) name = PackageName(file);
    } else {
        // An image the package lacks keeps its name (an armature's display): the manifest may
        // still know its size.
        name = sprite->getName();
        if (name.empty()) return;
        const eng::ResourceManifest& manifest = eng::FileUtils::getInstance()->getManifest();
        eng::Size known;
        // Frames are searched before whole files, and a file counts only when it is listed as an
        // image.
        if (const eng::ResourceManifest::Frame* f = manifest.findFrame(name)) {
            known = f->size;
        } else if (const eng::ResourceManifest::Entry* e = manifest.find(name)) {
            if (e->kind == eng::ResourceManifest::Kind::IMAGE) known = e->size;
        }
        if (size.width <= 0 || size.height <= 0) {
            if (known.width <= 0 || known.height <= 0) return;
            const eng::Vec2& anchor = sprite->getAnchorPoint();
            // A node without a size has no anchor offset in its transform, so the box carries it:
            // anchor (0.5, 0.5) and a known size of 80 x 40 give a box from (-40, -20) to (40,
            // 20).
            box = eng::Rect(-anchor.x * known.width, -anchor.y * known.height, known.width, known.height);
        }
    }
    if (box.size.width <= 0 || box.size.height <= 0) return;
    DrawPicture(sprite->getNodeToWorldTransform(), box, name, file, source, listed, sprite->isFlippedX(),
                sprite->isFlippedY(), sprite->getDisplayedColor(), OpacityOf(sprite));
}

// Draws the image file when there is one that decodes, and otherwise the coloured box, so a
// missing or broken file still leaves a mark of the right size and place.
void NodePainter::DrawPicture(const eng::AffineTransform& world, const eng::Rect& box,
                              const std::string& name, const std::string& file, const eng::Rect& source,
                              const eng::Size& listed, bool flipX, bool flipY, const eng::Color3B& tint,
                              float alpha) {
    if (alpha <= 0) return;
    if (Texture2D* real = IsRegularFile(file) ? RealImage(file) : nullptr) {
        // The source rectangle is in the listed size's pixels; the file may be another size.
        const float w = static_cast<float>(real->GetWidth()), h = static_cast<float>(real->GetHeight());
        // With a listed width of 512 and a file 256 wide, sx is 0.5, and a source from x 100 to
        // 150 reads file pixels 50 to 75. An unknown listed size scales by 1.
        const float sx = listed.width > 0 ? w / listed.width : 1,
                    sy = listed.height > 0 ? h / listed.height : 1;
        RectF from(0, 0, w, h);
        // An empty source rectangle means the whole image, which is what DrawLayoutBackground
        // passes.
        if (source.size.width > 0 && source.size.height > 0)
            from =
                RectF(source.origin.x * sx, source.origin.y * sy, (source.origin.x + source.size.width) * sx,
                      (source.origin.y + source.size.height) * sy);
        // Image rows go down: drawn through a transform that turns the box's y over.
        UseTransform(world * eng::AffineTransform(1, 0, 0, -1, box.origin.x, box.origin.y + box.size.height));
        g_->SetTint(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, 1);
        const int orientation = (flipX ? OrientationMirrorX : 0) | (flipY ? OrientationMirrorY : 0);
        g_->DrawTexture(real, from, 0, 0, box.size.width, box.size.height, alpha, orientation);
        // The tint stays on the toolkit object, so it goes back to white here or it would carry
        // over into later drawing.
        g_->SetTint(1, 1, 1, 1);
        return;
    }
    const uint32_t colour = Tinted(PictureBoxColour(name), tint);
    DrawBox(world, box, colour, PictureOutlineColour(colour), kBoxFillAlpha, alpha);
}

// The outline takes the full opacity and the inside the lower fillAlpha, so edges stay clear where
// boxes overlap.
void NodePainter::DrawBox(const eng::AffineTransform& world, const eng::Rect& box, uint32_t rgb,
                          uint32_t outline, float fillAlpha, float alpha) {
    UseTransform(world);
    const float x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
    SetStraightDrawColor(*g_, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), fillAlpha * alpha);
    g_->FillRect(x, y, w, h);
    // A one-pixel outline, however the node is scaled.
    const eng::AffineTransform t = toPicture_ * world;
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    // Under 3 pixels a side, the two edge lines would leave less than a pixel of fill between
    // them, so such boxes stay plain.
    if (sx <= 0 || sy <= 0 || w * sx < 3 || h * sy < 3) return;
    const float lx = 1 / sx, ly = 1 / sy;
    SetStraightDrawColor(*g_, Channel(outline, 16), Channel(outline, 8), Channel(outline, 0), alpha);
    g_->FillRect(x, y, w, ly);
    g_->FillRect(x, y + h - ly, w, ly);
    // The side lines leave out the top and bottom lines' thickness, so a see-through outline is
    // not blended twice at the corners.
    g_->FillRect(x, y + ly, lx, h - 2 * ly);
    g_->FillRect(x + w - lx, y + ly, lx, h - 2 * ly);
}

void NodePainter::DrawLayoutBackground(eng::ui::Layout* layout) {
    using ColorType = eng::ui::Layout::BackGroundColorType;
    const eng::Size& s = layout->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const eng::AffineTransform world = layout->getNodeToWorldTransform();
    const float alpha = OpacityOf(layout);
    // Two opacities multiply: a layout at half opacity with a colour opacity of 51 fills at 0.5 *
    // 51 / 255 = 0.1. The picture below uses the layout's opacity alone.
    const float colourAlpha = alpha * layout->getBackGroundColorOpacity() / 255.0f;
    if (layout->getBackGroundColorType() == ColorType::SOLID && colourAlpha > 0) {
        const eng::Color3B& c = layout->getBackGroundColor();
        UseTransform(world);
        SetStraightDrawColor(*g_, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, colourAlpha);
        g_->FillRect(0, 0, s.width, s.height);
    } else if (layout->getBackGroundColorType() == ColorType::GRADIENT && colourAlpha > 0) {
        // The start colour at the top, the end colour at the bottom.
        const eng::Color3B& top = layout->getBackGroundColor();
        const eng::Color3B& bottom = layout->getBackGroundEndColor();
        // These vertices do not pass through SetStraightDrawColor, so the colour is premultiplied
        // by hand.
        auto vertex = [colourAlpha](float x, float y, const eng::Color3B& c) {
            const float a = colourAlpha;
            return G2DVertex{
                x, y, 0, 0, 0.5f, 0.5f, 0, 0, c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
        };
        // Node space has y up, so the corners at s.height are the top ones and get the start
        // colour; GL blends the colours between them.
        const G2DVertex quad[4] = {vertex(0, s.height, top), vertex(s.width, s.height, top),
                                   vertex(s.width, 0, bottom), vertex(0, 0, bottom)};
        UseTransform(world);
        g_->DrawQuad(g_->GetWhiteTexture(), quad);
    }
    const std::string& image = layout->getBackGroundImageFile();
    if (!image.empty()) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        // The entry may be null, which leaves the listed size empty. A file that is not there
        // gives an empty path, and DrawPicture then draws a box from the image's name.
        const eng::ResourceManifest::Entry* entry = files->getManifest().find(image);
        const std::string file =
            files->isFileExist(image) ? files->fullPathForFilename(image) : std::string();
        DrawPicture(world, eng::Rect(0, 0, s.width, s.height), image, file, eng::Rect(),
                    entry ? entry->size : eng::Size(), false, false, layout->getDisplayedColor(), alpha);
    }
}

void NodePainter::DrawProgress(eng::Node* node) {
    // Valid because DrawSelf has checked the type with a dynamic_cast; a call with another kind of
    // node would break here.
    auto* timer = static_cast<eng::ProgressTimer*>(node);
    eng::Sprite* sprite = timer->getSprite();
    const eng::Size& s = timer->getContentSize();
    const float part = timer->getPercentage() / 100.0f;
    if (!sprite || s.width <= 0 || s.height <= 0 || part <= 0) return;
    std::string name = sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : std::string();
    eng::Texture2D* texture =
        sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getTexture() : sprite->getTexture();
    if (name.empty()) name = texture ? PackageName(texture->getPath()) : sprite->getName();
    const eng::AffineTransform world = timer->getNodeToWorldTransform();
    const uint32_t colour = Tinted(PictureBoxColour(name), sprite->getDisplayedColor());
    const float alpha = OpacityOf(timer) * OpacityOf(sprite);
    if (timer->getType() == eng::ProgressTimer::Type::BAR) {
        // The part shown grows from the midpoint along the change rate.
        const eng::Vec2& mid = timer->getMidpoint();
        const eng::Vec2& rate = timer->getBarChangeRate();
        // An axis with rate 1 shrinks with the percentage and one with rate 0 keeps its full
        // length. With rate (1, 0), midpoint (0, 0.5), 25 percent and size 200 x 20, fx is 0.25
        // and fy is 1, so the box is 50 x 20 at (0, 0).
        const float fx = rate.x * part + (1 - rate.x), fy = rate.y * part + (1 - rate.y);
        const eng::Rect shown(mid.x * (1 - fx) * s.width, mid.y * (1 - fy) * s.height, fx * s.width,
                              fy * s.height);
        DrawBox(world, shown, colour, PictureOutlineColour(colour), kBoxFillAlpha, alpha);
        return;
    }
    // A radial sweep from twelve o'clock, clockwise (counter-clockwise when reversed), as a fan
    // of triangles from the midpoint to the box's edge.
    const float cx = timer->getMidpoint().x * s.width, cy = timer->getMidpoint().y * s.height;
    // At most 6 degrees a step: 25 percent takes 15 steps over its 90 degrees, and the smallest
    // share still gets one.
    const int steps = std::max(1, static_cast<int>(std::ceil(part * 60)));
    const float sign = timer->isReverseDirection() ? -1.0f : 1.0f;
    const float a = kBoxFillAlpha * alpha;
    std::vector<G2DVertex> vertices;
    std::vector<uint16_t> indices;
    auto push = [&](float x, float y) {
        vertices.push_back(G2DVertex{x, y, 0, 0, 0.5f, 0.5f, 0, 0, Channel(colour, 16) * a,
                                     Channel(colour, 8) * a, Channel(colour, 0) * a, a});
    };
    push(cx, cy);
    for (int i = 0; i <= steps; ++i) {
        const float angle = sign * part * 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(steps);
        // Sine for x and cosine for y put angle 0 straight up, and growing angles turn clockwise
        // because y goes up.
        const float dx = std::sin(angle), dy = std::cos(angle);
        // Where the ray leaves the box.
        float t = 1e9f;
        // Takes the nearest edge the ray meets. In a box of 100 x 40 with its centre at (50, 20),
        // a ray to the right gives t = 50. The small threshold skips edges the ray runs along,
        // where the division would blow up.
        if (dx > 1e-6f) t = std::min(t, (s.width - cx) / dx);
        if (dx < -1e-6f) t = std::min(t, -cx / dx);
        if (dy > 1e-6f) t = std::min(t, (s.height - cy) / dy);
        if (dy < -1e-6f) t = std::min(t, -cy / dy);
        push(cx + dx * t, cy + dy * t);
        // The centre is vertex 0, so the point of step i is vertex i + 1. Each step after the
        // first closes a triangle of the centre, the previous point and this one.
        if (i > 0) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(i));
            indices.push_back(static_cast<uint16_t>(i + 1));
        }
    }
    G2DMesh mesh;
    // The mesh only points into the vectors, so it is filled after the last push_back, which could
    // move their storage.
    mesh.vertices = vertices.data();
    mesh.indices = indices.data();
    mesh.indexCount = static_cast<int>(indices.size());
    UseTransform(world);
    g_->DrawMesh(g_->GetWhiteTexture(), mesh);
}

void NodePainter::DrawTextBlock(eng::Node* node, const std::string& text, float fontSize,
                                const eng::Color4B& colour, int hAlign, int vAlign, bool wrap,
                                const eng::ui::Text* effects) {
    if (text.empty() || fontSize <= 0) return;
    // A node tinted with its own text colour (rich text pieces) is not tinted twice.
    const eng::Color3B& tint = node->getDisplayedColor();
    const eng::Color3B own(colour.r, colour.g, colour.b);
    const uint32_t rgb = tint == own ? Rgb(own) : Tinted(Rgb(own), tint);
    const float alpha = colour.a / 255.0f * OpacityOf(node);
    if (alpha <= 0) return;
    const eng::AffineTransform world = node->getNodeToWorldTransform();
    const eng::AffineTransform t = toPicture_ * world;
    // The length of the node's vertical axis in the picture, so the glyph size follows the height
    // scale, also for a rotated node.
    const float scale = std::hypot(t.c, t.d);
    if (scale <= 0) return;
    // The glyphs at the size they have in the picture; k: node units a font pixel.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    IFont3D* font = fonts_.At(pixels);
    if (!font) return;
    const float k = fontSize / static_cast<float>(pixels);
    const eng::Size& box = node->getContentSize();
    TextLinesSpliter lines;
    // The splitter measures in font pixels, so the box width is divided by k: 100 units at k = 0.5
    // are 200 pixels. A width of 0 is passed when lines must not wrap.
    font->SplitLines(text.c_str(), static_cast<int>(text.size()), wrap && box.width > 0 ? box.width / k : 0,
                     &lines, 0, -1, nullptr);
    const float lineHeight = font->GetLineHeight() * k, ascent = font->GetAscent() * k;
    const float block = lineHeight * static_cast<float>(lines.Lines().size());
    // The top edge of the text block, y up. In a box 100 high, a block of 40 centred starts at 70
    // and ends at 30; aligned to the end it starts at 40 and ends at 0.
    const float top = vAlign == kAlignStart    ? box.height
                      : vAlign == kAlignCentre ? (box.height + block) / 2
                                               : block;

    g_->SetFont(font);
    SetStraightDrawColor(*g_, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha);
    // One effect at a time: with both switched on, the outline wins and the shadow is not drawn.
    if (effects && effects->isOutlineEnabled()) {
        const eng::Color4B& c = effects->getOutlineColor();
        font->SetEffect(GlyphEffectOutline);
        font->SetEffectOffset(static_cast<float>(effects->getOutlineSize()) / k, 0);
        SetStraightEffectColor(*g_, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f * alpha);
    } else if (effects && effects->isShadowEnabled()) {
        const eng::Color4B& c = effects->getShadowColor();
        const eng::Size& offset = effects->getShadowOffset();
        font->SetEffect(GlyphEffectShadow);
        // Offsets are given in font pixels, hence the division by k; the height changes sign
        // because node space has y up and glyph space has y down.
        font->SetEffectOffset(offset.width / k, -offset.height / k);
        SetStraightEffectColor(*g_, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f * alpha);
    }
    // The first baseline lies one ascent below the top of the block, and each further line goes
    // down by the line height.
    float baseline = top - ascent;
    for (const TextLinesSpliter::Line& line : lines.Lines()) {
        const float width = line.width * k;
        // A centred line wider than the box gets a negative x and sticks out equally on both
        // sides.
        const float x = hAlign == kAlignStart    ? 0
                        : hAlign == kAlignCentre ? (box.width - width) / 2
                                                 : box.width - width;
        // Puts the origin at the line's start on its baseline, scales font pixels to node units
        // and turns y over so that the glyphs stand upright.
        UseTransform(world * eng::AffineTransform(k, 0, 0, -k, x, baseline));
        // A horizontal anchor alone: y is the baseline.
        g_->DrawText(line.text.c_str(), static_cast<int>(line.text.size()), 0, 0, AnchorLeft);
        baseline -= lineHeight;
    }
    // The font belongs to fonts_ and may serve the next text of the same pixel size, which would
    // otherwise inherit the outline or shadow.
    font->SetEffect(GlyphEffectNone);
    SetStraightEffectColor(*g_, 0, 0, 0, 0);
}

// The cache owns the texture. The pointer is for use at once, since a later call may empty the
// cache. Null means the file could not be read, decoded or loaded, and that is cached as well, so
// a bad file is not read again for each node.
Texture2D* NodePainter::RealImage(const std::string& file) {
    auto it = images_.find(file);
    if (it != images_.end()) return it->second.get();
    // A full cache is emptied as a whole; images still in use are decoded again when next asked
    // for.
    if (images_.size() >= kMostImages) images_.clear();
    std::unique_ptr<Texture2D> texture;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        std::vector<uint8_t> bytes;
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        // fread returns 0 both at the end and on an error, so this tells a whole file from a
        // broken read; it has to be asked before the file is closed.
        const bool read = !std::ferror(f);
        std::fclose(f);
        DecodedImage image;
        if (read && DecodeImage(bytes.data(), bytes.size(), &image)) {
            texture = std::make_unique<Texture2D>();
            if (texture->LoadPixels(image)) {
                texture->SetFilters(GL_LINEAR, GL_LINEAR);
            } else {
                texture.reset();
            }
        }
    }
    // Taken before the move, which leaves texture empty.
    Texture2D* kept = texture.get();
    images_[file] = std::move(texture);
    return kept;
}

}  // namespace host
}  // namespace platform
}  // namespace tw
