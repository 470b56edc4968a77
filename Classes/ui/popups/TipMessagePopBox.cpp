/*
 * Runs a framed reward window in two stages. init loads the layout, wires the closing controls and
 * starts the header animations, but only stores the content factory; the first onEnter calls that
 * factory and resizes both frames around its node. Animations that follow one another are chained
 * through playThenReplace, which swaps a finished armature for a new one under the same parent.
 * onExit lets the glow file go and then reports to the guide.
 */
#include "Classes/ui/popups/TipMessagePopBox.h"

#include <string>

#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/popups/RewardListLayout.h"
#include "platform/engine/armature/armature.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const eng::Vec2 kHeaderPosition(0.5f, 0.95f);
const eng::Vec2 kDoublePosition(0.5f, -0.25f);
const char* const kHeaderArmatureName = "ui_huodejiangli";
const int kGuideRewardShown = 7;
const int kStepRewardClosed = 85;

// Passes a null root through as null, so callers need to test only the result.
eng::ui::Widget* child(eng::ui::Widget* root, const char* name) {
    return root ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

// An armature at a normalized position of the frame; null when the file is not registered.
eng::Armature* placeArmature(eng::Node* frame, const char* name, const eng::Vec2& at) {
    eng::Armature* a = eng::Armature::create(name);
    if (!a) return nullptr;
    const eng::Size& size = frame->getContentSize();
    a->setScale(1.0f);
    a->setPosition(eng::Vec2(size.width * at.x, size.height * at.y));
    frame->addChild(a, TipMessagePopBox::kEffectZOrder);
    return a;
}

// Bones the armature lacks are skipped, so one list can serve armatures with different bones.
void switchBones(eng::Armature* a, std::initializer_list<const char*> bones, int display) {
    for (const char* name : bones)
        if (eng::Bone* bone = a->getBone(name)) bone->changeDisplayWithIndex(display, false);
}

// Plays `first`; when it completes, the armature leaves its parent and `then` places the next one
// there. (The callback holds nothing: the armature's parent is asked when it fires.)
void playThenReplace(eng::Armature* a, int first, void (*then)(eng::Node* parent)) {
    a->getAnimation()->setMovementEventCallFunc(
        [then](eng::Armature* armature, eng::MovementEventType type, const std::string&) {
            if (type != eng::MovementEventType::COMPLETE) return;
            // The parent is read before the removal, which detaches the armature from it, and the
            // RefPtr keeps it alive until `then` has added the next one.
            eng::RefPtr<eng::Node> parent(armature->getParent());
            armature->removeFromParent();
            if (parent) then(parent.get());
        });
    a->getAnimation()->playWithIndex(first);
}

// Second half of the multiplier mark. This is a fresh armature, so its bones have to be switched
// again; only the two that carry the multiplier here are touched.
void placeDoubleSecond(eng::Node* parent, int display) {
    if (eng::Armature* after = placeArmature(parent, TipMessagePopBox::kDoubleArmature, kDoublePosition)) {
        switchBones(after, {"3x", "33x"}, display);
        after->getAnimation()->playWithIndex(1);
    }
}

}  // namespace

// Returns an autoreleased popup; the caller must add it to the scene or retain it to keep it.
TipMessagePopBox* TipMessagePopBox::create(const char* title, const ContentFactory& content,
                                           const CloseCallback& onClose) {
    auto* box = new TipMessagePopBox();
    if (!box->init(title, content, onClose)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

TipMessagePopBox::~TipMessagePopBox() {}

bool TipMessagePopBox::init(const char* title, const ContentFactory& content, const CloseCallback& onClose) {
    if (!PopBox::init()) return false;
    m_content = content;
    m_onClose = onClose;
    // m_root keeps its own reference besides the one held by the parent, as onEnter and
    // showDoubleEffect look up their widgets in it later.
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    if (auto* label = dynamic_cast<eng::ui::Text*>(child(m_root.get(), "Label_hengsao")))
        label->setString(title ? title : "");
    if (eng::ui::Widget* button = child(m_root.get(), "Button_7")) {
        registerBtnClose(button);
        // m_onClose runs before close, so the callback receives a popup that is still open. This
        // is the one place that calls it; closing by another route does not.
        button->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            if (m_onClose) m_onClose(this);
            close(false);
        });
    }
    eng::ui::Widget* frame = child(m_root.get(), "Image_kuang_0");
    addTouchEventListener(m_root.get(), frame);
    // The armature file has to be registered before addHeaderEffects, because placeArmature gets
    // null for an unknown one and the header would stay without effects.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kHeaderArmatureFile);
    if (frame) addHeaderEffects(frame);
    return true;
}

// Two copies of the same armature overlap: one stays and plays movement 2, the other plays
// movement 0 once and is then replaced by a copy playing movement 1.
void TipMessagePopBox::addHeaderEffects(eng::ui::Widget* frame) {
    if (eng::Armature* glow = placeArmature(frame, kHeaderArmature, kHeaderPosition))
        glow->getAnimation()->playWithIndex(2);
    eng::Armature* burst = placeArmature(frame, kHeaderArmature, kHeaderPosition);
    if (!burst) return;
    playThenReplace(burst, 0, [](eng::Node* parent) {
        if (eng::Armature* after = placeArmature(parent, kHeaderArmatureName, kHeaderPosition))
            after->getAnimation()->playWithIndex(1);
    });
}

void TipMessagePopBox::onEnter() {
    PopBox::onEnter();
    // A popup can enter a scene more than once; the flag keeps the content from being added and
    // the frames from growing a second time.
    if (m_content && !m_contentBuilt) buildContent();
}

void TipMessagePopBox::buildContent() {
    // Set before anything can fail, so a missing inner frame or a null node from the factory is
    // not tried again.
    m_contentBuilt = true;
    eng::ui::Widget* inner = child(m_root.get(), "Image_xiaokuang");
    eng::ui::Widget* outer = child(m_root.get(), "Image_kuang_0");
    if (!inner) return;
    eng::Node* node = m_content(this, inner);
    if (!node) return;
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    inner->addChild(node);
    // The old inner size is kept because the outer frame grows by the difference. With an inner
    // height of 114 and content of 100, the inner becomes 164 and the outer gains 50; content
    // below 50 gives an inner height of 114.
    eng::Size innerSize = inner->getContentSize();
    float innerNew = RewardListLayout::innerFrameHeight(node->getContentSize().height);
    if (outer) {
        eng::Size outerSize = outer->getContentSize();
        outer->setContentSize(eng::Size(outerSize.width, RewardListLayout::outerFrameHeight(
                                                             outerSize.height, innerSize.height, innerNew)));
    }
    inner->setContentSize(eng::Size(innerSize.width, innerNew));
    // The content keeps its place at the centre of the grown frame.
    node->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
}

void TipMessagePopBox::onExit() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kGlowArmatureFile);
    PopBox::onExit();
    // Reported after PopBox::onExit, so the base class has done its own leaving work before the
    // guide takes its next step.
    UiGuide* guide = UiGuide::get();
    // Any step of the reward guide: the engine moves on only from its pass-through step.
    if (guide && guide->currentGuideType() == kGuideRewardShown)
        guide->doStep(kStepRewardClosed, UiGuide::kFlagAdvance);
}

void TipMessagePopBox::showDoubleEffect(int multiple) {
    if (multiple != 1 && multiple != 2) return;
    eng::ui::Widget* frame = child(m_root.get(), "Image_kuang_0");
    if (!frame) return;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kDoubleArmatureFile);
    eng::Armature* mark = placeArmature(frame, kDoubleArmature, kDoublePosition);
    if (!mark) return;
    // The display index is the multiple less one: 1 selects display 0 and 2 selects display 1.
    switchBones(mark, {"1", "2", "3", "11", "22", "33"}, multiple - 1);
    // playThenReplace takes a plain function pointer, so the lambdas cannot capture the multiple;
    // each branch has its display index written in instead, and it must match the one used above.
    if (multiple == 1)
        playThenReplace(mark, 0, [](eng::Node* parent) { placeDoubleSecond(parent, 0); });
    else
        playThenReplace(mark, 0, [](eng::Node* parent) { placeDoubleSecond(parent, 1); });
}
