#pragma once

namespace eng {

// The end of an action's create(): the action in the release pool when its set-up succeeded,
// else deleted (it was never handed out) and null.
template <class T>
T* finishCreate(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace eng
