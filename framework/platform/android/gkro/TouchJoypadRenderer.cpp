/*
 * Draws the joypad's enabled items as textured, blended quads with one shader program. Init has to
 * succeed before Render draws, and SetViewRect supplies the projection that Render uploads. Each
 * Render lends texture units to the faces it needs, draws the items in list order so that later
 * ones land on top, and then marks those faces as having no unit. The depth test stays off and
 * blending on afterwards, so whatever draws next must set its own state.
 */
#include "framework/platform/android/gkro/TouchJoypadRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "framework/gkro/render/GLShader.h"
#include "framework/gkro/render/TextureUnitPool.h"

namespace tw {

namespace {

constexpr float kStickBaseHalf = 64;
constexpr float kKnobHalf = 32;
// Farthest the knob's centre gets from the origin. Straight to one side its edge reaches 40 + 32 =
// 72, which is 8 beyond the base's edge at 64.
constexpr float kKnobReach = 40;
constexpr float kPressedNormalFaceAlpha = 0.6f;

enum Attribute { kAttribPosition = 0, kAttribUV = 1 };

}  // namespace

TouchJoypadRenderer::TouchJoypadRenderer(TouchJoypad* joypad) : joypad_(joypad) {}

// The program goes with the Ref, the three faces with their members.
TouchJoypadRenderer::~TouchJoypadRenderer() = default;

bool TouchJoypadRenderer::Init() {
    Ref<GLShader> vertex(new GLShader(GLShader::KindVertex));
    Ref<GLShader> fragment(new GLShader(GLShader::KindFragment));
    if (!vertex->LoadFromFile(kVertexShaderUrl) || !fragment->LoadFromFile(kFragmentShaderUrl)) return false;
    Ref<GLProgram> program(new GLProgram());
    program->Attach(vertex.Get());
    program->Attach(fragment.Get());
    // Attribute locations take effect at link time, so both are bound before Link.
    program->BindAttribLocation(kAttribPosition, "a_vec3Pos");
    program->BindAttribLocation(kAttribUV, "a_vec2UV");
    if (!program->Link()) return false;
    // Stored only after a successful link, so a failed Init leaves program_ as it was.
    program_ = program;
    mvpLocation_ = program_->GetUniformLocation("u_mat4MVP");
    alphaLocation_ = program_->GetUniformLocation("u_fAlpha");
    samplerLocation_ = program_->GetUniformLocation("u_texture");
    return true;
}

void TouchJoypadRenderer::SetViewRect(float x0, float y0, float x1, float y1) {
    viewX0_ = x0;
    viewY0_ = y0;
    viewX1_ = x1;
    viewY1_ = y1;
    // y1 goes in ahead of y0 so that y grows downwards, matching touch coordinates.
    Matrix4x4::OrthoM(projection_.m, x0, x1, y1, y0, -1000, 1000);
}

void TouchJoypadRenderer::BindForPass(Texture* texture, TextureUnitPool* pool, std::vector<Texture*>* bound) {
    // A face shared by several buttons keeps the unit from its first binding and enters the list
    // once.
    if (!texture || texture->GetUnit() != Texture::NoUnit) return;
    int unit = pool->Acquire();
    // With no unit left the texture stays without one, and DrawQuad skips it.
    if (unit == TextureUnitPool::None) return;
    texture->BindToUnit(unit);
    bound->push_back(texture);
}

void TouchJoypadRenderer::Render() {
    if (!program_ || !program_->Use()) return;
    if (mvpLocation_ != -1) glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, projection_.m);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TextureUnitPool pool;
    std::vector<Texture*> bound;
    // The renderer's own faces come first, so button faces cannot use up the units they need.
    BindForPass(&stickBase_, &pool, &bound);
    BindForPass(&stickKnob_, &pool, &bound);
    BindForPass(&buttonFace_, &pool, &bound);
    if (joypad_) {
        for (TouchJoypadItem* item : joypad_->Items()) {
            if (!item->IsEnabled()) continue;
            if (item->GetType() == TouchJoypadItem::kButton) {
                auto* button = static_cast<TouchJoypadButton*>(item);
                BindForPass(button->pressedFace, &pool, &bound);
                BindForPass(button->normalFace, &pool, &bound);
                DrawButton(*button);
            } else {
                auto* stick = static_cast<TouchJoypadStick*>(item);
                // A stick without a fixed origin has no set place while idle, so it shows only
                // when pressed.
                bool idleShown =
                    (options & kDrawIdleFixedSticks) && (stick->options & TouchJoypadStick::kFixedOrigin);
                if (stick->IsPressed() || idleShown) DrawStick(*stick);
            }
        }
    }
    // Units are handed out anew in each pass. A face that kept its old number would be skipped by
    // BindForPass next time and sample whatever is bound there by then.
    for (Texture* texture : bound) texture->SetUnit(Texture::NoUnit);
}

void TouchJoypadRenderer::DrawQuad(float x0, float y0, float x1, float y1, Texture* texture, float alpha) {
    // A face without a unit (none given, or the pass ran out of units) is not drawn.
    if (!texture || texture->GetUnit() == Texture::NoUnit) return;
    if (samplerLocation_ != -1) glUniform1i(samplerLocation_, texture->GetUnit());
    if (alphaLocation_ != -1) glUniform1f(alphaLocation_, alpha);
    // With a buffer bound, the pointers below would be read as offsets into it instead of as
    // addresses of this array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Corners in strip order, each with x, y, z, u, v; v is 0 at y0, the upper edge.
    const float vertices[] = {
        x1, y1, 1.0f, 1, 1,  //
        x1, y0, 1.0f, 1, 0,  //
        x0, y1, 1.0f, 0, 1,  //
        x0, y0, 1.0f, 0, 0,
    };
    const GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribUV);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, vertices);
    glVertexAttribPointer(kAttribUV, 2, GL_FLOAT, GL_FALSE, stride, vertices + 3);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The arrays point into this call's stack, so they are switched off before it returns.
    glDisableVertexAttribArray(kAttribUV);
    glDisableVertexAttribArray(kAttribPosition);
}

void TouchJoypadRenderer::DrawStick(const TouchJoypadStick& stick) {
    DrawQuad(stick.originX - kStickBaseHalf, stick.originY - kStickBaseHalf, stick.originX + kStickBaseHalf,
             stick.originY + kStickBaseHalf, &stickBase_, 1);
    if (!stick.IsPressed()) return;
    float ox, oy;
    stick.GetOffset(&ox, &oy);
    // Applying the factor again turns a flipped axis back to the screen's direction. With origin y
    // 200, finger y 170 and factor -1, an analog offset is 30 and becomes -30 here, so the knob
    // moves up.
    ox *= stick.axisFactorX;
    oy *= stick.axisFactorY;
    float length = std::sqrt(ox * ox + oy * oy);
    // In that example the knob centre sits at y 170 when it follows the distance and at 160 when
    // it does not; a finger 100 away gives 40 either way.
    float reach =
        (stick.options & TouchJoypadStick::kKnobFollowsDistance) ? std::min(length, kKnobReach) : kKnobReach;
    // A finger exactly on the origin has no direction, so the knob stays centred and nothing is
    // divided by zero.
    float dirX = length == 0 ? 0 : ox / length;
    float dirY = length == 0 ? 0 : oy / length;
    float cx = stick.originX + reach * dirX;
    float cy = stick.originY + reach * dirY;
    DrawQuad(cx - kKnobHalf, cy - kKnobHalf, cx + kKnobHalf, cy + kKnobHalf, &stickKnob_, 1);
}

void TouchJoypadRenderer::DrawButton(const TouchJoypadButton& button) {
    const TouchJoypadRect& r = button.area;
    if (button.IsPressed() && button.pressedFace) {
        DrawQuad(r.x0, r.y0, r.x1, r.y1, button.pressedFace, 1);
        return;
    }
    // Without a pressed face, a press shows as the normal or default face at reduced alpha.
    Texture* face = button.normalFace ? button.normalFace : &buttonFace_;
    DrawQuad(r.x0, r.y0, r.x1, r.y1, face, button.IsPressed() ? kPressedNormalFaceAlpha : 1);
}

}  // namespace tw
