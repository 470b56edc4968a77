#pragma once

#include <GLES2/gl2.h>

#include "framework/core/Object.h"
#include "framework/gkro/render/Texture.h"

namespace tw {

// A rectangle (x0, y0, x1, y1) in floats, y growing down.
struct RectF {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    RectF() = default;
    RectF(float x0_, float y0_, float x1_, float y1_) : x0(x0_), y0(y0_), x1(x1_), y1(y1_) {}
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

// Something the renderer draws into. Counted (atomic).
class IRenderTarget : public IRefCounted {
  public:
    // Makes it the GL frame buffer; true when no GL error followed.
    virtual bool Bind() = 0;
    virtual bool IsValid() = 0;
    virtual void Hook() {}
    // The window pixels it covers (left, top, right, bottom) and the logical rectangle they show.
    virtual RectF GetViewportRect() = 0;
    virtual RectF GetLogicalRect() = 0;

  protected:
    virtual ~IRenderTarget() {}
};

// An offscreen frame buffer: a colour texture (RGBA 8888, nearest filtering) and an 8-bit
// stencil. Its logical rectangle is its pixel rectangle.
class GLFrameBufferObject : public RefCountedImpl<IRenderTarget> {
  public:
    GLFrameBufferObject() = default;

    // Makes the frame buffer; false (and not valid) when GL cannot complete it.
    bool Create(int width, int height);
    void Delete();

    // Binds it and sets the GL viewport to its size.
    bool Bind() override;
    bool IsValid() override { return name_ != -1; }
    RectF GetViewportRect() override;
    RectF GetLogicalRect() override { return GetViewportRect(); }

    // The GL name, or -1 for none.
    int GetName() const { return name_; }
    Texture2D* GetTexture() { return &colour_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

  protected:
    ~GLFrameBufferObject() override;

  private:
    int name_ = -1;
    GLuint stencil_ = 0;
    Texture2D colour_;
    int width_ = 0, height_ = 0;
};

}  // namespace tw
