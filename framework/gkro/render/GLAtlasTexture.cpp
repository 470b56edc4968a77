#include <GLES2/gl2.h>

#include "framework/gkro/render/IAtlasTexture.h"

namespace {

// An atlas page's texture in GL: RGBA 8888, linear filters, repeating wrap.
class GLAtlasTexture : public IAtlasTexture {
  public:
    ~GLAtlasTexture() override {
        if (name_) glDeleteTextures(1, &name_);
    }
    bool HasName() const override { return name_ != 0; }
    bool Create(int width, int height) override {
        if (!name_) glGenTextures(1, &name_);
        if (!name_) return false;
        glBindTexture(GL_TEXTURE_2D, name_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return glGetError() == GL_NO_ERROR;
    }
    bool Upload(int x, int y, int width, int height, const uint8_t* pixels) override {
        if (!name_) return false;
        glBindTexture(GL_TEXTURE_2D, name_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return glGetError() == GL_NO_ERROR;
    }

  private:
    GLuint name_ = 0;
};

IAtlasTexture* NewGLAtlasTexture() { return new GLAtlasTexture(); }

AtlasTextureFactory g_factory = nullptr;

}  // namespace

void SetAtlasTextureFactory(AtlasTextureFactory factory) { g_factory = factory; }

IAtlasTexture* NewAtlasTexture() { return g_factory ? g_factory() : NewGLAtlasTexture(); }
