/*
 * Turns rectangles, lines, images, meshes and text into textured, coloured vertices in client
 * memory and hands them to GL. BeginDraw opens a frame by sending the recorded blend, clip and
 * matrix to GL, and EndDraw closes it; in between, the setters keep GL up to date. Shapes and
 * images go through DrawVertices, quads and meshes through DrawIndexed, and both return at once
 * unless CanDraw holds. Text is positioned here and passed to the font, and glyph quads are drawn
 * by DrawGlyphs.
 */
#include "framework/gkro/render/G2DGraphics.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/gkro/render/G2DRenderState.h"

namespace tw {

// The 48-byte stride steps over the padding: position is at byte 0, texture coordinate at 16,
// colour at 32. The TypeEnd entry must stay last, as the table is passed on without a count.
const VertexAttributeDesc kG2DVertexAttributes[4] = {
    {VertexAttributeDesc::TypeFloat, G2DRenderState::AttributePosition, 3, sizeof(G2DVertex),
     offsetof(G2DVertex, x)},
    {VertexAttributeDesc::TypeFloat, G2DRenderState::AttributeTexCoord, 2, sizeof(G2DVertex),
     offsetof(G2DVertex, u)},
    {VertexAttributeDesc::TypeFloat, G2DRenderState::AttributeColor, 4, sizeof(G2DVertex),
     offsetof(G2DVertex, r)},
    {VertexAttributeDesc::TypeEnd, 0, 0, 0, 0},
};

namespace {

enum Corner { CornerTL = 0, CornerTR = 1, CornerBR = 2, CornerBL = 3 };

// Per orientation code, where each source corner (TL, TR, BR, BL) lands in the destination.
const uint8_t kLandsAt[8][4] = {
    {CornerTL, CornerTR, CornerBR, CornerBL}, {CornerTR, CornerTL, CornerBL, CornerBR},
    {CornerBL, CornerBR, CornerTR, CornerTL}, {CornerBR, CornerBL, CornerTL, CornerTR},
    {CornerTR, CornerBR, CornerBL, CornerTL}, {CornerBR, CornerTR, CornerTL, CornerBL},
    {CornerTL, CornerBL, CornerBR, CornerTR}, {CornerBL, CornerTL, CornerTR, CornerBR},
};

const GLenum kBlendFactors[16] = {
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA,
    GL_ONE_MINUS_CONSTANT_ALPHA,
    GL_SRC_ALPHA_SATURATE,
    GL_ONE,  // code 15 has no factor of its own
};

// Source code in bits 2-5, destination code in bits 6-9. Bits 0 and 1 hold the frame and clipping
// flags, which a blend change must leave alone.
const uint16_t kBlendBitsMask = 0x3FC;  // bits 2-9
const float kNearPlane = -10000, kFarPlane = 10000;
const float kDiagonal = 0.707f;

}  // namespace

GLenum BlendCodeToGL(int code) { return kBlendFactors[code & 0x0F]; }

int OrientationCornerLandsAt(int orientation, int sourceCorner) {
    return kLandsAt[orientation & ImageOrientationMask][sourceCorner & 3];
}

G2DGraphics::G2DGraphics()
    : state_(static_cast<uint16_t>(BlendOne << 2 | BlendOneMinusSrcAlpha << 6)),
      shared_(G2DRenderState::Acquire()) {}

G2DGraphics::~G2DGraphics() {
    // EndDraw still uses shared_, so it has to come before the release.
    if (IsInFrame()) EndDraw();
    shared_->Release();
}

bool G2DGraphics::CanDraw() const { return IsInFrame() && shared_->IsUsable(); }

Texture* G2DGraphics::GetWhiteTexture() const { return shared_->GetWhiteTexture(); }

void G2DGraphics::ResetBoundTexture() { shared_->ForgetTexture(); }

void G2DGraphics::BeginDraw() {
    // The flag comes first because UploadMatrix returns early outside a frame.
    state_ |= StateInFrame;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    ApplyBlend();
    ApplyScissor();
    // Whatever drew since the last frame may have changed the binding: start afresh.
    shared_->ForgetTexture();
    // glUniformMatrix4fv writes to the program in use, so the program is selected before the
    // upload.
    if (shared_->IsUsable()) shared_->GetProgram()->Use();
    UploadMatrix();
    // The tint starts over as white in each frame, while draw colour, effect colour, blend codes
    // and clip carry on.
    tint_ = {1, 1, 1, 1};
}

void G2DGraphics::EndDraw() {
    state_ &= ~StateInFrame;
    shared_->ForgetTexture();
}

// Records the rectangle that ApplyScissor maps the clip onto; glViewport itself is not called
// here.
void G2DGraphics::SetViewport(float left, float top, float right, float bottom) {
    viewport_ = RectF(left, top, right, bottom);
    ApplyScissor();
}

void G2DGraphics::SetProjection(const RectF& r) {
    logical_ = r;
    // y1 goes in as the bottom and y0 as the top, so logical y grows downwards. Success also
    // replaces a matrix given to SetMatrix.
    if (Matrix4x4::OrthoM(projection_.m, r.x0, r.x1, r.y1, r.y0, kNearPlane, kFarPlane)) {
        mvp_.Load(projection_);
        UploadMatrix();
    }
}

void G2DGraphics::SetTarget(IRenderTarget* target) {
    if (!target) return;
    RectF viewport = target->GetViewportRect();
    SetViewport(viewport.x0, viewport.y0, viewport.x1, viewport.y1);
    SetProjection(target->GetLogicalRect());
}

// Replaces the whole transform, projection included. Clip rectangles do not follow this matrix:
// they are mapped by the logical rectangle and viewport alone.
void G2DGraphics::SetMatrix(const Matrix4x4& m) {
    mvp_.Load(m);
    UploadMatrix();
}

void G2DGraphics::UploadMatrix() {
    // Outside a frame the value just waits in mvp_ until BeginDraw uploads it. GL reports -1 for a
    // uniform the program does not have.
    if (!IsInFrame() || !shared_->IsUsable() || shared_->GetMvpLocation() == -1) return;
    glUniformMatrix4fv(shared_->GetMvpLocation(), 1, GL_FALSE, mvp_.m);
}

void G2DGraphics::ApplyBlend() {
    glBlendFunc(BlendCodeToGL(GetSourceBlend()), BlendCodeToGL(GetDestinationBlend()));
}

// Outside a frame the codes are only recorded. Switching a default frame to additive turns state_
// from 0x1C5 into 0x45: the frame bit stays and both codes become 1.
void G2DGraphics::SetBlendFunc(int source, int destination) {
    source &= 0x0F;
    destination &= 0x0F;
    if (source == GetSourceBlend() && destination == GetDestinationBlend()) return;
    state_ = static_cast<uint16_t>((state_ & ~kBlendBitsMask) | source << 2 | destination << 6);
    if (IsInFrame()) ApplyBlend();
}

// Goes straight to GL and is not recorded; the next BeginDraw turns blending on again.
void G2DGraphics::SetBlendEnabled(bool on) { on ? glEnable(GL_BLEND) : glDisable(GL_BLEND); }

void G2DGraphics::SetClipRect(float x1, float y1, float x2, float y2) {
    state_ |= StateClipping;
    clip_ = RectF(x1, y1, x2, y2);
    ApplyScissor();
}

// Rectangles that miss each other leave the far edge before the near one: 0 to 10 cut with 20 to
// 30 gives 20 to 10, which ApplyScissor turns into a zero width.
void G2DGraphics::IntersectClipRect(float x1, float y1, float x2, float y2) {
    if (!IsClipping()) {
        SetClipRect(x1, y1, x2, y2);
        return;
    }
    SetClipRect(std::fmax(clip_.x0, x1), std::fmax(clip_.y0, y1), std::fmin(clip_.x1, x2),
                std::fmin(clip_.y1, y2));
}

void G2DGraphics::ClearClipRect() {
    state_ &= ~StateClipping;
    ApplyScissor();
}

void G2DGraphics::ApplyScissor() {
    if (!IsClipping()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    float logicalWidth = logical_.Width(), logicalHeight = logical_.Height();
    if (logicalWidth == 0 || logicalHeight == 0) return;
    const RectF& target = (viewport_.Width() != 0 && viewport_.Height() != 0) ? viewport_ : logical_;
    float sx = target.Width() / logicalWidth, sy = target.Height() / logicalHeight;
    float x = target.x0 + sx * (clip_.x0 - logical_.x0);
    // GL measures the scissor box upwards from the bottom, so the clip's lower edge gives y. With
    // logical 100 by 200 on a viewport of 200 by 400, both from (0, 0), clip (10, 20)-(60, 70)
    // becomes x 20, y 400 - 140 = 260, size 100 by 100.
    float y = target.y1 - sy * (clip_.y1 - logical_.y0);
    float width = sx * clip_.Width(), height = sy * clip_.Height();
    // An empty intersection clips everything; GL refuses a negative size.
    glScissor(static_cast<GLint>(std::lround(x)), static_cast<GLint>(std::lround(y)),
              static_cast<GLsizei>(std::lround(std::fmax(width, 0.0f))),
              static_cast<GLsizei>(std::lround(std::fmax(height, 0.0f))));
}

void G2DGraphics::SetDrawColor(float r, float g, float b, float a) { draw_ = {r, g, b, a}; }
void G2DGraphics::SetTint(float r, float g, float b, float a) { tint_ = {r, g, b, a}; }
void G2DGraphics::SetEffectColor(float r, float g, float b, float a) { effect_ = {r, g, b, a}; }

// To stay premultiplied, a fade has to scale all four tint components: (0.5, 0, 0, 0.5) under a
// tint of 0.5 throughout becomes (0.25, 0, 0, 0.25).
G2DGraphics::Colour G2DGraphics::Solid(const Colour& c) const {
    return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a};
}

G2DGraphics::Colour G2DGraphics::ImageColour(float alpha) const {
    return {tint_.r * alpha, tint_.g * alpha, tint_.b * alpha, tint_.a * alpha};
}

void G2DGraphics::DrawVertices(Texture* texture, const G2DVertex* vertices, int count, GLenum mode) {
    if (!CanDraw()) return;
    shared_->BindTexture(texture);
    // With a buffer bound, GL would read the client pointer as an offset into it. The draw call
    // reads client arrays before it returns, so vertices on the caller's stack are enough.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EnableAttributes(kG2DVertexAttributes, vertices);
    glDrawArrays(mode, 0, count);
}

void G2DGraphics::DrawIndexed(Texture* texture, const G2DVertex* vertices, GLenum mode, GLenum indexType,
                              const void* indices, int count) {
    if (!CanDraw()) return;
    shared_->BindTexture(texture);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EnableAttributes(kG2DVertexAttributes, vertices);
    glDrawElements(mode, count, indexType, indices);
}

void G2DGraphics::DrawTexture(Texture* texture, const RectF& s, float x, float y, float width, float height,
                              float alpha, int flags) {
    if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0) return;
    // Centre has both bits of its field set, so whole fields are compared: testing the right bit
    // alone would also move centred images. Right and bottom at (100, 50) with size 20 by 10
    // starts at (80, 40).
    int anchor = flags & (AnchorHCenter | AnchorVCenter);
    if ((anchor & AnchorHCenter) == AnchorRight) x -= width;
    if ((anchor & AnchorHCenter) == AnchorHCenter) x -= width / 2;
    if ((anchor & AnchorVCenter) == AnchorBottom) y -= height;
    if ((anchor & AnchorVCenter) == AnchorVCenter) y -= height / 2;

    float tw = static_cast<float>(texture->GetWidth()), th = static_cast<float>(texture->GetHeight());
    const float su[4] = {s.x0 / tw, s.x1 / tw, s.x1 / tw, s.x0 / tw};
    const float sv[4] = {s.y0 / th, s.y0 / th, s.y1 / th, s.y1 / th};
    const float dx[4] = {x, x + width, x + width, x};
    const float dy[4] = {y, y, y + height, y + height};
    const uint8_t* lands = kLandsAt[flags & ImageOrientationMask];
    Colour c = ImageColour(alpha);
    G2DVertex quad[4];
    // Position goes by the destination corner, texture coordinate by the source corner. Under
    // orientation 4 the source's top left is written to the top right vertex, which turns the
    // picture clockwise.
    for (int from = 0; from < 4; ++from) {
        int to = lands[from];
        quad[to] = {dx[to], dy[to], z_, 0, su[from], sv[from], 0, 0, c.r, c.g, c.b, c.a};
    }
    // Strip order: top-left, top-right, bottom-left, bottom-right.
    const G2DVertex strip[4] = {quad[CornerTL], quad[CornerTR], quad[CornerBL], quad[CornerBR]};
    DrawVertices(texture, strip, 4, GL_TRIANGLE_STRIP);
}

void G2DGraphics::DrawImage(const G2DImagePiece& image, const RectF& source, float x, float y, float alpha,
                            int flags) {
    if (!image.page) return;
    // Codes 4 to 7 swap the axes, so a 30 by 10 source covers 10 by 30 in the destination.
    bool turned = (flags & ImageOrientationMask) >= OrientationTurn90Clockwise;
    float width = turned ? source.Height() : source.Width();
    float height = turned ? source.Width() : source.Height();
    // Moves the source from picture to page coordinates. It is not clamped, so a source larger
    // than the picture would reach into its neighbours on the page.
    RectF inPage(source.x0 + image.x, source.y0 + image.y, source.x1 + image.x, source.y1 + image.y);
    DrawTexture(image.page, inPage, x, y, width, height, alpha, flags);
}

void G2DGraphics::DrawNinePatch(const G2DImagePiece& image, const G2DInsets& insets, const RectF& d,
                                float alpha, bool skipCentre) {
    if (!image.page) return;
    float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    float px = static_cast<float>(image.x), py = static_cast<float>(image.y);
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) {
        DrawTexture(image.page, RectF(px, py, px + w, py + h), d.x0, d.y0, d.Width(), d.Height(), alpha, 0);
        return;
    }
    // Four edges bound three cells along each axis. A picture 30 wide with insets of 10, drawn
    // from 100 to 200, has source edges 0, 10, 20, 30 and destination edges 100, 110, 190, 200:
    // the middle 10 pixels stretch over 80.
    const float sx[4] = {0, float(insets.left), w - insets.right, w};
    const float sy[4] = {0, float(insets.top), h - insets.bottom, h};
    const float dx[4] = {d.x0, d.x0 + insets.left, d.x1 - insets.right, d.x1};
    const float dy[4] = {d.y0, d.y0 + insets.top, d.y1 - insets.bottom, d.y1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (skipCentre && row == 1 && col == 1) continue;
            bool sourceEmpty = sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row];
            bool destinationEmpty = dx[col + 1] <= dx[col] || dy[row + 1] <= dy[row];
            // A destination 15 wide with insets of 10 has edges 0, 10, 5, 15: the middle column is
            // skipped and the two outer ones overlap.
            if (sourceEmpty || destinationEmpty) continue;
            RectF source(px + sx[col], py + sy[row], px + sx[col + 1], py + sy[row + 1]);
            DrawTexture(image.page, source, dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row],
                        alpha, 0);
        }
    }
}

// All vertices sample the same point of the white texture, which leaves the colour to the
// vertices. count must not exceed 4, the size of v.
void G2DGraphics::SolidShape(const float* xy, int count, GLenum mode, const Colour& colour) {
    Colour c = Solid(colour);
    G2DVertex v[4];
    for (int i = 0; i < count; ++i)
        v[i] = {xy[2 * i], xy[2 * i + 1], z_, 0, 0.5f, 0.5f, 0, 0, c.r, c.g, c.b, c.a};
    DrawVertices(shared_->GetWhiteTexture(), v, count, mode);
}

// Red is the lowest byte and alpha the highest: 0x80000080 is premultiplied red at about half
// opacity.
void G2DGraphics::FillRect(float x, float y, float width, float height, uint32_t rgba) {
    Colour c = {(rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                (rgba >> 24) / 255.0f};
    const float strip[8] = {x, y, x + width, y, x, y + height, x + width, y + height};
    SolidShape(strip, 4, GL_TRIANGLE_STRIP, c);
}

void G2DGraphics::FillRect(float x, float y, float width, float height) {
    const float strip[8] = {x, y, x + width, y, x, y + height, x + width, y + height};
    SolidShape(strip, 4, GL_TRIANGLE_STRIP, draw_);
}

void G2DGraphics::DrawRect(float x, float y, float width, float height) {
    // The corners go round the outline; the strip order of FillRect would draw crossing lines.
    const float loop[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    SolidShape(loop, 4, GL_LINE_LOOP, draw_);
}

void G2DGraphics::DrawLine(float x1, float y1, float x2, float y2) {
    const float line[4] = {x1, y1, x2, y2};
    SolidShape(line, 2, GL_LINES, draw_);
}

void G2DGraphics::DrawQuad(Texture* texture, const G2DVertex* vertices) {
    static const uint8_t kStrip[4] = {1, 0, 2, 3};
    DrawIndexed(texture, vertices, GL_TRIANGLE_STRIP, GL_UNSIGNED_BYTE, kStrip, 4);
}

void G2DGraphics::DrawMesh(Texture* texture, const G2DMesh& mesh) {
    if (!mesh.vertices || !mesh.indices || mesh.indexCount <= 0 || mesh.firstVertex < 0 ||
        mesh.indexOffset < 0)
        return;
    // Indices count from firstVertex: with firstVertex 100, index 2 means vertex 102. The arrays
    // carry no length, so the caller must keep offset, count and indices inside them.
    DrawIndexed(texture, mesh.vertices + mesh.firstVertex, GL_TRIANGLES, GL_UNSIGNED_SHORT,
                mesh.indices + mesh.indexOffset, mesh.indexCount);
}

void G2DGraphics::DrawText(const char* text, int length, float x, float y, int flags) {
    if (!font_ || !text) return;
    // Only wholly empty flags become top left; a horizontal anchor without a vertical one leaves y
    // as the baseline.
    if (flags == 0) flags = AnchorLeft | AnchorTop;
    float width = 0, height = 0;
    font_->MeasureText(&width, &height, text, length, false);
    if ((flags & AnchorHCenter) == AnchorRight) x -= width;
    if ((flags & AnchorHCenter) == AnchorHCenter) x -= width / 2;
    // Converts the anchor to the baseline the font draws from. With ascent 12, height 16 and y
    // 100, the top anchor gives 112, the centre 104 and the bottom 96.
    switch (flags & AnchorVCenter) {
        case AnchorVCenter:
            y += font_->GetAscent() - height / 2;
            break;
        case AnchorBottom:
            y += font_->GetAscent() - height;
            break;
        case AnchorTop:
            y += font_->GetAscent();
            break;
        default:  // y is the baseline
            break;
    }
    font_->DrawText(this, text, length, x, y, false);
}

// Reduces the rectangle to one anchor point and leaves measuring and shifting to the other
// overload; the text is not clipped to the rectangle here.
void G2DGraphics::DrawText(const char* text, int length, const RectF& r, int flags) {
    if (flags == 0) flags = AnchorLeft | AnchorTop;
    float x = r.x0, y = r.y0;
    if ((flags & AnchorHCenter) == AnchorHCenter)
        x = (r.x0 + r.x1) / 2;
    else if ((flags & AnchorHCenter) == AnchorRight)
        x = r.x1;
    if ((flags & AnchorVCenter) == AnchorVCenter)
        y = (r.y0 + r.y1) / 2;
    else if ((flags & AnchorVCenter) == AnchorBottom)
        y = r.y1;
    DrawText(text, length, x, y, flags);
}

void G2DGraphics::BeginGlyphs(float penX, float penY, uint32_t colour, int effect, float effectX,
                              float effectY) {
    glyphs_ = {penX, penY, colour, effect, effectX, effectY};
}

// Draws a glyph's effect copies before its face, so that the face lies on top. An outline costs
// nine draw calls per glyph, a shadow two, plain text one.
void G2DGraphics::DrawGlyphs(const G2DGlyphQuad* quads, int count) {
    if (!quads) return;
    auto drawAt = [this](const G2DGlyphQuad& q, float ox, float oy, const Colour& c) {
        G2DVertex v[4];
        for (int i = 0; i < 4; ++i) {
            const G2DGlyphQuad::Corner& k = q.corners[i];
            v[i] = {k.x + ox, k.y + oy, z_, 0, k.u, k.v, 0, 0, c.r, c.g, c.b, c.a};
        }
        DrawQuad(q.texture, v);
    };
    Colour text = Solid(draw_), effect = Solid(effect_);
    bool effectVisible = effect_.a > 0;
    // The outline radius is the length of the offset: (3, 4) gives 5, with diagonal copies about
    // 3.5 away along each axis.
    float r = std::sqrt(glyphs_.effectX * glyphs_.effectX + glyphs_.effectY * glyphs_.effectY);
    const float ring[8][2] = {{r, 0},
                              {-r, 0},
                              {0, r},
                              {0, -r},
                              {kDiagonal * r, kDiagonal * r},
                              {-kDiagonal * r, kDiagonal * r},
                              {kDiagonal * r, -kDiagonal * r},
                              {-kDiagonal * r, -kDiagonal * r}};
    for (int i = 0; i < count; ++i) {
        const G2DGlyphQuad& q = quads[i];
        if (effectVisible && glyphs_.effect == GlyphEffectOutline) {
            for (const auto& o : ring) drawAt(q, o[0], o[1], effect);
        } else if (effectVisible && glyphs_.effect == GlyphEffectShadow) {
            drawAt(q, glyphs_.effectX, glyphs_.effectY, effect);
        }
        drawAt(q, 0, 0, text);
    }
}

}  // namespace tw
