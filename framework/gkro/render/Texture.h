#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/gkro/render/ITexturePostLoadingProcessor.h"
#include "framework/gkro/render/ImageDecoder.h"
#include "framework/gkro/render/PixelFormat.h"

namespace tw {

class IFile;
class IStream;
class Texture;

// Where a texture image comes from: a "res://" (or any) URL, an open file, a stream, or a block of
// memory (not copied). Each converts implicitly, so every load has one entry point per kind.
struct TextureImageSource {
    TextureImageSource(const char* url_) : url(url_) {}
    TextureImageSource(IFile* file_) : file(file_) {}
    TextureImageSource(IStream* stream_) : stream(stream_) {}
    TextureImageSource(const void* data_, size_t length_) : data(data_), length(length_) {}

    const char* url = nullptr;
    IFile* file = nullptr;
    IStream* stream = nullptr;
    const void* data = nullptr;
    size_t length = 0;
};

// The bytes a source holds: a file or stream read whole into `bytes` (up to a bound no picture
// needs), a memory block used in place. False when it cannot be opened or read, or holds nothing.
bool ReadImageSource(const TextureImageSource& source, std::vector<uint8_t>* bytes, const uint8_t** data,
                     size_t* length);

// A GL texture. Not counted: owned by whoever made it (an atlas page, a font, the render state).
// Used on the GL thread only.
class Texture {
  public:
    enum { NoUnit = -1 };

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Deletes the GL texture when there is one.
    virtual ~Texture();

    virtual void GenerateMipmap();
    virtual void Bind();
    // A negative unit only forgets the unit; otherwise activates GL_TEXTURE0 + unit and binds.
    virtual void BindToUnit(int unit);

    // Storage of width × height in the format (code 0: RGBA 8888) with no data, linear filters.
    // False on a GL error or a size outside 1-65535.
    bool Create(int width, int height, int level, int format);
    // The whole level filled with one colour (bytes R, G, B, A) in the texture's format.
    bool Fill(uint32_t rgba, int level);
    // Filters (GL_NEAREST, GL_LINEAR, ...) for the texture; binds it.
    void SetFilters(GLenum minFilter, GLenum magFilter);
    // Filters by code: 0 NEAREST, 1 LINEAR, 2 NEAREST_MIPMAP_NEAREST, 3 LINEAR_MIPMAP_NEAREST,
    // 4 NEAREST_MIPMAP_LINEAR, any other LINEAR_MIPMAP_LINEAR. Nothing without a GL name.
    void SetFilter(int minCode, int magCode);
    // Wrap modes by code: 1 CLAMP_TO_EDGE, 2 MIRRORED_REPEAT, any other REPEAT. Nothing without a GL name.
    void SetWrap(int sCode, int tCode);

    GLuint GetName() const { return name_; }
    GLenum GetTarget() const { return target_; }
    int GetUnit() const { return unit_; }
    void SetUnit(int unit) { unit_ = static_cast<int16_t>(unit); }
    int GetFormat() const { return ResolvePixelFormat(format_); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

  protected:
    explicit Texture(GLenum target) : target_(target) {}

    // Decodes the source and uploads it to the image target: the whole level (storing the size
    // and format) or, with `sub`, the rectangle at (x, y), which must lie inside the texture.
    bool LoadInto(GLenum imageTarget, const TextureImageSource& source, bool sub, int x, int y, int format,
                  ITexturePostLoadingProcessor* processor);
    // Uploads premultiplied RGBA 8888 pixels (converted in place to the format).
    bool UploadInto(GLenum imageTarget, DecodedImage* image, bool sub, int x, int y, int format);
    // Uploads pixels already in the format's layout (rows packed).
    bool UploadConverted(GLenum imageTarget, const uint8_t* pixels, int width, int height, bool sub, int x,
                         int y, int format);
    bool EnsureName();

  private:
    GLenum target_;
    GLuint name_ = 0;
    int16_t unit_ = NoUnit;
    uint8_t format_ = PixelFormatDefault;
    uint16_t width_ = 0, height_ = 0;
};

class Texture2D : public Texture {
  public:
    Texture2D() : Texture(GL_TEXTURE_2D) {}

    // The whole texture from a decoded image, stored with the format (0: RGBA 8888); false when
    // the source cannot be opened or decoded.
    bool LoadImage(const TextureImageSource& source, int format = PixelFormatDefault,
                   ITexturePostLoadingProcessor* processor = nullptr);
    // The decoded image at (x, y) of the existing texture, in the texture's own format; false
    // when it cannot be read or would reach outside the texture.
    bool LoadSubImage(const TextureImageSource& source, int x, int y,
                      ITexturePostLoadingProcessor* processor = nullptr);
    // Premultiplied RGBA 8888 pixels in memory, as a decoder would give them.
    bool LoadPixels(const DecodedImage& image, int format = PixelFormatDefault);
    bool LoadSubPixels(const DecodedImage& image, int x, int y);
};

class TextureCubeMap : public Texture {
  public:
    TextureCubeMap() : Texture(GL_TEXTURE_CUBE_MAP) {}

    // Faces 0-4 are GL's +X, -X, +Y, -Y, +Z; any other index is -Z.
    static GLenum FaceTarget(int face);
    bool LoadImage(int face, const TextureImageSource& source, int format = PixelFormatDefault,
                   ITexturePostLoadingProcessor* processor = nullptr);
    bool LoadSubImage(int face, const TextureImageSource& source, int x, int y,
                      ITexturePostLoadingProcessor* processor = nullptr);
};

}  // namespace tw
