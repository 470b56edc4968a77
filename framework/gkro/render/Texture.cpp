/*
 * Creates, fills and loads GL textures, both 2D and cube map. An image load reads the source into
 * bytes, decodes them to the wanted pixel format and uploads the result; pixels already in memory
 * are converted and join at the same upload step. The GL name is made on the first Create or whole
 * upload, and the size and format stored then govern later fills and sub-image uploads. Calls that
 * change a texture bind it first and leave it bound, so they need a current GL context and alter
 * its binding state.
 */
#include "framework/gkro/render/Texture.h"

#include <cstring>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DRenderState.h"
#include "framework/gkro/render/PictureDecoding.h"
#include "framework/io/FileSystem.h"
#include "framework/io/IStream.h"

namespace tw {

namespace {

// Larger images than this are not read (a 4096 × 4096 RGBA picture compresses to less).
const size_t kMaxImageFileBytes = 64u << 20;
const int kMaxTextureSide = 65535;

// An empty file, a negative length and a short read all count as failure, so a true result means
// the whole file is in `out`.
bool ReadFileBytes(IFile* file, std::vector<uint8_t>* out) {
    int length = file->GetLength();
    if (length < 1 || static_cast<size_t>(length) > kMaxImageFileBytes) return false;
    out->resize(static_cast<size_t>(length));
    return file->Read(out->data(), length) == length;
}

bool ReadStreamBytes(IStream* stream, std::vector<uint8_t>* out) {
    uint8_t chunk[16384];
    for (;;) {
        int n = stream->Read(chunk, sizeof(chunk), 0);
        // Zero or less ends the loop for both end of data and failure; HasError tells them apart
        // afterwards.
        if (n <= 0) break;
        out->insert(out->end(), chunk, chunk + n);
        // Checked after each chunk, so the buffer passes the limit by at most one chunk before the
        // read is given up.
        if (out->size() > kMaxImageFileBytes) return false;
    }
    return !stream->HasError() && !out->empty();
}

// The image targets behind a texture target: one for 2D, the six faces of a cube map.
int ImageTargets(GLenum target, GLenum* out) {
    if (target != GL_TEXTURE_CUBE_MAP) {
        out[0] = target;
        return 1;
    }
    // GL numbers the six face targets consecutively from +X.
    for (int i = 0; i < 6; ++i) out[i] = GL_TEXTURE_CUBE_MAP_POSITIVE_X + i;
    return 6;
}

}  // namespace

// The bytes of whatever the source holds (a memory block is used in place).
bool ReadImageSource(const TextureImageSource& source, std::vector<uint8_t>* bytes, const uint8_t** data,
                     size_t* length) {
    *data = static_cast<const uint8_t*>(source.data);
    *length = source.length;
    // The first kind that is set wins: URL, file, stream, then memory.
    if (source.url) {
        Ref<IFile> file = OpenFile(source.url, FileModeRead);
        if (!file || !ReadFileBytes(file.Get(), bytes)) return false;
    } else if (source.file) {
        if (!ReadFileBytes(source.file, bytes)) return false;
    } else if (source.stream) {
        if (!ReadStreamBytes(source.stream, bytes)) return false;
    }
    // Bytes that were read replace the memory block, so `bytes` must arrive empty when the source
    // is a memory block. It must also outlive `data`, which may point into it.
    if (!bytes->empty()) {
        *data = bytes->data();
        *length = bytes->size();
    }
    return *data && *length > 0;
}

Texture::~Texture() {
    // The render state is told while this object and its GL name still exist, so it can drop its
    // record of the texture.
    G2DRenderState::OnTextureDestroyed(this);
    if (name_ != 0) glDeleteTextures(1, &name_);
}

// Builds the smaller levels from level 0, so that must be uploaded first. GL ES 2 refuses sizes
// that are not powers of two, and a cube map needs all six faces alike.
void Texture::GenerateMipmap() {
    Bind();
    glGenerateMipmap(target_);
}

void Texture::Bind() { glBindTexture(target_, name_); }

void Texture::BindToUnit(int unit) {
    if (unit < 0) {
        unit_ = NoUnit;
        return;
    }
    unit_ = static_cast<int16_t>(unit);
    // The unit stays active after the call, so later plain Bind calls act on this unit.
    glActiveTexture(GL_TEXTURE0 + unit);
    Bind();
}

bool Texture::EnsureName() {
    if (name_ == 0) glGenTextures(1, &name_);
    return name_ != 0;
}

void Texture::SetFilters(GLenum minFilter, GLenum magFilter) {
    // glTexParameteri acts on whatever is bound to the target, hence the bind first.
    Bind();
    glTexParameteri(target_, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(target_, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
}

namespace {

// Codes 0 and 1 work with level 0 alone; the others need a full set of mipmap levels, without
// which GL treats the texture as incomplete.
GLenum FilterOfCode(int code) {
    switch (code) {
        case 0:
            return GL_NEAREST;
        case 1:
            return GL_LINEAR;
        case 2:
            return GL_NEAREST_MIPMAP_NEAREST;
        case 3:
            return GL_LINEAR_MIPMAP_NEAREST;
        case 4:
            return GL_NEAREST_MIPMAP_LINEAR;
        default:
            return GL_LINEAR_MIPMAP_LINEAR;
    }
}

GLenum WrapOfCode(int code) {
    return code == 1 ? GL_CLAMP_TO_EDGE : code == 2 ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

}  // namespace

void Texture::SetFilter(int minCode, int magCode) {
    // With name 0 the bind would select GL's default texture and the parameters would land there.
    if (name_ == 0) return;
    SetFilters(FilterOfCode(minCode), FilterOfCode(magCode));
}

void Texture::SetWrap(int sCode, int tCode) {
    if (name_ == 0) return;
    Bind();
    glTexParameteri(target_, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapOfCode(sCode)));
    glTexParameteri(target_, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapOfCode(tCode)));
}

bool Texture::Create(int width, int height, int level, int format) {
    // The upper bound is the largest value the 16-bit width_ and height_ can hold.
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide || level < 0)
        return false;
    if (!EnsureName()) return false;
    Bind();
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    GLenum targets[6];
    int count = ImageTargets(target_, targets);
    for (int i = 0; i < count; ++i) {
        // The null pointer reserves storage with undefined contents, so fill or upload before
        // sampling. GL ES 2 wants the internal format equal to the pixel format, hence info.format
        // twice.
        glTexImage2D(targets[i], level, static_cast<GLint>(info.format), width, height, 0, info.format,
                     info.type, nullptr);
    }
    SetFilters(GL_LINEAR, GL_LINEAR);
    // Sizes that are not powers of two sample only with edge clamping in GL ES 2.
    glTexParameteri(target_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    format_ = static_cast<uint8_t>(format & 0x0F);
    // The stored size describes level 0; Fill derives the size of other levels from it.
    if (level == 0) {
        width_ = static_cast<uint16_t>(width);
        height_ = static_cast<uint16_t>(height);
    }
    return glGetError() == GL_NO_ERROR;
}

bool Texture::Fill(uint32_t rgba, int level) {
    if (name_ == 0 || width_ == 0 || height_ == 0 || level < 0) return false;
    // Each level halves the sides, but never below 1: a 256 × 4 texture at level 3 is 32 × 1.
    int width = width_ >> level, height = height_ >> level;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    const PixelFormatInfo& info = GetPixelFormatInfo(format_);
    // One pixel in the format's bytes: 16-bit values in the machine's order, as GL reads them.
    uint32_t converted = ConvertColor(rgba, format_);
    // Red is the low byte of `rgba`. Four-byte formats take these bytes as they are; smaller ones
    // overwrite the start with the converted value.
    uint8_t one[4] = {uint8_t(rgba), uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24)};
    if (info.bytesPerPixel == 2) {
        uint16_t half = static_cast<uint16_t>(converted);
        std::memcpy(one, &half, 2);
    } else if (info.bytesPerPixel == 1) {
        one[0] = static_cast<uint8_t>(converted);
    }
    size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> pixels(count * info.bytesPerPixel);
    for (size_t i = 0; i < count; ++i) std::memcpy(&pixels[i * info.bytesPerPixel], one, info.bytesPerPixel);
    Bind();
    // Rows are packed without padding. At GL's default alignment of 4, a row of three 2-byte
    // pixels would be read as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum targets[6];
    int faces = ImageTargets(target_, targets);
    for (int i = 0; i < faces; ++i) {
        glTexSubImage2D(targets[i], level, 0, 0, width, height, info.format, info.type, pixels.data());
    }
    return glGetError() == GL_NO_ERROR;
}

// Overwrites the image's pixels with the converted ones, so the image is no longer RGBA 8888
// afterwards. A sub-image ignores the format passed in and takes the texture's own.
bool Texture::UploadInto(GLenum imageTarget, DecodedImage* image, bool sub, int x, int y, int format) {
    if (image->width < 1 || image->height < 1) return false;
    if (sub) format = format_;
    ConvertPixels(image->pixels.data(), static_cast<size_t>(image->width) * image->height, format);
    return UploadConverted(imageTarget, image->pixels.data(), image->width, image->height, sub, x, y, format);
}

bool Texture::UploadConverted(GLenum imageTarget, const uint8_t* pixels, int width, int height, bool sub,
                              int x, int y, int format) {
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide) return false;
    // Touching the far edge is allowed: in a texture 256 wide, x 200 accepts a width of 56 but not
    // 57.
    if (sub) {
        // The rectangle must lie inside the texture: GL would refuse it, or worse, on some drivers.
        if (name_ == 0 || x < 0 || y < 0 || x + width > width_ || y + height > height_) return false;
        format = format_;
    }
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    if (!EnsureName()) return false;
    Bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (sub) {
        glTexSubImage2D(imageTarget, 0, x, y, width, height, info.format, info.type, pixels);
    } else {
        glTexImage2D(imageTarget, 0, static_cast<GLint>(info.format), width, height, 0, info.format,
                     info.type, pixels);
        // A cube map has one size and format for all its faces, so these describe the face loaded
        // last.
        format_ = static_cast<uint8_t>(format & 0x0F);
        width_ = static_cast<uint16_t>(width);
        height_ = static_cast<uint16_t>(height);
        // A whole upload resets filters and wrap modes, so SetFilter and SetWrap belong after
        // loading. A sub-image upload leaves them alone.
        SetFilters(GL_LINEAR, GL_LINEAR);
        glTexParameteri(target_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return glGetError() == GL_NO_ERROR;
}

bool Texture::LoadInto(GLenum imageTarget, const TextureImageSource& source, bool sub, int x, int y,
                       int format, ITexturePostLoadingProcessor* processor) {
    // Owns what was read from a file or stream; `data` may point into it, so it has to live until
    // decoding is done.
    std::vector<uint8_t> bytes;
    const uint8_t* data;
    size_t length;
    if (!ReadImageSource(source, &bytes, &data, &length)) return false;
    // A sub-image takes the texture's own format, so the processors see the pixels it will hold.
    if (sub && name_ == 0) return false;
    DecodedPicture picture;
    if (!DecodePicture(data, length, sub ? format_ : format, processor, &picture)) return false;
    // The format comes from the decoded picture, not from the argument.
    return UploadConverted(imageTarget, picture.pixels.data(), picture.width, picture.height, sub, x, y,
                           picture.format);
}

bool Texture2D::LoadImage(const TextureImageSource& source, int format,
                          ITexturePostLoadingProcessor* processor) {
    return LoadInto(GL_TEXTURE_2D, source, false, 0, 0, format, processor);
}

bool Texture2D::LoadSubImage(const TextureImageSource& source, int x, int y,
                             ITexturePostLoadingProcessor* processor) {
    return LoadInto(GL_TEXTURE_2D, source, true, x, y, PixelFormatDefault, processor);
}

bool Texture2D::LoadPixels(const DecodedImage& image, int format) {
    // The conversion works in place, so it runs on a copy and the caller's image stays intact.
    DecodedImage copy = image;
    // The input must hold 4 bytes per pixel whatever the target format: 10 × 10 needs at least
    // 400. The conversion would read past the end of a shorter buffer.
    if (copy.pixels.size() < static_cast<size_t>(copy.width) * copy.height * 4) return false;
    return UploadInto(GL_TEXTURE_2D, &copy, false, 0, 0, format);
}

bool Texture2D::LoadSubPixels(const DecodedImage& image, int x, int y) {
    DecodedImage copy = image;
    if (copy.pixels.size() < static_cast<size_t>(copy.width) * copy.height * 4) return false;
    // The format passed here is not used, since a sub-image takes the texture's own. A texture
    // that has no GL name yet is refused in UploadConverted.
    return UploadInto(GL_TEXTURE_2D, &copy, true, x, y, PixelFormatDefault);
}

GLenum TextureCubeMap::FaceTarget(int face) {
    return (face >= 0 && face <= 4) ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

// Loads one face per call. GL treats the cube map as complete only when all six faces have the
// same square size and format.
bool TextureCubeMap::LoadImage(int face, const TextureImageSource& source, int format,
                               ITexturePostLoadingProcessor* processor) {
    return LoadInto(FaceTarget(face), source, false, 0, 0, format, processor);
}

bool TextureCubeMap::LoadSubImage(int face, const TextureImageSource& source, int x, int y,
                                  ITexturePostLoadingProcessor* processor) {
    return LoadInto(FaceTarget(face), source, true, x, y, PixelFormatDefault, processor);
}

}  // namespace tw
