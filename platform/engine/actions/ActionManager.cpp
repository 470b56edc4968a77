/*
 * Steps the actions of all nodes that are not paused. A node with actions has one live Element,
 * listed in _elements for the stepping order and in _byTarget for lookup. While update() runs,
 * nothing leaves _elements: removals only set flags, a finished element leaves _byTarget at once,
 * and the sweep at the end frees it. Outside update() removals take effect immediately. An Element
 * holds one retain on its node until it is freed.
 */
#include "platform/engine/actions/ActionManager.h"

#include <algorithm>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Assert.h"
#include "platform/engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() { _elements.reserve(64); }

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENG_ASSERT(action && target, "addAction needs an action and a target");
    Element* e = find(target);
    if (!e) {
        // paused counts only for a new element; a node that already has one keeps its state.
        e = new Element{target, Vector<Action*>(2), paused, false, false};
        target->retain();
        _elements.push_back(e);
        _byTarget.emplace(target, e);
    }
    ENG_ASSERT(!e->actions.contains(action), "the action is already running");
    action->_birthFrame = _frame;
    action->_removed = false;
    e->actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* e, size_t index) {
    Action* a = e->actions.at(index);
    // Tells update() not to call isDone() or stop() on the action being stepped.
    if (a == _currentAction) _currentCancelled = true;
    // update() may be walking this list by index, so the action is only flagged and compact()
    // erases it later.
    if (_updating) {
        a->_removed = true;
        e->needsCompact = true;
    } else {
        e->actions.erase(index);
    }
    // May free e, so callers must not touch it afterwards.
    if (!_updating && e->actions.empty()) deleteElement(e);
}

void ActionManager::compact(Element* e) {
    if (!e->needsCompact) return;
    e->needsCompact = false;
    auto& raw = e->actions.raw();
    for (size_t i = 0; i < raw.size();) {
        if (raw[i]->_removed) {
            raw[i]->_removed = false;
            e->actions.erase(i);
        } else {
            ++i;
        }
    }
}

void ActionManager::deleteElement(Element* e) {
    if (_updating) {
        e->deleted = true;
        _needsPurge = true;
        auto it = _byTarget.find(e->target);
        if (it != _byTarget.end() && it->second == e) _byTarget.erase(it);
        return;
    }
    auto it = _byTarget.find(e->target);
    if (it != _byTarget.end() && it->second == e) _byTarget.erase(it);
    _elements.erase(std::remove(_elements.begin(), _elements.end(), e), _elements.end());
    Node* target = e->target;
    e->actions.clear();
    delete e;
    // Comes last, as it can destroy the node, and by now nothing here refers to it.
    target->release();
}

void ActionManager::removeAllActions() {
    // The nodes are gathered first, since outside update() each removal erases from _elements.
    std::vector<Node*> targets;
    for (Element* e : _elements)
        if (!e->deleted) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = e->actions.size(); i-- > 0;) {
        Action* a = e->actions.at(i);
        if (a->_removed) continue;
        if (a == _currentAction) _currentCancelled = true;
        if (_updating) {
            a->_removed = true;
            e->needsCompact = true;
        }
    }
    if (!_updating) e->actions.clear();
    deleteElement(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    ssize_t index = e->actions.getIndex(action);
    if (index >= 0 && !action->_removed) removeAt(e, static_cast<size_t>(index));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions.at(i);
        if (a->getTag() == tag && !a->_removed) {
            removeAt(e, i);
            // Only the first match goes. Returning at once is also needed because removeAt() may
            // have freed e.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = e->actions.size(); i-- > 0;) {
        Action* a = e->actions.at(i);
        if (a->getTag() == tag && !a->_removed) {
            if (a == _currentAction) _currentCancelled = true;
            if (_updating) {
                a->_removed = true;
                e->needsCompact = true;
            } else {
                e->actions.erase(i);
            }
        }
    }
    if (!_updating && e->actions.empty()) deleteElement(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a->getTag() == tag && !a->_removed) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        if (!a->_removed) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    // Skipping deleted elements also keeps a node from being counted twice when it has an old and
    // a new element during update().
    for (Element* e : _elements)
        if (!e->deleted) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Elements added during the pass lie past count and wait for the next frame. They are reached
    // by index because an append can move the vector's storage.
    const size_t count = _elements.size();
    for (size_t i = 0; i < count; ++i) {
        Element* e = _elements[i];
        if (e->deleted || e->paused) continue;
        _currentElement = e;
        // Actions run during this loop are appended and skipped by their birth frame.
        for (size_t j = 0; j < e->actions.size() && !e->deleted; ++j) {
            Action* a = e->actions.raw()[j];
            // An action added in frame 7 has birth frame 7, so it is skipped in frame 7 and first
            // stepped in frame 8. This needs a frame number that rises with each frame.
            if (a->_removed || a->_birthFrame >= _frame) continue;
            // Keeps the action alive through its own step and stop(), even if other references are
            // dropped meanwhile.
            a->retain();
            _currentAction = a;
            _currentCancelled = false;
            a->step(dt);
            // stop() is called only on actions that finish here; removed ones go without it.
            if (!_currentCancelled && a->isDone()) {
                a->stop();
                if (!a->_removed) {
                    a->_removed = true;
                    e->needsCompact = true;
                }
            }
            _currentAction = nullptr;
            _currentCancelled = false;
            a->release();
            // Pausing takes effect at once: the node's remaining actions wait until it is resumed.
            if (e->paused) break;
        }
        compact(e);
        if (!e->deleted && e->actions.empty()) {
            // Leaving _byTarget now means that an action added to this node later in the pass gets
            // a fresh element with its own retain.
            e->deleted = true;
            _needsPurge = true;
            auto it = _byTarget.find(e->target);
            if (it != _byTarget.end() && it->second == e) _byTarget.erase(it);
        }
    }
    _currentElement = nullptr;
    _updating = false;
    if (_needsPurge) {
        _needsPurge = false;
        // The dead elements are out of _elements and _updating is off before a node is released,
        // so a release that calls back in here finds the lists in order.
        std::vector<Element*> dead;
        _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                       [&dead](Element* e) {
                                           if (!e->deleted) return false;
                                           dead.push_back(e);
                                           return true;
                                       }),
                        _elements.end());
        for (Element* e : dead) {
            Node* target = e->target;
            compact(e);
            e->actions.clear();
            delete e;
            target->release();
        }
    }
}

}  // namespace eng
