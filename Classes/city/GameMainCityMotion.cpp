// The main city's rings under the finger and the unlock effects of its buildings and menu buttons.
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/city/CityBuildings.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/GameMainCityView.h"
#include "Classes/city/MainMenuLayer.h"
#include "Classes/data/Tools.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"

namespace {
const int kOpenEffectTag = 1000;
const int kShakeTag = 10000;
const int kFlyInZ = 1000;

CityRingMotion::Point pointOf(const eng::Vec2& v) { return CityRingMotion::Point{v.x, v.y}; }

// View flag -> the menu button of the feature, for the features that live on the menu bar.
int menuButtonOfView(unsigned view) {
    static const struct {
        unsigned view;
        int type;
    } kMenuViews[] = {{PlayerDatas::ViewSign, MainMenuSlots::BtnSign},
                      {PlayerDatas::ViewChat, MainMenuSlots::BtnChat},
                      {PlayerDatas::ViewMission, MainMenuSlots::BtnMissions},
                      {PlayerDatas::ViewMission2, MainMenuSlots::BtnDaily},
                      {PlayerDatas::ViewFriend, MainMenuSlots::BtnFriends},
                      {PlayerDatas::ViewActivities, MainMenuSlots::BtnActivity},
                      {PlayerDatas::ViewVip2, MainMenuSlots::BtnRecharge}};
    // A view outside the table gives -1, which the caller tests with type >= 0.
    for (const auto& row : kMenuViews)
        if (row.view == view) return row.type;
    return -1;
}

GamePlayerData* visits() {
    // Null when there are no saves or they hold no player data, so callers test the result.
    SaveDatas* saves = SaveDatas::getInstance();
    return saves ? saves->m_gamePlayerData : nullptr;
}
}  // namespace

// ---- rings

bool GameMainCityView::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Both flags are reset before the guide-box test. Otherwise a touch refused there would keep
    // the last drag's moved flag, and onButtonTouchEvent would ignore the press.
    m_touchTracked = false;
    m_motion.clearMoved();
    if (isGuideBoxUp()) return false;
    m_touchTracked = true;
    m_motion.begin(pointOf(convertToNodeSpace(touch->getLocation())), Tools::getCurrentTime());
    return true;
}

void GameMainCityView::onTouchMoved(eng::Touch* touch, eng::Event*) {
    // Tested again on each move, since a guide box can come up in the middle of a drag.
    if (!m_touchTracked || isGuideBoxUp()) return;
    updateRotation(m_motion.move(pointOf(convertToNodeSpace(touch->getLocation())), Tools::getCurrentTime()));
}

void GameMainCityView::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // Stands before the early return so that the idle countdown restarts even if a guide box came
    // up during the touch.
    resetTip();
    if (!m_touchTracked || isGuideBoxUp()) return;
    // Leaves a velocity behind, which update spends frame by frame through step.
    m_motion.end(pointOf(convertToNodeSpace(touch->getLocation())), Tools::getCurrentTime());
}

void GameMainCityView::onTouchCancelled(eng::Touch*, eng::Event*) {}

void GameMainCityView::updateRotation(float delta) {
    eng::Node* outer = m_rings[CityRingMotion::kRings - 1];
    if (!outer) return;
    // The delta counts in degrees of the outer ring and is clamped once, against that ring; the
    // others follow in fixed proportion. A delta of 4 turns the rings by 1, 1.8, 2.6 and 4.
    delta = m_motion.clamp(outer->getRotation(), delta);
    for (int i = 0; i < CityRingMotion::kRings; ++i)
        if (m_rings[i])
            m_rings[i]->setRotation(m_rings[i]->getRotation() + delta * CityRingMotion::kFactors[i]);
}

void GameMainCityView::computeBounds() {
    eng::Node* outer = m_rings[CityRingMotion::kRings - 1];
    // Without these nodes both bounds stay 0, and clamp then holds the outer ring at rotation 0.
    if (!outer || !m_background) return;
    const eng::Size size = m_background->getContentSize();
    // The background hangs under the outer ring and its corners turn with it, so the results are
    // absolute rotations only if measured while that ring stands at 0.
    const CityRingMotion::Bounds b = CityRingMotion::computeBounds(
        pointOf(outer->convertToWorldSpace(eng::Vec2::ZERO)),
        pointOf(m_background->convertToWorldSpace(eng::Vec2(0, size.height))),
        pointOf(m_background->convertToWorldSpace(eng::Vec2(size.width, size.height))),
        getContentSize().width);
    m_motion.setBounds(b.minRotation, b.maxRotation);
}

void GameMainCityView::rotateToNode(eng::Node* node) {
    eng::Node* outer = m_rings[CityRingMotion::kRings - 1];
    if (!node || !outer) return;
    int ring = CityRingMotion::kRings - 1;
    // Looks for the ring that carries the node by walking up its parents, outermost ring first. A
    // node under none of them is treated as part of the outer ring, so the carrier below is not
    // null.
    for (int i = CityRingMotion::kRings - 1; i >= 0; --i) {
        bool ancestor = false;
        for (eng::Node* p = node->getParent(); p && m_rings[i]; p = p->getParent())
            ancestor = ancestor || p == m_rings[i];
        if (ancestor) {
            ring = i;
            break;
        }
    }
    eng::Node* carrier = m_rings[ring];
    const eng::Vec2 world = node->convertToWorldSpaceAR(eng::Vec2::ZERO);
    const eng::Vec2 local = carrier->convertToNodeSpaceAR(world);
    // A node 45 degrees to the right on the ring with factor 0.45 needs the outer ring at -100.
    // The difference from the present rotation still passes through the clamp, so a node near the
    // edge may stop short of the top.
    const float target = CityRingMotion::turnToTop(pointOf(local), CityRingMotion::kFactors[ring]);
    updateRotation(target - outer->getRotation());
}

// ---- locked buildings and openings

void GameMainCityView::initViewOpen(unsigned viewId) {
    auto* button = dynamic_cast<eng::ui::Button*>(getBuilding(viewId));
    if (!button) return;
    PlayerDatas* player = PlayerDatas::getInstance();
    // Without player data the building counts as locked.
    const bool locked = !player || !player->checkViewOpen(viewId, false);
    // Only the two button pictures turn gray; touch and labels stay as they are, so a locked
    // building can still be pressed.
    KroUI::setGrayWithNode(button->getRendererNormal(), locked);
    KroUI::setGrayWithNode(button->getRendererClicked(), locked);
}

bool GameMainCityView::isViewOpen(unsigned viewId) const {
    // Tells whether the save has marked the view as opened, which is separate from the unlock
    // check in initViewOpen. Untracked views count as opened; a tracked one without a save does
    // not.
    if (!GamePlayerData::isTracked(viewId)) return true;
    GamePlayerData* saved = visits();
    return saved && saved->isViewOpen(viewId);
}

void GameMainCityView::openView(unsigned viewId) {
    GamePlayerData* saved = visits();
    if (saved && saved->openView(viewId)) initViewOpen(viewId);
    // Runs even if the save did not change, so a leftover effect is stopped on each opening.
    playViewOpenAnimi(viewId, false);
}

void GameMainCityView::playViewOpenAnimi(unsigned viewId, bool play) {
    if (auto* button = dynamic_cast<eng::ui::Button*>(getBuilding(viewId))) {
        initViewOpen(viewId);
        if (!play) {
            // Stopping an action midway leaves the button at whatever scale and colour it had
            // reached, so both are put back by hand.
            button->stopActionByTag(kOpenEffectTag);
            button->setScale(1.0f);
            button->setColor(eng::Color3B(255, 255, 255));
        } else {
            m_unlockEffect.play(button);
        }
    }
    const int type = menuButtonOfView(viewId);
    eng::ui::Widget* menuButton = type >= 0 && m_menu ? m_menu->getMenuButton(type) : nullptr;
    if (!play || !menuButton) return;
    // A copy flies in, shrinking from ten times the size in 0.3 s. It is added to the scene, hence
    // the world position, and takes no touch while it covers the screen.
    eng::ui::Widget* copy = menuButton->clone();
    if (!copy) return;
    copy->setTag(type);
    copy->setTouchEnabled(false);
    copy->setPosition(menuButton->getWorldPosition());
    copy->setScale(10.0f);
    copy->setOpacity(50);
    copy->setVisible(true);
    addChild(copy, kFlyInZ);
    // Keeps the real button alive until the callback runs, about 0.8 s later.
    eng::RefPtr<eng::ui::Widget> real(menuButton);
    copy->runAction(
        eng::Sequence::create(eng::EaseQuarticActionOut::create(eng::Spawn::create(
                                  eng::ScaleTo::create(0.3f, 1.0f), eng::FadeIn::create(0.3f), nullptr)),
                              eng::DelayTime::create(0.5f), eng::CallFunc::create([this, real] {
                                  real->setVisible(true);
                                  // A shake already under way is stopped first, so that two do not
                                  // turn the same button at once.
                                  real->stopActionByTag(kShakeTag);
                                  shakeBtn(real.get());
                              }),
                              eng::RemoveSelf::create(), nullptr));
}

void GameMainCityView::shakeBtn(eng::ui::Widget* button) {
    if (!button) return;
    // The button's tag must be its menu type. Shaking ends here once the view has been opened, as
    // each round passes this test again.
    const unsigned view = MainMenuLayer::getViewFlagByBtnType(button->getTag());
    if (view == 0 || isViewOpen(view)) return;
    eng::Vector<eng::FiniteTimeAction*> steps;
    // Ten swings die away with s = (k / 10) squared: k = 10 swings 5 degrees with 0.06 s per
    // quarter, k = 5 swings 1.25 degrees with 0.015 s. Together they take about 0.92 s.
    for (int k = 10; k >= 1; --k) {
        const float s = (k / 10.0f) * (k / 10.0f);
        const float d = 0.06f * s;
        steps.pushBack(eng::RotateTo::create(d, 5 * s));
        steps.pushBack(eng::RotateTo::create(d, 0));
        steps.pushBack(eng::RotateTo::create(d, -5 * s));
        steps.pushBack(eng::RotateTo::create(d, 0));
    }
    // The random pause keeps several buttons from shaking in step; a = 2 and b = 1 wait 7 s.
    const int a = Tools::getRand(5);
    const int b = Tools::getRand(5);
    steps.pushBack(eng::DelayTime::create(static_cast<float>(a + 2 * b + 3)));
    // The action runs on the button itself: it goes with the button.
    steps.pushBack(eng::CallFunc::create([this, button] { shakeBtn(button); }));
    eng::Action* shake = eng::Sequence::create(steps);
    shake->setTag(kShakeTag);
    button->runAction(shake);
}
