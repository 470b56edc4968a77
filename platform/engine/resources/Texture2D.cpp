/*
 * Makes textures from a path and a size without opening the file, and reads the alpha from disk
 * only when first asked for it.
 */
#include "platform/engine/resources/Texture2D.h"

#include <sys/stat.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/ImageAlpha.h"

namespace eng {

Texture2D* Texture2D::create(const std::string& path, const Size& size) {
    Texture2D* t = new Texture2D();
    t->_path = path;
    t->_size = size;
    t->autorelease();
    return t;
}

const ImageAlpha* Texture2D::getAlpha() const {
    if (_alphaRead) return _alpha.get();
    // Set before the checks, so a missing or unreadable file is remembered as null and is not
    // tried or logged again.
    _alphaRead = true;
    struct stat st;
    // Most of the package is the manifest's word only: no file, no pixels.
    if (::stat(_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::string error;
    _alpha = ImageAlpha::readPng(_path, &error);
    if (!_alpha) log("Texture2D: no alpha for hit tests: %s", error.c_str());
    return _alpha.get();
}

}  // namespace eng
