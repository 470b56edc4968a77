#pragma once

#include <cstdint>

#include "framework/core/Ref.h"
#include "framework/gkro/math/Matrix4x4.h"
#include "framework/gkro/render/BufferObject.h"
#include "framework/gkro/render/IFont3D.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/render/Texture.h"

namespace tw {

class G2DRenderState;

// Blend factor codes (4 bits) of SetBlendFunc.
enum G2DBlendCode {
    BlendZero = 0,
    BlendOne = 1,
    BlendSrcColor = 2,
    BlendOneMinusSrcColor = 3,
    BlendDstColor = 4,
    BlendOneMinusDstColor = 5,
    BlendSrcAlpha = 6,
    BlendOneMinusSrcAlpha = 7,
    BlendDstAlpha = 8,
    BlendOneMinusDstAlpha = 9,
    BlendConstantColor = 10,
    BlendOneMinusConstantColor = 11,
    BlendConstantAlpha = 12,
    BlendOneMinusConstantAlpha = 13,
    BlendSrcAlphaSaturate = 14,
};
GLenum BlendCodeToGL(int code);

// Image flags: bits 0-2 the orientation, bits 3-6 the anchor.
enum G2DImageFlags {
    ImageOrientationMask = 0x07,
    AnchorLeft = 0x08,
    AnchorRight = 0x10,
    AnchorHCenter = 0x18,
    AnchorTop = 0x20,
    AnchorBottom = 0x40,
    AnchorVCenter = 0x60,
};

// Orientation codes: where the source rectangle's corners land.
enum G2DOrientation {
    OrientationNone = 0,
    OrientationMirrorX = 1,
    OrientationMirrorY = 2,
    OrientationTurn180 = 3,
    OrientationTurn90Clockwise = 4,
    OrientationMirrorRisingDiagonal = 5,
    OrientationMirrorFallingDiagonal = 6,
    OrientationTurn90CounterClockwise = 7,
};
// Where a source corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) lands in the
// destination under an orientation code, as a corner of the same numbering.
int OrientationCornerLandsAt(int orientation, int sourceCorner);

// The renderer's vertex: 48 bytes of client memory.
struct G2DVertex {
    float x, y, z, pad0;
    float u, v, pad1, pad2;
    float r, g, b, a;
};
static_assert(sizeof(G2DVertex) == 48, "the attribute table expects 48-byte vertices");
// Position, texture coordinate and colour over G2DVertex.
extern const VertexAttributeDesc kG2DVertexAttributes[4];

// A picture's place in its page texture: what images and atlas bitmaps draw from.
struct G2DImagePiece {
    Texture* page = nullptr;
    int x = 0, y = 0;           // top-left in the page, pixels
    int width = 0, height = 0;  // the picture's size
};

// Nine-patch insets in picture pixels.
struct G2DInsets {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
};

// Triangles from client arrays: vertices from firstVertex, indexCount 16-bit indices from
// indices + indexOffset.
struct G2DMesh {
    const G2DVertex* vertices = nullptr;
    int firstVertex = 0;
    const uint16_t* indices = nullptr;
    int indexOffset = 0;
    int indexCount = 0;
};

// The toolkit's immediate-mode 2D renderer over GL ES 2: each draw is one GL draw call from
// vertices built on the stack. Colours given to it (draw colour, effect colour, fill colours) are
// premultiplied RGBA, as the default blending (one, one minus source alpha) takes them; vertices
// carry them times the tint. A caller holding a straight colour multiplies it by its alpha first.
// Drawing happens only between BeginDraw and EndDraw and only while the default program is linked.
class G2DGraphics : public IFontDraw3D {
  public:
    enum StateBits { StateInFrame = 1, StateClipping = 2 };

    G2DGraphics();
    ~G2DGraphics() override;
    G2DGraphics(const G2DGraphics&) = delete;
    G2DGraphics& operator=(const G2DGraphics&) = delete;

    void BeginDraw();
    void EndDraw();

    void SetViewport(float left, float top, float right, float bottom);
    void SetProjection(const RectF& logical);
    void SetTarget(IRenderTarget* target);
    void SetMatrix(const Matrix4x4& m);
    void UploadMatrix();
    const Matrix4x4& GetMatrix() const { return mvp_; }
    const Matrix4x4& GetProjection() const { return projection_; }

    void SetBlendFunc(int sourceCode, int destinationCode);
    void SetAdditiveBlend(bool on) {
        on ? SetBlendFunc(BlendOne, BlendOne) : SetBlendFunc(BlendOne, BlendOneMinusSrcAlpha);
    }
    void SetBlendEnabled(bool on);
    int GetSourceBlend() const { return (state_ >> 2) & 0x0F; }
    int GetDestinationBlend() const { return (state_ >> 6) & 0x0F; }

    void SetClipRect(float x1, float y1, float x2, float y2);
    void IntersectClipRect(float x1, float y1, float x2, float y2);
    void ClearClipRect();
    bool IsClipping() const { return (state_ & StateClipping) != 0; }
    RectF GetClipRect() const { return clip_; }

    void SetZ(float z) { z_ = z; }
    void SetDrawColor(float r, float g, float b, float a);
    void SetTint(float r, float g, float b, float a);
    void SetEffectColor(float r, float g, float b, float a);
    void SetFont(IFont3D* font) { font_ = font; }
    IFont3D* GetFont() const { return font_.Get(); }

    // A region (source rectangle in picture pixels) of a picture in its page at (x, y).
    void DrawImage(const G2DImagePiece& image, const RectF& source, float x, float y, float alpha, int flags);
    // A region of a texture stretched over width × height at (x, y).
    void DrawTexture(Texture* texture, const RectF& source, float x, float y, float width, float height,
                     float alpha, int flags);
    // The picture cut by the insets, corners unscaled, over the destination.
    void DrawNinePatch(const G2DImagePiece& image, const G2DInsets& insets, const RectF& destination,
                       float alpha, bool skipCentre);
    void FillRect(float x, float y, float width, float height, uint32_t rgba);
    void FillRect(float x, float y, float width, float height);
    void DrawRect(float x, float y, float width, float height);
    void DrawLine(float x1, float y1, float x2, float y2);
    // Four prepared vertices (top-left, top-right, bottom-right, bottom-left) as one strip.
    void DrawQuad(Texture* texture, const G2DVertex* vertices);
    void DrawMesh(Texture* texture, const G2DMesh& mesh);
    // Text through the current font, anchored by the flags at a point or in a rectangle.
    void DrawText(const char* text, int length, float x, float y, int flags);
    void DrawText(const char* text, int length, const RectF& rect, int flags);

    void BeginGlyphs(float penX, float penY, uint32_t colour, int effect, float effectX,
                     float effectY) override;
    void DrawGlyphs(const G2DGlyphQuad* quads, int count) override;

    // The white texture that untextured drawing samples (at any coordinate).
    Texture* GetWhiteTexture() const;
    // Forgets the bound texture, for callers that bound textures behind the renderer's back.
    void ResetBoundTexture();

    bool IsInFrame() const { return (state_ & StateInFrame) != 0; }
    // False when the default program did not link: every draw is skipped.
    bool CanDraw() const;

  private:
    struct Colour {
        float r, g, b, a;
    };
    void ApplyScissor();
    void ApplyBlend();
    // A premultiplied colour × tint.
    Colour Solid(const Colour& c) const;
    Colour ImageColour(float alpha) const;
    void DrawVertices(Texture* texture, const G2DVertex* vertices, int count, GLenum mode);
    void DrawIndexed(Texture* texture, const G2DVertex* vertices, GLenum mode, GLenum indexType,
                     const void* indices, int count);
    void SolidShape(const float* xy, int count, GLenum mode, const Colour& colour);

    float z_ = 0;
    Matrix4x4 mvp_;
    Matrix4x4 projection_;
    Colour draw_{0, 0, 0, 0};
    Colour tint_{1, 1, 1, 1};
    Colour effect_{0, 0, 0, 0};
    RectF clip_;
    RectF logical_;
    RectF viewport_;
    Ref<IFont3D> font_;
    uint16_t state_;
    struct GlyphRun {
        float penX = 0, penY = 0;
        uint32_t colour = 0;
        int effect = GlyphEffectNone;
        float effectX = 0, effectY = 0;
    } glyphs_;
    G2DRenderState* shared_;
};

}  // namespace tw
