/*
 * Attaches one of a bone's stored display nodes at a time as its scene child, and links bones into
 * a parent/child tree. Switching, replacing and removing displays all work through _displayIndex,
 * which keeps the stored list and the attached node in step. Bone links are plain pointers kept on
 * both sides, separate from the node tree.
 */
#include "platform/engine/armature/Bone.h"

#include <algorithm>

namespace eng {

Bone* Bone::create() { return create(std::string()); }

Bone* Bone::create(const std::string& name) {
    auto* b = new Bone();
    b->init();
    b->setName(name);
    b->autorelease();
    return b;
}

Bone::~Bone() {
    // Child bones can outlive this one, so their back pointers are cleared before they dangle.
    for (Bone* c : _childBones) c->_parentBone = nullptr;
}

void Bone::addDisplay(Node* display, int index) {
    if (!display) return;
    if (index >= 0 && static_cast<size_t>(index) < _displays.size()) {
        bool shown = index == _displayIndex;
        // The old node is looked up by index, so it is detached before replace puts the new one in
        // its slot.
        if (shown) removeChild(_displays.at(static_cast<size_t>(index)), true);
        _displays.replace(static_cast<size_t>(index), display);
        if (shown) addChild(display);
    } else {
        _displays.pushBack(display);
    }
}

void Bone::removeDisplay(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _displays.size()) return;
    if (index == _displayIndex) changeDisplayWithIndex(-1, true);
    _displays.erase(static_cast<size_t>(index));
    // Keeps the same node shown once the list closes up: with 2 shown, removing 0 makes it 1.
    // Removing the shown display has already set -1.
    if (_displayIndex > index) --_displayIndex;
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index >= static_cast<int>(_displays.size())) index = -1;
    if (index < -1) index = -1;
    if (index == _displayIndex && !force) return;
    if (Node* old = getDisplayRenderNode()) {
        if (old->getParent() == this) removeChild(old, true);
    }
    _displayIndex = index;
    if (Node* now = getDisplayRenderNode()) addChild(now);
}

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    for (size_t i = 0; i < _displays.size(); ++i) {
        if (_displays.at(i)->getName() == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

Node* Bone::getDisplayRenderNode() const {
    if (_displayIndex < 0 || static_cast<size_t>(_displayIndex) >= _displays.size()) return nullptr;
    return _displays.at(static_cast<size_t>(_displayIndex));
}

Node* Bone::getDisplay(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _displays.size()) return nullptr;
    return _displays.at(static_cast<size_t>(index));
}

void Bone::addChildBone(Bone* child) {
    if (!child || child == this || child->_parentBone == this) return;
    // Without recursion, so the moved bone keeps its own child bones.
    if (child->_parentBone) child->_parentBone->removeChildBone(child, false);
    _childBones.push_back(child);
    child->_parentBone = this;
}

void Bone::removeChildBone(Bone* child, bool recursion) {
    auto it = std::find(_childBones.begin(), _childBones.end(), child);
    if (it == _childBones.end()) return;
    _childBones.erase(it);
    child->_parentBone = nullptr;
    if (recursion) {
        // Iterates over a copy, because each nested call erases from child->_childBones.
        std::vector<Bone*> kids = child->_childBones;
        for (Bone* k : kids) child->removeChildBone(k, true);
    }
}

}  // namespace eng
