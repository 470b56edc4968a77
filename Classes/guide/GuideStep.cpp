/*
 * Puts one guide step on screen and takes it off again. show stores the click node and offset,
 * then builds a fresh finger, plays the voice line and slides in the text box. While the step is
 * shown, update moves the finger after the node, and hit tests touches against that same node.
 * reset undoes the display and clears m_shown, the flag the guide service reads to decide whether
 * the step must be shown again.
 */
#include "Classes/guide/GuideStep.h"

#include "Classes/app/services/SoundService.h"
#include "Classes/guide/GuideWatch.h"
#include "Classes/shell/GameApp.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

// The finger's size as the text box sees it, whatever its art.
constexpr float kFingerHalf = 72.5f;
constexpr float kTextMoveSeconds = 0.5f;

int fingerAnimation(GuideStepType type) {
    switch (type) {
        case GuideSteps::kFingerRaised:
            return 3;
        case GuideSteps::kFingerAtPoint:
        case GuideSteps::kChanceCard:
            return 1;
        case GuideSteps::kFingerAtPointLow:
            return 0;
        default:
            return 2;
    }
}

// For these types the finger offset is a screen position by itself, so the click node takes no
// part in the placing and update leaves the finger alone.
bool atAbsolutePoint(GuideStepType type) {
    return type == GuideSteps::kFingerAtPoint || type == GuideSteps::kFingerAtPointLow;
}

void removeFromParent(eng::Node* node) {
    if (node && node->getParent()) node->removeFromParent();
}

}  // namespace

GuideStep* GuideStep::create(GuideStepType type, NewhandGuide* owner, bool save) {
    auto* step = new GuideStep();
    step->m_type = type;
    step->m_owner = owner;
    step->m_save = save;
    step->autorelease();
    return step;
}

// The parent keeps its children alive, so dropping the RefPtrs alone would leave the finger and
// text box on the scene.
GuideStep::~GuideStep() {
    removeFromParent(m_finger.get());
    removeFromParent(m_textBox.get());
}

void GuideStep::setClickNode(eng::Node* node) { m_clickNode = node; }

// Example: a 100 by 40 node has its centre at local (50, 20); an offset of (10, 0) puts the finger
// 10 to the right of where that lands in world space.
eng::Vec2 GuideStep::fingerPlace() const {
    if (atAbsolutePoint(m_type) || !m_clickNode) return m_fingerOffset;
    const eng::Size& size = m_clickNode->getContentSize();
    eng::Vec2 centre = m_clickNode->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    return eng::Vec2(centre.x + m_fingerOffset.x, centre.y + m_fingerOffset.y);
}

void GuideStep::show(eng::Node* clickNode, bool addToTop, eng::Vec2 fingerOffset, eng::Vec2 textOffset) {
    m_shown = true;
    setClickNode(clickNode);
    m_fingerOffset = fingerOffset;
    if (GuideWatch::watching() && m_owner)
        GuideWatch::tellShown(m_owner, m_type, clickNode ? clickNode->getName() : std::string());

    // show can run again on the same step, and the earlier finger would stay on the scene if only
    // the pointer were replaced.
    removeFromParent(m_finger.get());
    m_finger = eng::Armature::create(kFingerArmature);
    eng::Scene* top = GameApp::getTopScene();
    const eng::Vec2 place = fingerPlace();
    if (m_finger) {
        m_finger->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        m_finger->getAnimation()->playWithIndex(fingerAnimation(m_type));
        // Hidden only: the place is worked out apart from the finger and still decides the text
        // box's height.
        if (m_type == GuideSteps::kChanceCard) m_finger->setVisible(false);
        m_finger->setPosition(place);
        if (addToTop && top) top->addChild(m_finger.get(), kDisplayZ);
    }
    if (!m_voice.empty()) {
        if (SoundService* sound = SoundService::getInstance()) {
            sound->stopAllEffect();
            sound->playEffect("sound/guide/" + m_voice + ".mp3", false);
        }
    }
    if (!m_text.empty()) showText(place, textOffset);
}

void GuideStep::showText(eng::Vec2 finger, eng::Vec2 textOffset) {
    removeFromParent(m_textBox.get());
    m_textBox = eng::ui::LayoutReader::createNode(kTextLayout);
    eng::Scene* top = GameApp::getTopScene();
    if (!m_textBox || !top) return;
    m_textBox->setName(kTextBoxName);
    if (auto* label = eng::ui::Helper::seekByName<eng::ui::Text*>(m_textBox.get(), "Label_2"))
        label->setString(m_text);
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    const eng::Size box = m_textBox->getContentSize();
    eng::Vec2 target;
    if (atAbsolutePoint(m_type)) {
        target = eng::Vec2(0, screen.height / 2);
    } else if (finger.y + kFingerHalf + box.height <= screen.height) {
        // Room above the finger: on a screen 640 high, a finger at 300 and a box 200 high give
        // 572.5, so the bottom edge goes to 372.5 before the text offset.
        m_textBox->setAnchorPoint(eng::Vec2(0.5f, 0));
        target = eng::Vec2(screen.width / 2, finger.y + kFingerHalf);
    } else {
        // No room above: with the finger at 500 the same sum is 772.5, so the box hangs below with
        // its top edge at 427.5.
        m_textBox->setAnchorPoint(eng::Vec2(0.5f, 1));
        target = eng::Vec2(screen.width / 2, finger.y - kFingerHalf);
    }
    // The start has the same height as the end, so the box slides in sideways from the left.
    m_textBox->setPosition(eng::Vec2(-box.width / 2, target.y + textOffset.y));
    const eng::Vec2 end(target.x + textOffset.x, target.y + textOffset.y);
    m_textBox->runAction(eng::EaseQuinticActionOut::create(eng::MoveTo::create(kTextMoveSeconds, end)));
    top->addChild(m_textBox.get(), kDisplayZ);
}

void GuideStep::reset() {
    removeFromParent(m_finger.get());
    removeFromParent(m_textBox.get());
    m_finger = nullptr;
    m_textBox = nullptr;
    m_clickNode = nullptr;
    m_shown = false;
}

void GuideStep::update(float) {
    if (atAbsolutePoint(m_type) || !m_clickNode || !m_finger) return;
    m_finger->setPosition(fingerPlace());
}

// The edges count as inside. Without a click node nothing is hit, so a modal guide then blocks
// touches everywhere unless the step is pass-through or the service is suspended.
bool GuideStep::hit(eng::Touch* touch) const {
    if (!m_clickNode || !touch) return false;
    const eng::Vec2 p = m_clickNode->convertToNodeSpace(touch->getLocation());
    const eng::Size& size = m_clickNode->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}
