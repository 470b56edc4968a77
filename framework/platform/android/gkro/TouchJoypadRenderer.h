#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/math/Matrix4x4.h"
#include "framework/gkro/render/GLProgram.h"
#include "framework/gkro/render/Texture.h"
#include "framework/platform/android/gkro/TouchJoypad.h"

namespace tw {

class TextureUnitPool;

// Draws a touch joypad over the frame: textured quads in view coordinates (y grows down). Used on
// the GL thread.
class TouchJoypadRenderer {
  public:
    enum Options : uint8_t { kDrawIdleFixedSticks = 0x1 };
    // Shaders of Init; attribute 0 is the position, 1 the texture coordinate.
    static constexpr const char* kVertexShaderUrl = "res://gkro_joypad.vsh";
    static constexpr const char* kFragmentShaderUrl = "res://gkro_joypad.fsh";

    explicit TouchJoypadRenderer(TouchJoypad* joypad);
    ~TouchJoypadRenderer();
    TouchJoypadRenderer(const TouchJoypadRenderer&) = delete;
    TouchJoypadRenderer& operator=(const TouchJoypadRenderer&) = delete;

    // Builds the program from the joypad shaders and looks up its uniforms; false when it does
    // not link (Render then draws nothing).
    bool Init();
    void SetViewRect(float x0, float y0, float x1, float y1);
    void Render();

    void DrawQuad(float x0, float y0, float x1, float y1, Texture* texture, float alpha);
    void DrawStick(const TouchJoypadStick& stick);
    void DrawButton(const TouchJoypadButton& button);

    // The renderer's own faces; their owner fills them (Texture::Create and Fill, or an image).
    Texture2D& StickBase() { return stickBase_; }
    Texture2D& StickKnob() { return stickKnob_; }
    Texture2D& DefaultButtonFace() { return buttonFace_; }

    uint8_t options = 0;

  private:
    // Binds the texture to a fresh unit of the pass unless it has one; remembered for the end.
    void BindForPass(Texture* texture, TextureUnitPool* pool, std::vector<Texture*>* bound);

    Matrix4x4 projection_;
    Texture2D stickBase_;
    Texture2D stickKnob_;
    Texture2D buttonFace_;
    float viewX0_ = 0, viewY0_ = 0, viewX1_ = 0, viewY1_ = 0;
    Ref<GLProgram> program_;
    int mvpLocation_ = -1;
    int alphaLocation_ = -1;
    int samplerLocation_ = -1;
    TouchJoypad* joypad_;
};

}  // namespace tw
