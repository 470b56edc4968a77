// What the popups and scenes of the UI kit ask of the newbie guide: pausing the guide listeners of
// the screens beneath, registering their own, reporting steps, and the suspend flag that lets a
// modal guide pass touches to a popup. The guide service implements it and installs itself for
// its stay in the game world; with none installed there is no guide and every call does nothing.
#pragma once

#include <functional>

#include "platform/engine/base/Types.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng

class NewhandGuide;
class GuideStep;

class UiGuide {
  public:
    using GuideCallback = std::function<bool(NewhandGuide*)>;
    using StepCallback = std::function<bool(GuideStep*, bool)>;

    // Step types and flags the kit itself names.
    static constexpr int kStepConfirmQuery = 8;
    static constexpr int kStepConfirmBox = 36;
    static constexpr int kGuideMessageBox = 5;
    static constexpr int kFlagAdvance = 1;
    static constexpr int kFlagForce = 3;

    virtual ~UiGuide() {}

    // Pauses the listeners of every owner but this one; resumeOther unpauses all.
    virtual void pauseOther(eng::Ref* owner) = 0;
    virtual void resumeOther() = 0;
    virtual void pushListener(eng::Ref* owner, const GuideCallback& onGuide, const StepCallback& onStep) = 0;
    virtual void removeListener(eng::Ref* owner) = 0;
    virtual void doStep(int stepType, int flag) = 0;
    virtual bool isSuspend() const = 0;
    virtual void setSuspend(bool suspend) = 0;
    // The current guide has this type and its current step this step type.
    virtual bool isGuideWithStep(int guideType, int stepType) const = 0;
    // The step's type, and showing its finger on a node (no offsets).
    virtual int getStepType(const GuideStep* step) const = 0;
    virtual void showStep(GuideStep* step, eng::Node* node) = 0;
    // The same with the finger moved by an offset (on the top scene when addToTop) and the text box
    // by another; a guide without offsets shows it as showStep does.
    virtual void showStepAt(GuideStep* step, eng::Node* node, bool /*addToTop*/, eng::Vec2 /*fingerOffset*/,
                            eng::Vec2 /*textOffset*/) {
        showStep(step, node);
    }
    // Force-advances the current guide to a step type, and lets a waiting guide of a type start;
    // a guide that has neither ignores them.
    virtual void jumpToStep(int /*stepType*/) {}
    // A guide's type (0 for none), and the node a shown step's touch must land on when it is not
    // the node the step is shown on.
    virtual int getGuideType(const NewhandGuide* /*guide*/) const { return 0; }
    virtual void setStepClickNode(GuideStep* /*step*/, eng::Node* /*node*/) {}
    virtual void offerGuide(int /*guideType*/, int /*value*/) {}
    // The current guide's type (0 for none), and marking the current guide over when it is of a
    // type (the screen it leads to is its end).
    virtual int currentGuideType() const { return 0; }
    virtual void overCurrent(int /*guideType*/) {}

    // The installed guide, or null.
    static UiGuide* get();
    // Installs a guide (null: none); returns the previous one.
    static UiGuide* set(UiGuide* guide);
};
