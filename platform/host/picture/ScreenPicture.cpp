/*
 * Turns the running scene, or a given subtree, into an RGBA image and stores it as a PNG. Save
 * chains Draw and WritePng; Draw first makes the offscreen GL context current through Available,
 * then hands the tree and the view rectangle to one painter kept for later pictures. Without
 * KRO_HOST_PICTURES, Draw gives the same refusal as Available, while WritePng still works, since
 * it needs libpng and no GL.
 */
#include "platform/host/picture/ScreenPicture.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/engine/core/Director.h"
#include "platform/engine/core/GLView.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Transition.h"
#ifdef KRO_HOST_PICTURES
#include "platform/host/picture/gl/NodePainter.h"
#include "platform/host/picture/gl/OffscreenGl.h"
#endif

namespace tw {
namespace platform {
namespace host {

// Pixels lie row after row, 4 bytes each: in an image 10 wide, (3, 2) starts at byte (2 * 10 + 3)
// * 4 = 92.
uint32_t ScreenImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

namespace {

void SetWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
}

#ifdef KRO_HOST_PICTURES
// The visible rectangle of the view in design points, or the design size the game uses when
// no view is set.
PictureView ViewOfDirector() {
    PictureView view;
    eng::Director* director = eng::Director::getInstance();
    if (eng::GLView* gl = director ? director->getOpenGLView() : nullptr) {
        view.origin = gl->getVisibleOrigin();
        view.size = gl->getVisibleSize();
    }
    return view;
}

// The painter, its GL objects and fonts live as long as the context they belong to.
NodePainter& Painter() {
    // Held by a pointer that is not deleted, so no destructor makes GL calls while the process
    // exits.
    static NodePainter* painter = new NodePainter();
    return *painter;
}
#endif

// libpng reports errors by a long jump: no object with a destructor lives in this frame.
bool WriteRows(FILE* file, int width, int height, png_bytep* rows, const char** failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        *failure = "libpng cannot start";
        return false;
    }
    // A libpng error in the calls below lands here a second time with a nonzero value, so this
    // must stand before them. png and info do not change after it, so they are still good to
    // destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *failure = "libpng failed to write";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool ScreenPicture::Available(std::string* why) {
#ifdef KRO_HOST_PICTURES
    std::string failure;
    // This also has an effect Draw counts on: the context is current when it returns true.
    if (OffscreenGl::MakeCurrent(&failure)) return true;
    SetWhy(why, "pictures are not available: " + failure);
    return false;
#else
    SetWhy(why, "pictures are not available in this build (it has no GL)");
    return false;
#endif
}

bool ScreenPicture::Draw(ScreenImage* out, std::string* why, eng::Node* root) {
#ifdef KRO_HOST_PICTURES
    if (!out) return false;
    if (!Available(why)) return false;
    eng::Node* tree = root;
    if (!tree) {
        eng::Director* director = eng::Director::getInstance();
        eng::Scene* scene = director ? director->getRunningScene() : nullptr;
        if (!scene) {
            SetWhy(why, "no scene is running");
            return false;
        }
        tree = scene;
    }
    return Painter().Paint(tree, ViewOfDirector(), out, why);
#else
    (void)out;
    (void)root;
    return Available(why);
#endif
}

bool ScreenPicture::Save(const std::string& path, std::string* why, eng::Node* root) {
    ScreenImage image;
    return Draw(&image, why, root) && WritePng(image, path, why);
}

bool ScreenPicture::WritePng(const ScreenImage& image, const std::string& path, std::string* why) {
    // Checked before the rows are addressed: a buffer shorter than width * height * 4 would be
    // read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        SetWhy(why, "the picture is empty");
        return false;
    }
    const std::string part = path + ".part";
    FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        SetWhy(why, "cannot write " + part + ": " + std::strerror(errno));
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    // libpng wants one pointer a row and takes it non-const, though writing only reads the pixels.
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(&image.rgba[static_cast<size_t>(y) * image.width * 4]);
    const char* failure = nullptr;
    bool written = WriteRows(file, image.width, image.height, rows.data(), &failure);
    // The call stands left of && so that it runs even after an earlier failure. Flush, then fsync,
    // then close, then rename: the data reaches the disk before the file takes the final name.
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    if (std::fclose(file) != 0) written = false;
    if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        SetWhy(why, "cannot write " + path + (failure ? std::string(": ") + failure : std::string()));
        return false;
    }
    return true;
}

}  // namespace host
}  // namespace platform
}  // namespace tw
