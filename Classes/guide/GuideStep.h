// One step of a newbie guide: what the player is asked to do, and its display while it is shown
// (the pointing finger on the step's widget, the text box, the voice line).
#pragma once

#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Types.h"

namespace eng {
class Armature;
class Node;
class Touch;
}  // namespace eng

class NewhandGuide;

using GuideType = int;
using GuideStepType = int;

// What a screen reports to doStep.
enum GuideFlag { GuideFlagAdvance = 1, GuideFlagReset = 2, GuideFlagForce = 3 };

// Step types with a meaning to the engine itself.
namespace GuideSteps {
constexpr GuideStepType kFingerRaised = 71;
constexpr GuideStepType kFingerAtPoint = 79;  // the finger offset is a place on screen
constexpr GuideStepType kFingerAtPointLow = 80;
constexpr GuideStepType kChanceCard = 82;
constexpr GuideStepType kShownWithoutDisplay = 84;
constexpr GuideStepType kPassThrough = 85;  // lets every touch through
}  // namespace GuideSteps

class GuideStep : public eng::Ref {
  public:
    static constexpr const char* kFingerArmatureFile = "publish/ui_effect/ui_guide.csb";
    static constexpr const char* kFingerArmature = "ui_guide";
    static constexpr const char* kTextLayout = "publish/yindao.csb";
    static constexpr const char* kTextBoxName = "BOX_YINDAO";
    static constexpr int kDisplayZ = 800000;

    static GuideStep* create(GuideStepType type, NewhandGuide* owner, bool save);

    // Shows the step on the node: the finger (on the top scene when addToTop) and the text box.
    void show(eng::Node* clickNode, bool addToTop, eng::Vec2 fingerOffset, eng::Vec2 textOffset);
    void setClickNode(eng::Node* node);
    // Takes the display off and forgets the node; the step is to be shown again.
    void reset();
    void end() { reset(); }
    // Keeps the finger on the click node.
    void update(float dt);
    // The touch lies inside the click node's own rectangle.
    bool hit(eng::Touch* touch) const;

    bool isPassThrough() const { return m_type == GuideSteps::kPassThrough; }
    bool countsAsShownAlone() const {
        return m_type == GuideSteps::kShownWithoutDisplay || m_type == GuideSteps::kPassThrough;
    }

    GuideStepType m_type = 0;
    eng::RefPtr<eng::Node> m_clickNode;
    std::string m_text;
    std::string m_voice;
    eng::RefPtr<eng::Armature> m_finger;
    eng::RefPtr<eng::Node> m_textBox;
    bool m_shown = false;
    bool m_save = false;
    NewhandGuide* m_owner = nullptr;
    eng::Vec2 m_fingerOffset;

  private:
    GuideStep() = default;
    ~GuideStep() override;
    eng::Vec2 fingerPlace() const;
    void showText(eng::Vec2 finger, eng::Vec2 textOffset);
};
