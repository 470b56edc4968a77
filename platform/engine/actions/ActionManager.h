#pragma once

#include <unordered_map>
#include <vector>

#include "platform/engine/base/Vector.h"

namespace eng {

class Action;
class Node;

// Runs the actions of every node. Targets are stepped in the order in which they first got an
// action, each target's actions in the order they were run. A target is retained while it has
// actions. An action run in frame k first steps in frame k + 1.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();

    // Starts the action on the target at once (startWithTarget); the first step is in the next frame.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // The director's frame number, set at the start of each frame.
    void setFrame(unsigned long long frame) { _frame = frame; }
    void update(float dt);

    // True while stepping an action that has been removed during its own step.
    bool isCurrentActionCancelled() const { return _currentCancelled; }

  private:
    struct Element {
        Node* target;
        Vector<Action*> actions;
        bool paused;
        bool deleted;
        bool needsCompact;
    };
    Element* find(const Node* target) const;
    void removeAt(Element* e, size_t index);
    void compact(Element* e);
    void deleteElement(Element* e);

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    unsigned long long _frame = 0;
    bool _updating = false;
    bool _needsPurge = false;
    Element* _currentElement = nullptr;
    Action* _currentAction = nullptr;
    bool _currentCancelled = false;
};

}  // namespace eng
