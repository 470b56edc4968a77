/*
 * Implements the scene tree: each node holds references to its children, while a child points back
 * to its parent without owning it. Adding a child to a running node enters it at once, and
 * removing it runs the exit calls and, if asked, cleanup. Setters only mark the transform dirty,
 * and it is rebuilt when next read; opacity and colour are pushed down the tree immediately. Each
 * visit sorts the children if needed, then draws the subtree. Actions, timers and input listeners
 * live in the Director's managers, keyed by node, and are paused whenever the node is not running.
 */
#include "platform/engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/actions/ActionManager.h"
#include "platform/engine/base/Assert.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/resources/GLProgram.h"
#include "platform/engine/scene/Scene.h"

namespace eng {
namespace {
unsigned long long s_globalOrderOfArrival = 0;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node* Node::create() {
    Node* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

Node::Node() {
    Director* d = Director::getInstance();
    _scheduler = d->getScheduler();
    _actionManager = d->getActionManager();
    _eventDispatcher = d->getEventDispatcher();
}

Node::~Node() {
    // Deleting a running node would skip its exit calls, so it has to be taken off the stage
    // first.
    ENG_ASSERT(!_running, "a node is deleted while still running");
    // A child may be retained elsewhere and outlive this node, so its back pointer is cleared
    // before the list lets go of it.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    safeReleaseNull(_userObject);
    safeReleaseNull(_glProgram);
    _eventDispatcher->removeEventListenersForTarget(this, false);
    _scheduler->unscheduleAllForTarget(this);
}

bool Node::init() { return true; }

// Children --------------------------------------------------------------------------------------

void Node::insertChild(Node* child, int z) {
    ENG_ASSERT(child != nullptr, "addChild of null");
    ENG_ASSERT(child->_parent == nullptr, "the child already has a parent");
    ENG_ASSERT(child != this, "a node cannot be its own child");
    _children.pushBack(child);
    child->_localZOrder = z;
    // The counter is shared by all nodes and only grows, so among siblings with equal z the one
    // added later sorts later.
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    _reorderChildDirty = true;
    // The parent, transform and inherited look are set before the enter calls, so the child's
    // onEnter already sees its place in the tree. The finish call follows only if this node's own
    // transition is over; otherwise it arrives later with the parent's.
    child->setParent(this);
    child->_transformDirty = true;
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

// Keeps the z order the child already has. A null child passes 0 here and is caught by the
// assertion in insertChild.
void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before insertion, so the child's onEnter can already read its tag.
    if (child) child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    insertChild(child, localZOrder);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Node* Node::findChildByNameRecursive(const std::string& name) const {
    // The search goes depth first: a match deep under the first child is found before a direct
    // child that comes later in the list.
    for (Node* c : _children) {
        if (c->_name == name) return c;
        if (Node* found = c->findChildByNameRecursive(name)) return found;
    }
    return nullptr;
}

namespace {
bool enumerateRecursive(const Node* node, const std::string& name, const std::function<bool(Node*)>& cb) {
    for (Node* c : node->getSceneGraphChildren()) {
        // A true result from the callback ends the whole walk, passed up through every level. A
        // match that returns false still has its own descendants searched.
        if (c->getName() == name && cb(c)) return true;
        if (enumerateRecursive(c, name, cb)) return true;
    }
    return false;
}
}  // namespace

void Node::enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const {
    // The prefix selects the search depth: "//coin" visits every descendant named "coin", while
    // "coin" looks at direct children only. The comparison also accepts names shorter than two
    // characters.
    if (name.compare(0, 2, "//") == 0) {
        enumerateRecursive(this, name.substr(2), callback);
        return;
    }
    for (Node* c : _children)
        if (c->_name == name && callback(c)) return;
}

void Node::detachChild(Node* child, ssize_t index, bool doCleanup) {
    (void)index;
    // Held through its exit calls, which may remove it (or others) again; a removal from inside
    // its own exit only takes it off the list.
    child->retain();
    // The flag stops a nested removal from running the exit and cleanup calls a second time. The
    // nested call goes straight to the list step below, and the outer one then finds the child
    // already gone.
    if (!child->_detaching) {
        child->_detaching = true;
        if (_running && child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (doCleanup) child->cleanup();
        child->_detaching = false;
    }
    ssize_t now = _children.getIndex(child);  // the exit calls may have changed the list
    if (now >= 0) {
        child->setParent(nullptr);
        _children.erase(static_cast<size_t>(now));
    }
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool doCleanup) {
    // The parent may hold the last reference, so this node may no longer exist when the call
    // returns. Without a parent nothing happens.
    if (_parent) _parent->removeChild(this, doCleanup);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeChildByName(const std::string& name, bool doCleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, doCleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    Vector<Node*> old;
    // The swap empties the list before the exit handlers run. A removal made by a handler finds
    // nothing to erase, and a child added by one goes into the new list and stays.
    old.swap(_children);
    for (Node* child : old) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (doCleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // old releases them here
}

void Node::reorderChild(Node* child, int localZOrder) {
    ENG_ASSERT(child && child->_parent == this, "reorderChild of a node that is not a child");
    _reorderChildDirty = true;
    // A fresh arrival number puts the child after its siblings of equal z, even when the z passed
    // in is the one it had. setLocalZOrder returns early in that case and so leaves the order
    // alone.
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->_localZOrder = localZOrder;
}

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    auto& raw = _children.raw();
    // Order of arrival is unique, so the order is total.
    std::sort(raw.begin(), raw.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* object) { setRetained(_userObject, object); }

// Geometry --------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    _usingNormalizedPosition = false;
    _transformDirty = true;
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

const Vec2& Node::getPosition() const {
    // A normalized position is a fraction of the parent's size: (0.5, 0.25) in an 800 by 600
    // parent gives (400, 150). Without a parent the last fixed position is returned. The result
    // refers to a member that the next call may overwrite, so copy it if it must last.
    if (_usingNormalizedPosition && _parent) {
        const Size& ps = _parent->getContentSize();
        _effectivePosition = Vec2(_normalizedPosition.x * ps.width, _normalizedPosition.y * ps.height);
        return _effectivePosition;
    }
    return _position;
}

void Node::getPosition(float* x, float* y) const {
    const Vec2& p = getPosition();
    *x = p.x;
    *y = p.y;
}

// The other coordinate is read before setPosition turns normalized placing off, so the node keeps
// its current y and is placed by fixed coordinates from then on.
void Node::setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
float Node::getPositionX() const { return getPosition().x; }
void Node::setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }
float Node::getPositionY() const { return getPosition().y; }

void Node::setNormalizedPosition(const Vec2& position) {
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    // The anchor in points is derived from both the size and the fraction, so setContentSize
    // repeats this step. Anchor (0.5, 0.5) on a 200 by 100 node gives (100, 50).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    _transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    _transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    _transformDirty = true;
    // Children placed by normalized position move with the size.
    for (Node* c : _children)
        if (c->_usingNormalizedPosition) c->_transformDirty = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    _transformDirty = true;
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    _rotation = degrees;
    _transformDirty = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    Vec2 pos = getPosition();
    const Vec2& ap = _anchorPointInPoints;
    // Adding the anchor here cancels the subtraction made below when there is no scale or
    // rotation, so the position then names the node's origin rather than its anchor.
    if (_ignoreAnchorPointForPosition) pos += ap;
    float a = _scaleX, b = 0.0f, c = 0.0f, d = _scaleY;
    if (_rotation != 0.0f) {
        // Clockwise in degrees.
        float rad = _rotation * kPi / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        // Rotating by 90 degrees at scale 1 gives a = 0 and b = -1, so a point on the positive x
        // axis turns to the negative y axis.
        a = cs * _scaleX;
        b = -sn * _scaleX;
        c = sn * _scaleY;
        d = cs * _scaleY;
    }
    // The translation is chosen so that the anchor lands on pos. With position (10, 20), anchor
    // (100, 50) and scale 2 it is (-190, -80), and the anchor maps to 200 - 190 = 10 and 100 - 80
    // = 20.
    _transform = AffineTransform(a, b, c, d, pos.x - (a * ap.x + c * ap.y), pos.y - (b * ap.x + d * ap.y));
    // A normalized position depends on the parent's size, so it is recomputed each time.
    _transformDirty = _usingNormalizedPosition;
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied first and the
    // root's last. The chain is walked on every call, so the result is current even before the
    // next visit.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor instead of the node's origin; convertToWorldSpaceAR
    // adds the same offset back before converting.
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's coordinates and covers this node's content size only, not its
    // children.
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// Look ------------------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // The parent passes on its displayed opacity, which already includes its own ancestors, so one
    // level is enough. A parent that does not cascade counts as fully opaque.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int and cannot overflow; the division rounds down. Opacity 128
    // under a parent of 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        for (Node* c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        // Passing 255 returns the children to their own opacity. This node's displayed value stays
        // as it was.
        for (Node* c : _children) c->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like the opacity, so a white parent (255) changes nothing, while 200
    // under 128 gives 100.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    if (_cascadeColorEnabled)
        for (Node* c : _children) c->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        for (Node* c : _children) c->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setGLProgram(GLProgram* program) { setRetained(_glProgram, program); }

// Life ------------------------------------------------------------------------------------------

void Node::onEnter() {
    _isTransitionFinished = false;
    // Set before the children are walked: a child added by a sibling's onEnter is then entered by
    // insertChild, and the check in the loop keeps it from being entered twice.
    _running = true;
    resume();
    // By index: an onEnter may add or remove siblings.
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        if (!c->_running) c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by an exit handler is not entered.
    _running = false;
    _isTransitionFinished = false;
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        if (c->_running) c->onExit();
    }
}

void Node::cleanup() {
    // Unlike onExit, which only pauses, this drops the actions and callbacks for good. A node
    // removed without cleanup keeps them paused and resumes them when it enters again.
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Gives null when the topmost ancestor is not a Scene, as in a tree not yet added to one. A
    // Scene at the root returns itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::visit(const AffineTransform& parentTransform) {
    // A hidden node skips its whole subtree, and its stored world transform stays as the last
    // visit left it.
    if (!_visible) return;
    _worldTransform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    auto& raw = _children.raw();
    // The count is read once, so the visits and draw must leave this list of children as it is.
    const size_t n = raw.size();
    size_t i = 0;
    // Negative z draws behind the node and the rest in front: children at -1, 0 and 2 give the
    // order -1, the node itself, 0, 2. This relies on the sort just done.
    for (; i < n && raw[i]->_localZOrder < 0; ++i) raw[i]->visit(_worldTransform);
    draw();
    for (; i < n; ++i) raw[i]->visit(_worldTransform);
}

// Actions ---------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENG_ASSERT(action != nullptr, "runAction of null");
    // On a node that is not running the action starts paused, and the resume in onEnter sets it
    // going. The scheduling calls below pass the same flag for the same reason.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) { return _actionManager->getActionByTag(tag, this); }
ssize_t Node::getNumberOfRunningActions() const {
    return static_cast<ssize_t>(_actionManager->getNumberOfRunningActionsInTarget(this));
}

// Scheduling ------------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // Priorities below this bound are reserved for the engine's own steps, such as the texture
    // cache's completion pass.
    ENG_ASSERT(priority >= Scheduler::PRIORITY_NON_SYSTEM_MIN, "system priorities are the engine's");
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    _scheduler->schedule(callback, this, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    _scheduler->schedule(selector, this, interval, Scheduler::REPEAT_FOREVER, 0.0f, !_running);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    _scheduler->schedule(selector, this, 0.0f, 0, delay, !_running);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }
void Node::unschedule(SEL_SCHEDULE selector) { _scheduler->unschedule(selector, this); }
bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }
bool Node::isScheduled(SEL_SCHEDULE selector) const { return _scheduler->isScheduled(selector, this); }
void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

void Node::pause() {
    // Timers, actions and listeners are paused together, for this node alone; onExit reaches the
    // descendants by having each one pause itself. resume mirrors this for onEnter.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this, false);
}

}  // namespace eng
