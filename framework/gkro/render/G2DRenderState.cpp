/*
 * Keeps one reference-counted drawing state for the process: Acquire builds the shader program and
 * the white texture on the first call, and the last Release destroys them. Program loading
 * publishes its result only after a successful link. BindTexture tracks which texture sits in unit
 * 0, so asking for the same one again costs no GL calls.
 */
#include "framework/gkro/render/G2DRenderState.h"

#include "framework/core/Log.h"
#include "framework/gkro/render/GLShader.h"

namespace tw {

namespace {
G2DRenderState* g_state = nullptr;
const char kVertexShaderUrl[] = "res://gkro_default.vsh";
const char kFragmentShaderUrl[] = "res://gkro_default.fsh";
const int kWhiteSize = 16;
}  // namespace

G2DRenderState* G2DRenderState::Acquire() {
    if (!g_state) {
        g_state = new G2DRenderState();
        g_state->LoadDefaultProgram();
        g_state->white_.Create(kWhiteSize, kWhiteSize, 0, PixelFormatDefault);
        g_state->white_.Fill(0xFFFFFFFF, 0);
    }
    ++g_state->refCount_;
    return g_state;
}

void G2DRenderState::Release() {
    if (--refCount_ > 0) return;
    // Cleared before the delete, so OnTextureDestroyed finds no state if it is called while white_
    // is being destroyed.
    if (g_state == this) g_state = nullptr;
    delete this;
}

void G2DRenderState::LoadDefaultProgram() {
    Ref<GLShader> vertex = new GLShader(GLShader::KindVertex);
    if (!vertex->LoadFromFile(kVertexShaderUrl)) {
        Log("Failed to load/compile vertex shader");
        return;
    }
    Ref<GLShader> fragment = new GLShader(GLShader::KindFragment);
    if (!fragment->LoadFromFile(kFragmentShaderUrl)) {
        Log("Failed to load/ompile fragment shader");
        return;
    }
    Ref<GLProgram> program = new GLProgram();
    program->Attach(vertex.Get());
    program->Attach(fragment.Get());
    // GL applies attribute bindings only at the next link, so these calls must come before Link.
    program->BindAttribLocation(AttributePosition, "a_vec4Pos");
    program->BindAttribLocation(AttributeTexCoord, "a_vec2UV");
    program->BindAttribLocation(AttributeColor, "a_vec4Color");
    if (!program->Link()) {
        Log("Failed to link program");
        program->Delete();
        return;
    }
    mvpLocation_ = program->GetUniformLocation("u_mat4MVP");
    samplerLocation_ = program->GetUniformLocation("u_s2dTexture");
    // Assigned last: every failure above returns with program_ still null, which keeps IsUsable
    // false.
    program_ = program;
}

void G2DRenderState::BindTexture(Texture* texture) {
    if (texture == bound_) return;
    // The old texture gives up its unit first, so two textures do not both count unit 0 as theirs.
    if (bound_) bound_->BindToUnit(Texture::NoUnit);
    bound_ = texture;
    if (texture) {
        texture->BindToUnit(0);
        if (samplerLocation_ != -1) glUniform1i(samplerLocation_, texture->GetUnit());
    } else {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (samplerLocation_ != -1) glUniform1i(samplerLocation_, 0);
    }
}

void G2DRenderState::OnTextureDestroyed(Texture* texture) {
    if (g_state && g_state->bound_ == texture) g_state->bound_ = nullptr;
}

void G2DRenderState::ForgetTexture() {
    if (bound_) bound_->BindToUnit(Texture::NoUnit);
    bound_ = nullptr;
}

}  // namespace tw
