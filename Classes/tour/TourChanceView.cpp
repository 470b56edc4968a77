/*
 * Drives the draw of a chance card as a small state machine: opened, waiting, dragging, revealing,
 * going home. A card dropped on the light area is hidden while two armatures play, one for the
 * face and one for the colour. The end of the colour animation either sends the use to the server
 * or opens the hero picker. The server's answer comes back over the update bus and leads to an
 * effect and closing, or to the card returning to its place. Card ids are read from the network
 * handler each time; the view itself remembers just the slot of the dragged card.
 */
#include "Classes/tour/TourChanceView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/ChanceCardData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/tour/ChanceSelectPlayerPopBox.h"
#include "Classes/tour/TourRules.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroNetworkServiceEvent;

namespace {
// The destructor unloads this whole list, whichever effect was played. It has to name the same
// files as TourRules::useEffectFile, or a loaded one would stay registered.
const char* const kEffectFiles[] = {"quantihuifu.csb", "fuhuoquanti.csb", "fuhuodanren.csb",
                                    "xingdonglihuifu.csb"};

std::string cardPicture(unsigned kind) { return Tools::getFormatString("icon/jihuika/jihui%u.png", kind); }

// The world point is brought into the node's own space, so the node's scale and position are
// accounted for. Picking a card uses the strict form, where a touch exactly on an edge misses; the
// light area uses the other, where the edge counts as inside.
bool contains(const eng::Node* node, const eng::Vec2& world, bool strict) {
    if (!node) return false;
    const eng::Vec2 p = node->convertToNodeSpace(world);
    const eng::Size s = node->getContentSize();
    return strict ? p.x > 0 && p.y > 0 && p.x < s.width && p.y < s.height
                  : p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// These are the animation names that TourRules::revealColour can return. They tell the end of the
// reveal from the end of the "card" flip, which reports to the same handler.
bool isColour(const std::string& movement) {
    return movement == "red" || movement == "yellow" || movement == "green" || movement == "purple";
}
}  // namespace

// A failed init ends in delete, so the destructor also runs for views that have registered no
// listener and loaded no armature file.
TourChanceView* TourChanceView::create() {
    auto* view = new TourChanceView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TourChanceView::init() {
    if (!PopBox::init()) return false;
    setName("TourChanceView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // The popup's own listener takes every touch for the drag; taps outside do not close it.
    m_root->setTouchEnabled(false);
    m_keepOpen = true;
    KroUI::setTextShadowByName("Label_5", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    for (const char* name : {"Button_tiaozhan", "Button_4"})
        if (Widget* button = Helper::seekWidgetByName(m_root, name))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    m_light = Helper::seekWidgetByName(m_root, "Image_light_layer");
    if (!m_light) return false;
    // The file has to be registered before an armature can be created from it by name.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kCardArmatureFile);
    if (eng::Armature* bg = eng::Armature::create(kCardArmature)) {
        const eng::Size s = m_light->getContentSize();
        bg->setPosition(eng::Vec2(s.width / 2, s.height / 2));
        m_light->addChild(bg);
        // The last argument of 1 makes the background loop. The colour animation is played with 0
        // instead, because its end has to be reported.
        bg->getAnimation()->play("bg", -1, 1);
    }
    reLoad();
    // The call-back captures this view, so it is registered under the view as its target and taken
    // off again in the destructor. The list of types limits it to answers about a used card.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {KroNetworkServiceEvent::EventTypeTourUseChanceCard});
    // Not yet waiting: cards cannot be picked until the entry transition has finished and their
    // home positions are known.
    m_state = StateOpened;
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [guide](NewhandGuide* g) { return guide->getGuideType(g) == kGuideType; },
            [this](GuideStep* step, bool flag) { return onGuideStep(step, flag); });
    return true;
}

// Takes part only in step kGuideStep, and only after the entry transition. With the flag set, or
// without a middle card, it returns true but shows nothing.
bool TourChanceView::onGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !_isTransitionFinished || guide->getStepType(step) != kGuideStep) return false;
    // The finger stands half a card above the middle card.
    eng::ui::ImageView* target = card(1);
    if (!flag && target)
        guide->showStepAt(step, target, true, eng::Vec2(0, target->getContentSize().height / 2), eng::Vec2());
    return true;
}

// Both listeners hold a pointer to this view and must be gone before it is.
TourChanceView::~TourChanceView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* file : kEffectFiles) armatures->removeArmatureFileInfo(file);
    armatures->removeArmatureFileInfo(kCardArmatureFile);
}

eng::ui::ImageView* TourChanceView::card(int slot) const {
    return Helper::seekByName<eng::ui::ImageView*>(m_root, Tools::getFormatString("Image__card_%d", slot));
}

// Returns 0 for no card: without a handler or an offer, for a slot past the end, and for -1, the
// value of m_dragged before the first pick. The test for a negative slot must come before the
// cast, which would turn -1 into a huge index.
uint8_t TourChanceView::cardId(int slot) const {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourChanceCardInfo* cards = handler ? handler->getTourChanceCards().Get() : nullptr;
    if (!cards || slot < 0 || static_cast<size_t>(slot) >= cards->cards.size()) return 0;
    return cards->cards[static_cast<size_t>(slot)];
}

// Pictures, colours and rules go by this kind, while the server is sent the card's id.
unsigned TourChanceView::kindOf(int slot) const {
    const ChanceCardData* data = ChanceCardData::getData(cardId(slot));
    return data ? data->m_type : 0;
}

// Slots beyond the offer are hidden: with two cards on offer, slots 0 and 1 get pictures and slot
// 2 disappears. Without any offer all slots are hidden and the number reads 0.
void TourChanceView::reLoad() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourChanceCardInfo* cards = handler ? handler->getTourChanceCards().Get() : nullptr;
    const size_t offered = cards ? cards->cards.size() : 0;
    for (int i = 0; i < kCards; ++i) {
        eng::ui::ImageView* image = card(i);
        if (!image) continue;
        image->setTag(kCardTagBase + i);
        image->setLocalZOrder(kCardZ);
        image->setVisible(static_cast<size_t>(i) < offered);
        if (static_cast<size_t>(i) < offered) image->loadTexture(cardPicture(kindOf(i)));
    }
    NamedWidgets::setText(m_root, "BitmapLabel_16",
                          Tools::getFormatString("%u", cards ? cards->drawValue : 0u));
}

// The home positions are taken once, on the step from opened to waiting. A repeated call returns
// early and so cannot record a dragged card's position as its home.
void TourChanceView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    if (m_state != StateOpened) return;
    for (int i = 0; i < kCards; ++i)
        if (eng::ui::ImageView* image = card(i)) m_home[i] = image->getPosition();
    m_state = StateWaiting;
}

// May be reached more than once, from the button or from the end of an effect. The flag makes sure
// that listeners hear of the closing a single time.
void TourChanceView::close(bool immediately) {
    PopBox::close(immediately);
    if (m_closeSent) return;
    m_closeSent = true;
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->dispatchListener(kUpdateTourChanceClosed);
}

// Buttons answer only in the waiting state, so the popup can be neither closed nor asked for new
// cards from here while a card is dragged, revealed or on its way home.
void TourChanceView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget || m_state != StateWaiting) return;
    if (widget->getName() == "Button_tiaozhan") {
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
            handler->SendCommand(
                new tw::Kro::KroGameServerGetTourChanceCardInfoCommand(handler->m_tourStage, 1), true, 1.0f);
    } else if (widget->getName() == "Button_4") {
        close(false);
    }
}

eng::Vec2 TourChanceView::pointOf(eng::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool TourChanceView::insideLight(eng::Touch* touch) const {
    return contains(m_light, touch->getLocation(), false);
}

// The touch is claimed in every state, even when no card is hit. A pick needs the waiting state;
// slots are tried from 0 up and the first hit wins, so one card at most is dragged.
bool TourChanceView::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!touch) return true;
    m_last = pointOf(touch);
    if (m_state != StateWaiting) return true;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourChanceCardInfo* cards = handler ? handler->getTourChanceCards().Get() : nullptr;
    const size_t offered = cards ? cards->cards.size() : 0;
    // Also bounded by the offer, so a hidden slot cannot be picked.
    for (int i = 0; i < kCards && static_cast<size_t>(i) < offered; ++i) {
        eng::ui::ImageView* image = card(i);
        if (!image) continue;
        if (!contains(image, touch->getLocation(), true)) continue;
        image->runAction(eng::ScaleTo::create(0.2f, 1.1f));
        image->setLocalZOrder(kDraggedZ);
        m_dragged = i;
        m_state = StateDragging;
        break;
    }
    return true;
}

void TourChanceView::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!touch || m_state != StateDragging) return;
    const eng::Vec2 now = pointOf(touch);
    // The offset adds up all moves since the drag began, and the card is placed at home plus
    // offset. With home (100, 50) and a finger going from (10, 10) to (30, 15), the offset is (20,
    // 5) and the card stands at (120, 55).
    m_offset = eng::Vec2(m_offset.x + now.x - m_last.x, m_offset.y + now.y - m_last.y);
    m_last = now;
    eng::ui::ImageView* image = card(m_dragged);
    if (!image) return;
    image->setPosition(eng::Vec2(m_home[m_dragged].x + m_offset.x, m_home[m_dragged].y + m_offset.y));
    // Over the light the card shrinks to 0.8, which shows the player that letting go now will use
    // it.
    image->runAction(eng::ScaleTo::create(0.1f, insideLight(touch) ? 0.8f : 1.1f));
}

void TourChanceView::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // Cleared before any early return, so that the next drag starts from the card's home.
    m_offset = eng::Vec2();
    if (!touch || m_state != StateDragging) return;
    if (!insideLight(touch)) {
        goBackSelect();
        return;
    }
    // The end of the colour animation carries the use forward. A kind without a colour therefore
    // has to be turned away here, before the state changes to revealing.
    const unsigned kind = kindOf(m_dragged);
    const char* colour = TourRules::revealColour(kind);
    // A kind the client does not know is neither used nor picked for: the card goes home.
    if (TourRules::afterReveal(kind) == TourRules::AfterReveal::GoHome || !colour) {
        goBackSelect();
        return;
    }
    m_state = StateRevealing;
    eng::ui::ImageView* image = card(m_dragged);
    if (image) image->setVisible(false);
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->m_tourChosenCard = cardId(m_dragged);
    const eng::Size s = m_light->getContentSize();
    const eng::Vec2 centre(s.width / 2, s.height / 2);
    // Both armatures report to one handler, which tells them apart by the movement's name.
    auto report = [this](eng::Armature* a, eng::MovementEventType t, const std::string& m) {
        onMovementEvent(a, static_cast<int>(t), m);
    };
    if (eng::Armature* face = eng::Armature::create(kCardArmature)) {
        // The picture of the drawn kind replaces the bone's display before the flip starts, so the
        // card turns over to the right face.
        if (eng::Bone* bone = face->getBone(kCardBone)) {
            bone->addDisplay(eng::Sprite::create(cardPicture(kind)), 0);
            bone->changeDisplayWithIndex(0, true);
        }
        face->setPosition(centre);
        face->getAnimation()->setMovementEventCallFunc(report);
        face->getAnimation()->play("card");
        m_light->addChild(face, 1);
    }
    if (eng::Armature* glow = eng::Armature::create(kCardArmature)) {
        glow->setPosition(centre);
        glow->getAnimation()->setMovementEventCallFunc(report);
        glow->getAnimation()->play(colour, -1, 0);
        m_light->addChild(glow, 2);
    }
}

// Serves a drop outside the light, an unknown kind and a use refused by the server. Without an
// image there is no animation to end the going-home state, so waiting is set at once.
void TourChanceView::goBackSelect() {
    eng::ui::ImageView* image = card(m_dragged);
    if (!image) {
        m_state = StateWaiting;
        return;
    }
    m_state = StateGoingHome;
    // A card whose use was refused comes back into sight, so that it can be picked again.
    image->setVisible(true);
    image->setLocalZOrder(kCardZ);
    // Scale actions started by the drag may still be running and would compete with the way home.
    image->stopAllActions();
    const int slot = m_dragged;
    // Waiting returns only after the full 0.3 seconds, so no card can be picked while this one is
    // moving.
    image->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.0f), eng::MoveTo::create(0.2f, m_home[slot]),
                              eng::CallFunc::create([this] { m_state = StateWaiting; }), nullptr));
}

// Called for both armatures. Each one takes itself away by an action rather than directly, since
// this call comes from inside its own animation. Only the colour's end goes on to the use.
void TourChanceView::onMovementEvent(eng::Armature* armature, int type, const std::string& movement) {
    if (type != static_cast<int>(eng::MovementEventType::COMPLETE) || !armature) return;
    armature->runAction(eng::RemoveSelf::create());
    if (!isColour(movement)) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (handler) handler->m_tourChosenCard = cardId(m_dragged);
    const unsigned kind = kindOf(m_dragged);
    // The state stays at revealing after the command is sent, which blocks picks and buttons until
    // the server's answer arrives.
    if (TourRules::afterReveal(kind) == TourRules::AfterReveal::UseNow) {
        useCard();
        return;
    }
    if (ChanceSelectPlayerPopBox* picker = ChanceSelectPlayerPopBox::create()) {
        picker->setMode(kind);
        GameApp::getInstance()->showPopBox(picker, false);
    }
    // With the picker open the card goes straight back to its place without animation and can be
    // picked again. m_dragged keeps its slot, so onUpdate can still match a later answer to this
    // card.
    if (eng::ui::ImageView* image = card(m_dragged)) {
        image->setVisible(true);
        image->setScale(1.0f);
        image->setPosition(m_home[m_dragged]);
        image->setLocalZOrder(kCardZ);
    }
    m_state = StateWaiting;
}

void TourChanceView::useCard() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    handler->SendCommand(
        new tw::Kro::KroGameServerTourUseChanceCardCommand(handler->m_tourStage, cardId(m_dragged)), true,
        1.0f);
}

// A negative m_dragged means that nothing has been picked here yet, so the answer is ignored. The
// type is checked first because the cast below depends on it.
void TourChanceView::onUpdate(UpdateListenerEvent& event) {
    if (event.type != KroNetworkServiceEvent::EventTypeTourUseChanceCard || !event.data || m_dragged < 0)
        return;
    auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    // A negative result is a refusal; zero and above count as success.
    if (net->result < 0) {
        goBackSelect();
        return;
    }
    useOk();
}

// Kinds 1, 3, 6 and 7 have an effect and close when it has played; kind 9, for example, closes at
// once. If the armature cannot be created the popup closes too, since no completion would ever
// come.
void TourChanceView::useOk() {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->m_tourChosenCard = cardId(m_dragged);
    const char* effect = TourRules::useEffect(kindOf(m_dragged));
    const char* file = TourRules::useEffectFile(kindOf(m_dragged));
    if (!effect || !file) {
        close(false);
        return;
    }
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    eng::Armature* armature = eng::Armature::create(effect);
    if (!armature) {
        close(false);
        return;
    }
    const eng::Size s = m_root->getContentSize();
    armature->setPosition(eng::Vec2(s.width / 2, s.height / 2));
    armature->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature*, eng::MovementEventType t, const std::string&) {
            if (t == eng::MovementEventType::COMPLETE) close(false);
        });
    m_root->addChild(armature, kEffectZ);
    armature->getAnimation()->playWithIndex(0);
}
