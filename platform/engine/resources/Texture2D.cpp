#include "platform/engine/resources/Texture2D.h"

namespace eng {

Texture2D* Texture2D::create(const std::string& path, const Size& size) {
    Texture2D* t = new Texture2D();
    t->_path = path;
    t->_size = size;
    t->autorelease();
    return t;
}

}  // namespace eng
