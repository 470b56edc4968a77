#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/base/Vector.h"
#include "platform/engine/core/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class GLProgram;
class Scene;
class Touch;

// The scene-graph node. Children are drawn (and asked for touches, in reverse) in the order of
// their local z order, then of their arrival (the order of addChild / reorderChild calls).
// A node is "running" while it is part of the running scene: onEnter made it run, onExit stops it;
// its actions, timers and listeners are paused while it is off stage.
class Node : public Ref {
  public:
    static const int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // Children ------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Typed look-up: the child of that name when it is a T, else null.
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Looks for the first node of that name in the whole subtree (depth first, in child order).
    Node* findChildByNameRecursive(const std::string& name) const;
    template <class T>
    T findChildByNameRecursive(const std::string& name) const {
        return dynamic_cast<T>(findChildByNameRecursive(name));
    }
    // Calls the callback for each child of that name; a name starting with "//" searches the whole
    // subtree. The callback returns true to stop.
    void enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const;

    // The children as the node presents them. Widgets that keep their children in an inner node
    // answer for that node (a scroll view answers its container's rows), and the UI kit's own
    // containers override these again.
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    // The node's own children in the scene graph, whatever getChildren answers: for code that walks
    // the drawn tree (touch dispatch, listener pausing, tree dumps).
    const Vector<Node*>& getSceneGraphChildren() const { return _children; }
    Node* getParent() const { return _parent; }
    virtual void setParent(Node* parent) { _parent = parent; }

    // Removal with cleanup (the default) also stops the node's actions and timers, recursively.
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(Node* child, int localZOrder);
    // Puts the children in drawing order when it changed; called on every visited node once per
    // frame (the visit), and by touch dispatch.
    virtual void sortAllChildren();

    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    unsigned long long getOrderOfArrival() const { return _orderOfArrival; }

    // Identity ------------------------------------------------------------------------------
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    virtual void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // The user object is retained while set.
    virtual void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // Geometry ------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    // The position; for a normalized position, the one it gives inside the parent's content size.
    virtual const Vec2& getPosition() const;
    void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    float getPositionX() const;
    virtual void setPositionY(float y);
    float getPositionY() const;
    // Position as a fraction of the parent's content size (0..1 each way); setPosition ends it.
    virtual void setNormalizedPosition(const Vec2& position);
    const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    bool isUsingNormalizedPosition() const { return _usingNormalizedPosition; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When set, the node's origin (not its anchor) sits at the position; scenes and layers do this.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale when both are equal; the x scale otherwise too.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // Transforms: node space is the node's own (origin at its lower left corner).
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    virtual Rect getBoundingBox() const;

    // Look ----------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    // The opacity after cascading from parents that cascade theirs.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    // The shader program a drawn node uses (retained); nodes that draw nothing ignore it.
    virtual void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _glProgram; }

    // Life ----------------------------------------------------------------------------------
    // Called when the node joins the running scene (parents before children).
    virtual void onEnter();
    // Called when the scene transition that brought the node in has finished.
    virtual void onEnterTransitionDidFinish();
    // Called when a transition that will take the node away starts.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene (children before parents).
    virtual void onExit();
    // Stops the actions and timers of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // The scene the node belongs to, or null.
    Scene* getScene() const;

    // One frame's visit: skipped when invisible; sorts the children, computes the world transform,
    // draws, then visits the children (below-zero z first, then the node, then the rest).
    virtual void visit(const AffineTransform& parentTransform);
    virtual void draw() {}
    // World transform computed by the last visit.
    const AffineTransform& getVisitTransform() const { return _worldTransform; }

    // Actions -------------------------------------------------------------------------------
    // Starts the action on this node; it first steps in the next frame. Returns the action.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // Scheduling ----------------------------------------------------------------------------
    // Calls update(dt) every frame, with priority 0 (or the given one).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Timers keyed by the key (or selector) on this node; paused while the node is off stage.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void schedule(SEL_SCHEDULE selector, float interval = 0.0f);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(const std::string& key) const;
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes the node's timers, actions and event listeners.
    virtual void pause();
    virtual void resume();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // For the tree dump: the kind of node and what else is worth showing about it.
    virtual std::string getDescription() const { return "Node"; }
    virtual std::string getDescriptionDetails() const { return std::string(); }

  protected:
    Node();
    ~Node() override;

    void insertChild(Node* child, int z);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void markTransformDirty() { _transformDirty = true; }
    void updateCascadeOpacity();
    void updateCascadeColor();

    Node* _parent = nullptr;
    Vector<Node*> _children;
    std::string _name;
    int _tag = INVALID_TAG;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    Vec2 _position;
    Vec2 _normalizedPosition;
    mutable Vec2 _effectivePosition;
    bool _usingNormalizedPosition = false;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
    mutable Vec2 _transformParentSize;
    AffineTransform _worldTransform;

    bool _visible = true;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;
    Color3B _realColor;
    Color3B _displayedColor;
    bool _cascadeColorEnabled = false;
    GLProgram* _glProgram = nullptr;

    int _localZOrder = 0;
    unsigned long long _orderOfArrival = 0;
    bool _reorderChildDirty = false;
    bool _running = false;
    bool _isTransitionFinished = false;
    bool _detaching = false;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
};

}  // namespace eng
