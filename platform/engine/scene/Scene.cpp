/*
 * Builds window-sized scenes; the size is read once, in init, so a scene does not follow a later
 * change of the window size here.
 */
#include "platform/engine/scene/Scene.h"

#include "platform/engine/core/Director.h"

namespace eng {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
