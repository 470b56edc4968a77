#pragma once

#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"

namespace eng {
namespace test {

// The popup of that type nearest the top of the stack: the last of the scene's children that is
// one (a closing popup stays there until its exit has run). Null when there is none or no scene.
template <class P>
P* topPopup(const Node* scene) {
    P* top = nullptr;
    if (scene)
        for (Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<P*>(child)) top = p;
    return top;
}

// The same on the running scene; asking makes no engine when none exists.
template <class P>
P* topPopup() {
    return Director::hasInstance() ? topPopup<P>(Director::getInstance()->getRunningScene()) : nullptr;
}

}  // namespace test
}  // namespace eng
