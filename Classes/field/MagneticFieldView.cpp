/*
 * Runs the field board screen, where heroes stand in slots and the unplaced ones wait in pages
 * below. A press on a head records it as the drag source. A transparent touch layer then moves a
 * floating copy, lights up the slots that may take it and turns the drop into one fill request.
 * What was asked is kept in members until the reply, which changes the player record, the slot
 * icons and the pages together, or puts the head back. Bus events bring in those replies, the
 * take-out, the hero picker and the level-up effects. Newcomer guide steps share the same heads
 * and slots.
 */
#include "Classes/field/MagneticFieldView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Formation.h"
#include "Classes/field/FieldRules.h"
#include "Classes/field/MagneticFieldDetailView.h"
#include "Classes/field/MagneticFieldTeamView.h"
#include "Classes/field/RoleShipInfoView.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/pickers/CharacterSelectPopBox.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/PageView.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
// The modes stay within this view: sendFill turns them into a field::Drop kind, and onFillReply
// reads the remembered mode to tell a take-out from a placement.
enum FillMode { kModePlace = 0, kModeTakeOut = 1, kModeMove = 2 };
// Passed as the delay of SendCommand: a drop on the board uses 0, while a choice in the picker or
// a take-out uses 1.
constexpr float kDropWait = 0, kPickerWait = 1;
constexpr float kSlotHeadScale = 0.8f, kBottomHeadScale = 0.85f, kHoverScale = 1.1f, kHoverTime = 0.2f;
constexpr int kFloatingZ = 100, kTouchLayerZ = 1000, kCoreZ = 2;
constexpr float kBadgeOffset = 30;
constexpr int kHeadsPerRow = 5;
// Step between heads on a page, in layout units: 120 across and 100 down.
const eng::Vec2 kHeadGap(120, 100);
const char* const kNoCandidates = "亲，没有可上阵的角色！";
constexpr int kToastTenths = 15;
constexpr int kUnlockZ = 100;
constexpr int kHintMovement = 3;
// One hint run is hold, travel and rest, 0.6 + 0.5 + 1.0 = 2.1 in total. kHintRise is not a time
// but a multiple of the head's height.
constexpr float kHintHold = 0.6f, kHintTravel = 0.5f, kHintRest = 1.0f, kHintRise = 1.5f;

// Null while there is no network handler, so callers test the result before reading it.
tw::Kro::KroPlayerInfo* record() {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    return net ? net->getKroPlayerInfo() : nullptr;
}
// Plays the effect's first movement once, then takes it off and runs `after`.
void playOnce(eng::Armature* effect, std::function<void()> after = nullptr) {
    effect->getAnimation()->setMovementEventCallFunc(
        [after](eng::Armature* a, eng::MovementEventType type, const std::string&) {
            // The start of the movement is reported through this same callback. Without this test
            // the effect would be taken off the moment it began.
            if (type == eng::MovementEventType::START) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            a->removeFromParent();
            if (after) after();
        });
    effect->getAnimation()->playWithIndex(0);
}

void guideStep(int step, int flag) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(step, flag);
}
// The cast is unchecked: user data on a head must be a CharacterItem or null. A null result is
// normal for a head whose hero the roster did not return.
CharacterItem* heroOf(const eng::Node* head) {
    return head ? static_cast<CharacterItem*>(head->getUserData()) : nullptr;
}
// Tries both label kinds because the layout mixes plain and bitmap-font texts. A missing widget,
// or one of another kind, is passed over silently.
void setText(Widget* root, const char* name, const std::string& text) {
    Widget* w = Helper::seekWidgetByName(root, name);
    if (auto* t = dynamic_cast<eng::ui::Text*>(w)) t->setString(text);
    if (auto* t = dynamic_cast<eng::ui::TextBMFont*>(w)) t->setString(text);
}
}  // namespace

// Gives a slot the frame and the badge of the grade it asks for. Shared by the full reload and by
// the unlock effect, so both leave a slot looking the same.
void MagneticFieldView::dressSlot(Widget* image, unsigned needGrade) {
    // Only the low byte is used as the grade here; 0x0103, for example, is dressed as grade 3.
    const int need = static_cast<int>(needGrade & 0xFF);
    if (auto* frame = dynamic_cast<eng::ui::ImageView*>(image))
        frame->loadTexture(field::qualityFrame(field::gradeQuality(need)));
    auto* badge = dynamic_cast<eng::ui::ImageView*>(Helper::seekWidgetByName(image, "Image_lv"));
    if (!badge) return;
    // Hidden first, so a grade without a badge picture does not keep the one shown before.
    badge->setVisible(false);
    const std::string name = field::gradeBadge(need);
    if (name.empty()) return;
    badge->loadTexture(name);
    badge->setVisible(true);
}

// Two-step creation: a view whose init fails is deleted here and the caller gets null. A good one
// is autoreleased, so it has to be shown or retained by whoever asked for it.
MagneticFieldView* MagneticFieldView::create() {
    auto* view = new MagneticFieldView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Builds the widgets first, fills them from the record, and only then joins the bus, the touch
// dispatcher and the guide, whose callbacks rely on the members set above them.
bool MagneticFieldView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* back = Helper::seekWidgetByName(m_root, "Button_back")) registerBtnClose(back);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : {"Button_help1", "Button_help2", "Button_last", "Button_next"})
        if (Widget* w = Helper::seekWidgetByName(m_root, name)) w->addTouchEventListener(press);
    m_board = Helper::seekWidgetByName(m_root, "Image_di_1");
    m_pages = Helper::seekByName<eng::ui::PageView*>(m_root, "PageView_104");
    if (Widget* core = Helper::seekWidgetByName(m_root, "Image_flash")) {
        core->setTouchEnabled(true);
        core->setLocalZOrder(kCoreZ);
        core->addTouchEventListener(press);
        // The matching removal is in the destructor.
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(kCoreArmature) + ".csb");
        if (eng::Armature* stone = eng::Armature::create(kCoreArmature)) {
            stone->setPosition(
                eng::Vec2(core->getContentSize().width / 2, core->getContentSize().height / 2));
            stone->getAnimation()->playWithIndex(0);
            core->addChild(stone);
        }
        // The press-bounce wrapper stands where the core stood and holds it at its centre.
        if (eng::Node* parent = core->getParent())
            if (TouchWiget* wrapper = TouchWiget::create(core)) {
                const eng::Vec2 at = core->getPosition();
                // The extra reference keeps the core alive between leaving its old parent and
                // joining the wrapper. It is given back once the wrapper holds the core.
                core->retain();
                core->removeFromParentAndCleanup(false);
                wrapper->setPosition(at);
                parent->addChild(wrapper, kCoreZ);
                core->setPosition(
                    eng::Vec2(wrapper->getContentSize().width / 2, wrapper->getContentSize().height / 2));
                wrapper->addChild(core);
                core->release();
            }
    }
    // Must come before reLoad: resetDotState, its first call, writes m_hover by slot index, and
    // checkMoving later reads both arrays the same way.
    m_allowed.assign(field::kBoardSlots, false);
    m_hover.assign(field::kBoardSlots, false);
    reLoad();
    reLoadChars();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // Captures nothing and gets the view back through the target pointer, which is why the
        // destructor has to remove this target from the bus.
        auto relay = [](void* target, UpdateListenerEvent& e) {
            static_cast<MagneticFieldView*>(target)->onUpdate(e);
        };
        bus->addListener(this, relay, Ev::EventTypeFieldFillChar, Ev::EventTypePlayerInfoNotify,
                         kUpdateMagneticFieldUpgraded, kUpdateMagneticField10037, kUpdateMagneticFieldChange,
                         kUpdateMagneticField10040);
    }
    // Drags are read by a layer above the widgets that lets every touch through to them.
    eng::Layer* layer = eng::Layer::create();
    m_root->addChild(layer, kTouchLayerZ);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so the widgets below still get their own press and release. The
    // drag needs that, because it is a widget's press that sets m_source.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               layer);
    setName("MagneticFieldView");
    // The first function answers true only for a guide of type kGuideFull when the record already
    // reports a full field. The second hands the guide's steps to doGuideStep.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this,
            [guide](NewhandGuide* g) {
                tw::Kro::KroPlayerInfo* info = record();
                return guide->getGuideType(g) == kGuideFull && info && info->isFullMagnetic();
            },
            [this](GuideStep* step, bool onlyAsked) { return doGuideStep(step, onlyAsked); });
    return true;
}

// The bus and the guide hold this view as a raw target and must forget it before it is gone. The
// hint and the floating head carry an extra reference of ours that is released here if a drag or a
// hint was still open.
MagneticFieldView::~MagneticFieldView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    removeHint();
    if (m_floating) m_floating->release();
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(std::string(kCoreArmature) + ".csb");
}

// Slots count from 0 but the layout names count from 1, so slot 0 is Image_1. Returns null for an
// index off the board or a widget the layout lacks, and callers skip such slots.
Widget* MagneticFieldView::slotImage(int slot) const {
    if (!m_board || slot < 0 || slot >= field::kBoardSlots) return nullptr;
    return Helper::seekWidgetByName(m_board, "Image_" + std::to_string(slot + 1));
}

// Redraws level, value and board from the player record. It can run any number of times, since
// changeIcon replaces a slot's old head instead of adding a second one.
void MagneticFieldView::reLoad() {
    resetDotState();
    tw::Kro::KroPlayerInfo* info = record();
    if (!info) return;
    if (info->fieldSlots[0] != 0) {  // the first placement is done, however it was made
        guideStep(kStepDrag, UiGuide::kFlagForce);
        removeHint();
    }
    setText(m_root, "Label_zhi", std::to_string(info->fieldValue));
    // Formation ids start at 0 and the shown level at 1: id 0 reads Lv1.
    setText(m_root, "BitmapLabel_297", "Lv" + std::to_string(info->fieldFormationId + 1));
    if (m_board) m_board->setVisible(true);
    // Remembered so that startAddUpgradeEffect can tell which slots the next level-up adds.
    m_shownLevel = info->fieldFormationId;
    const Formation* row = Formation::getData(info->fieldFormationId);
    if (!row) return;
    const int open = field::shownSlots(row->m_slotCount);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (int s = 0; s < field::kBoardSlots; ++s) {
        Widget* image = slotImage(s);
        if (!image) continue;
        // The tag is the slot index. The touch handler copies it into m_selectedSlot, so it must
        // stay in step with slotImage.
        image->setTag(s);
        image->setTouchEnabled(true);
        image->addTouchEventListener(press);
        if (Widget* badge = Helper::seekWidgetByName(image, "Image_lv")) badge->setVisible(false);
        const FormationPoint* point = Formation::getPoint(s);
        // Slots beyond the open count still get their tag and listener above but no frame and no
        // head. With 4 open slots, indices 4 and up stop here.
        if (s >= open || !point) continue;
        dressSlot(image, point->m_needGrade);
        changeIcon(s, info->fieldSlots[s], false);
    }
}

// Sets what one slot shows and nothing else; the record is the caller's business. Hero 0 empties
// the slot, and effect adds a glow that takes itself off.
void MagneticFieldView::changeIcon(int slot, uint32_t heroId, bool effect) {
    Widget* image = slotImage(slot);
    if (!image) return;
    // A drop can land while the slot is still enlarged by the hover action, so the size is put
    // back here.
    image->setScale(1.0f);
    image->removeChildByTag(kHeadTag);
    const FormationPoint* point = Formation::getPoint(slot);
    if (heroId == 0 || !point) return;
    // The frame colour follows the grade the slot asks for, not the grade of the hero standing in
    // it.
    eng::ui::ImageView* head = KroUI::createPlayerHeadImageForMagnetic(
        static_cast<int>(heroId), kSlotHeadScale, field::gradeQuality(static_cast<int>(point->m_needGrade)));
    if (!head) return;
    Characters* roster = Characters::getInstance();
    // Taps and drags read the hero from here. If the roster does not return one the picture is
    // still shown, but heroOf gives null for it.
    head->setUserData(roster ? roster->getHasCharacter(heroId) : nullptr);
    head->setTag(kHeadTag);
    head->setPosition(eng::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
    image->addChild(head);
    if (!effect) return;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(kAddArmature) + ".csb");
    if (eng::Armature* glow = eng::Armature::create(kAddArmature)) {
        glow->setPosition(eng::Vec2(head->getContentSize().width / 2, head->getContentSize().height / 2));
        head->addChild(glow);
        playOnce(glow);
    }
}

// Builds the head used in the pages and for the floating copy. Without a picture it returns an
// empty widget rather than null, so callers can set it up without a test.
Widget* MagneticFieldView::createHeadIconWithGrade(uint32_t heroId, int grade) {
    eng::ui::ImageView* picture = KroUI::createPlayerHeadImageForMagnetic(
        static_cast<int>(heroId), kBottomHeadScale, field::gradeQuality(grade));
    Widget* head = Widget::create();
    if (!picture) return head;
    // The wrapper takes the size as displayed. A picture of 100 by 100 gives a wrapper of 85 by
    // 85, with the picture at 42.5 and the badge at 72.5 on both axes.
    const eng::Size size = picture->getContentSize() * kBottomHeadScale;
    head->setContentSize(size);
    // Anchored at its lower left corner. The page grid and the start of a drag both compute
    // positions on that basis.
    head->setAnchorPoint(eng::Vec2(0, 0));
    picture->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    head->addChild(picture);
    const std::string badge = field::gradeBadge(grade);
    if (!badge.empty())
        if (eng::ui::ImageView* mark = eng::ui::ImageView::create(badge)) {
            mark->setPosition(eng::Vec2(size.width / 2 + kBadgeOffset, size.height / 2 + kBadgeOffset));
            head->addChild(mark);
        }
    return head;
}

// Rebuilds the pages of heroes who are not on the field. The work is done only when m_stale is
// set, so repeated player info events do not tear down heads the player may be touching.
void MagneticFieldView::reLoadChars() {
    resetDotState();
    if (!m_stale) return;
    m_stale = false;
    tw::Kro::KroPlayerInfo* info = record();
    Characters* roster = Characters::getInstance();
    Characters::List heroes;
    if (roster) roster->getHasCharacters(heroes, -2);
    Characters::List free;
    // Without a player record nobody counts as placed, and all owned heroes are listed.
    for (const auto& h : heroes)
        if (h && !(info && info->isInRelationShip(h->m_heroId))) free.push_back(h);
    if (info) setText(m_root, "Label_zhi", std::to_string(info->fieldValue));
    if (!m_pages) return;
    m_pages->setClippingEnabled(true);
    m_pages->setTouchEnabled(false);  // pages turn by the arrows only
    m_pages->removeAllPages();
    const int count = field::pageCount(free.size());
    const eng::Size size = m_pages->getContentSize();
    std::vector<Widget*> made;
    for (int p = 0; p < count; ++p) {
        Widget* page = eng::ui::Layout::create();
        page->setContentSize(size);
        m_pages->addPage(page);
        made.push_back(page);
    }
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (size_t k = 0; k < free.size(); ++k) {
        CharacterItem* hero = free[k].Get();
        Widget* head = createHeadIconWithGrade(hero->m_heroId, static_cast<int>(hero->m_grade));
        head->setName(kBottomHead);
        head->setTouchEnabled(true);
        head->addTouchEventListener(press);
        // The head only borrows the hero. The local list lets go of its references when this
        // method ends, so the roster has to keep the hero for as long as the head is shown.
        head->setUserData(hero);
        head->setTag(kHeadTag);
        const int at = static_cast<int>(k) % field::kHeadsPerPage;
        // Fills rows from the top left. The row is counted one further down because the anchor is
        // the lower corner: at = 7 is column 2, row 1, so x is 240 and y is the page height minus
        // 200.
        head->setPosition(eng::Vec2(kHeadGap.x * static_cast<float>(at % kHeadsPerRow),
                                    size.height - kHeadGap.y * static_cast<float>(at / kHeadsPerRow + 1)));
        // Index k picks the page by whole division, so pageCount has to yield a page for each
        // started group of kHeadsPerPage heroes.
        made[k / field::kHeadsPerPage]->addChild(head);
    }
    updateArrow();
}

// Hides the arrow that would lead past either end. With 3 pages, index 0 shows only Button_next
// and index 2 only Button_last. Without a page view both are hidden.
void MagneticFieldView::updateArrow() {
    const int index = m_pages ? static_cast<int>(m_pages->getCurrentPageIndex()) : 0;
    const int count = m_pages ? static_cast<int>(m_pages->getPages().size()) : 1;
    if (Widget* last = Helper::seekWidgetByName(m_root, "Button_last")) last->setVisible(index != 0);
    if (Widget* next = Helper::seekWidgetByName(m_root, "Button_next")) next->setVisible(index < count - 1);
}

// One handler for heads, slots, arrows and help buttons, told apart by widget name. A press only
// notes what might be dragged; the action happens on release.
void MagneticFieldView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    // While a drag is under way, and until the frame after its drop, widget events are ignored.
    // Otherwise the release that ends a drag would also open the hero's popup.
    if (!widget || m_dragState != 0) return;
    const std::string& name = widget->getName();
    const bool isSlot =
        name.rfind("Image_", 0) == 0 && widget != Helper::seekWidgetByName(m_root, "Image_flash");
    if (type == Widget::TouchEventType::BEGAN) {
        if (isSlot) {
            if (auto* head = dynamic_cast<Widget*>(widget->getChildByTag(kHeadTag))) {
                m_selectedSlot = widget->getTag();
                m_source = head;
            }
        } else if (name == kBottomHead) {
            // -1 means the head comes from the pages. initCanMove hands this value on as the slot
            // the hero comes from.
            m_selectedSlot = -1;
            m_source = widget;
        }
        return;
    }
    if (type != Widget::TouchEventType::ENDED) return;
    GameApp* app = GameApp::getInstance();
    if (name == "Image_flash") {
        guideStep(kStepCoreDetail, UiGuide::kFlagAdvance);
        guideStep(kStepCore, UiGuide::kFlagAdvance);
        if (app) app->showPopBox(MagneticFieldDetailView::create(), true);
    } else if (isSlot) {
        auto* head = dynamic_cast<Widget*>(widget->getChildByTag(kHeadTag));
        if (!head) return;  // an empty slot
        if (UiGuide* guide = UiGuide::get()) guide->jumpToStep(kStepSlotHead);
        guideStep(kStepSlotHead, UiGuide::kFlagAdvance);
        // Kept for what may follow: the picker and take-out events in onUpdate act on
        // m_selectedSlot.
        m_selectedSlot = widget->getTag();
        if (CharacterItem* hero = heroOf(head))
            if (app) app->showPopBox(RoleShipInfoView::create(hero), true);
    } else if (name == kBottomHead) {
        UiGuide* guide = UiGuide::get();
        // During the drag step a plain tap on a page head does nothing, so no popup covers the
        // board the player is asked to drag to.
        if (guide && guide->isGuideWithStep(kGuideField, kStepDrag)) return;
        if (CharacterItem* hero = heroOf(widget))
            if (app) app->showPopBox(RoleShipInfoView::create(hero), true);
    } else if (name == "Button_help1") {
        if (app) app->showPopBox(MagneticFieldTeamView::create(), true);
    } else if (name == "Button_help2") {
        if (app) app->showPopBox(HelpTipPopBox::createForHelp(kHelpKey), true);
    } else if (name == "Button_last" || name == "Button_next") {
        if (!m_pages) return;
        const int index = static_cast<int>(m_pages->getCurrentPageIndex());
        const int count = static_cast<int>(m_pages->getPages().size());
        if (name == "Button_last" && index >= 1) m_pages->scrollToPage(index - 1);
        if (name == "Button_next" && index < count - 1) m_pages->scrollToPage(index + 1);
        updateArrow();
    }
}

bool MagneticFieldView::onTouchBegan(eng::Touch* touch) {
    // While the guide points at a slot head, a press there is a tap, never a drag.
    if (UiGuide* guide = UiGuide::get())
        if (guide->isGuideWithStep(kGuideField, kStepSlotHead)) return false;
    // Kept in this view's own space, the same space in which the floating head is placed.
    m_touchStart = m_current = convertToNodeSpace(touch->getLocation());
    return true;
}

// Has two phases. Until the drag starts it only measures the distance from the press; after that
// it carries the floating head and updates the hovered slot.
void MagneticFieldView::onTouchMoved(eng::Touch* touch) {
    m_current = convertToNodeSpace(touch->getLocation());
    if (m_dragState == 1 && m_floating) {
        m_floating->setPosition(m_floating->getPosition() + (m_current - m_touchStart));
        // The start point follows the finger, so each move adds only its own step. From (10, 10)
        // to (14, 13) shifts the head by (4, 3), and the next move counts from (14, 13).
        m_touchStart = m_current;
        checkMoving(touch, false);
        return;
    }
    if (m_dragState != 0 || !m_source) return;
    // m_touchStart is left alone until this passes, so a slow drag adds up to the threshold
    // instead of being lost in small steps.
    if (!field::dragStarts(m_current.x - m_touchStart.x, m_current.y - m_touchStart.y)) return;
    m_dragState = 1;
    // The point where the source's anchor lies, taken to the view's space through world space,
    // because heads sit in different parents on the board and in the pages.
    const eng::Vec2 at = convertToNodeSpace(m_source->convertToWorldSpace(
        eng::Vec2(m_source->getAnchorPoint().x * m_source->getContentSize().width,
                  m_source->getAnchorPoint().y * m_source->getContentSize().height)));
    m_source->setVisible(false);
    CharacterItem* hero = heroOf(m_source);
    if (!hero) return;
    m_floating = createHeadIconWithGrade(hero->m_heroId, static_cast<int>(hero->m_grade));
    // Our own reference keeps the copy valid until the reply, however its parent treats it.
    // movedFaild, onFillReply or the destructor gives it back.
    m_floating->retain();
    // The copy takes the source's name and hero; checkMoving reads the hero from the copy.
    m_floating->setName(m_source->getName());
    m_floating->setUserData(hero);
    m_floating->setPosition(at);
    initCanMove(hero);
    // A slot head is placed by its centre but the floating copy by its lower left corner, so half
    // the copy's size is taken off. With a copy of 100 by 100, a centre at (300, 200) becomes a
    // corner at (250, 150). A page head already has the corner anchor and needs no shift.
    if (m_source->getName() != kBottomHead)
        m_floating->setPosition(
            at - eng::Vec2(m_floating->getContentSize().width / 2, m_floating->getContentSize().height / 2));
    addChild(m_floating, kFloatingZ);
}

// Decides how a drag ends: a placement or move sent by checkMoving, a take-out, or a return to
// where it started.
void MagneticFieldView::onTouchEnded(eng::Touch* touch) {
    m_current = convertToNodeSpace(touch->getLocation());
    if (m_dragState != 1 || !m_floating) {
        // It was a tap. The source is dropped so that a later touch elsewhere cannot start
        // dragging it.
        if (m_dragState == 0) m_source = nullptr;
        return;
    }
    const bool sent = checkMoving(touch, true);
    if (sent) {
        guideStep(kStepDrag, UiGuide::kFlagAdvance);
        removeHint();
    } else {
        // Only a head from the board can be taken out, and only when released above this height.
        // The request goes through the bus to onUpdate, which sends it for m_selectedSlot.
        if (m_source && m_source->getName() != kBottomHead && m_current.y > field::kTakeOutAbove) {
            if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
                bus->dispatchListener(kUpdateMagneticFieldChange);
        } else {
            movedFaild();
        }
    }
    // A sent drop keeps its source hidden until the reply: a refusal shows it again, a success
    // rebuilds the pages (or removes the slot head).
    // Back to pressing on the next frame, so that this release's widget events stay ignored.
    runAction(eng::CallFunc::create([this] { m_dragState = 0; }));
    resetDotState();
}

// Works out once, at the start of a drag, which slots may take this hero, and marks the open ones
// that may not. checkMoving then only looks up m_allowed.
void MagneticFieldView::initCanMove(const CharacterItem* hero) {
    tw::Kro::KroPlayerInfo* info = record();
    const Formation* row = info ? Formation::getData(info->fieldFormationId) : nullptr;
    if (!row || !hero) return;
    std::vector<field::FieldSlot> slots(field::kBoardSlots);
    for (int s = 0; s < field::kBoardSlots; ++s) {
        Widget* image = slotImage(s);
        const FormationPoint* point = Formation::getPoint(s);
        field::FieldSlot& slot = slots[static_cast<size_t>(s)];
        slot.exists = image && point;
        slot.needGrade = point ? point->m_needGrade : 0;
        eng::Node* head = image ? image->getChildByTag(kHeadTag) : nullptr;
        // The record's hero counts only if a head is really shown in the slot; otherwise the slot
        // is treated as empty.
        slot.hero = head ? info->fieldSlots[s] : 0;
        if (const CharacterItem* standing = heroOf(head)) {
            slot.heroKnown = true;
            slot.heroGrade = static_cast<int>(standing->m_grade);
        }
    }
    m_allowed = field::allowedSlots(slots, row->m_slotCount, static_cast<int>(hero->m_grade), m_selectedSlot);
    const int open = field::shownSlots(row->m_slotCount);
    for (int s = 0; s < open; ++s) {
        Widget* image = slotImage(s);
        if (!image || m_allowed[static_cast<size_t>(s)]) continue;
        eng::Node* blocked = image->getChildByTag(kBlockedTag);
        // The mark is made on first need and kept as a child. resetDotState only hides it, so
        // later drags show the same node again.
        if (!blocked) {
            blocked = eng::ui::ImageView::create("community/field-touxiang-2.png");
            blocked->setTag(kBlockedTag);
            blocked->setPosition(
                eng::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
            image->addChild(blocked);
        }
        blocked->setVisible(true);
    }
}

// Serves both moving and releasing. While moving it scales slots as the finger enters or leaves
// and returns false. On release, the first allowed slot under the finger decides, and true means
// that a request went out.
bool MagneticFieldView::checkMoving(eng::Touch* touch, bool release) {
    tw::Kro::KroPlayerInfo* info = record();
    const Formation* row = info ? Formation::getData(info->fieldFormationId) : nullptr;
    if (!row) return false;
    CharacterItem* hero = heroOf(m_floating);
    const int open = field::shownSlots(row->m_slotCount);
    for (int s = 0; s < open; ++s) {
        Widget* image = slotImage(s);
        if (!image) continue;
        // The finger is tested in the slot's own space, with the edges themselves counted as
        // outside.
        const eng::Vec2 p = image->convertToNodeSpace(touch->getLocation());
        const eng::Size size = image->getContentSize();
        const bool hit = p.x > 0 && p.x < size.width && p.y > 0 && p.y < size.height &&
                         m_allowed[static_cast<size_t>(s)] && hero;
        if (!release) {
            // The size action starts only when the state changes. Starting it on each move would
            // restart it over and over, and it would never reach its end size while the finger
            // moves.
            if (hit && !m_hover[static_cast<size_t>(s)]) {
                m_hover[static_cast<size_t>(s)] = true;
                image->stopAllActions();
                image->runAction(eng::ScaleTo::create(kHoverTime, kHoverScale));
            } else if (!hit && m_hover[static_cast<size_t>(s)]) {
                m_hover[static_cast<size_t>(s)] = false;
                image->stopAllActions();
                image->runAction(eng::ScaleTo::create(kHoverTime, 1.0f));
            }
            continue;
        }
        if (!hit) continue;
        const bool fromBottom = m_source && m_source->getName() == kBottomHead;
        const int from = fromBottom ? -1 : m_selectedSlot;
        // The hero already standing in the slot is passed on only for a move within the board,
        // where the two may swap. A hero from the pages is passed with 0.
        const field::Drop drop =
            field::dropAt(s, from, hero->m_heroId, from >= 0 ? info->fieldSlots[s] : 0, m_current.y);
        if (drop.kind == field::Drop::Place) {
            // A page head had -1 here. onFillReply writes the new hero into m_selectedSlot, so it
            // has to name the slot of the drop before the request goes out.
            m_selectedSlot = s;
            sendFill(kModePlace, s, hero->m_heroId, -1, 0, kDropWait);
            return true;
        }
        if (drop.kind == field::Drop::Move) {
            sendFill(kModeMove, m_selectedSlot, hero->m_heroId, s, drop.other, kDropWait);
            return true;
        }
        return false;  // back on its own slot
    }
    return false;
}

// Sends one change and remembers it, because onFillReply gets nothing but a result code and
// rebuilds the change from these members. A target of -1 marks a change of a single slot, anything
// else a move or swap.
void MagneticFieldView::sendFill(int mode, int slot, uint32_t hero, int target, uint32_t other, float delay) {
    field::Drop drop;
    drop.kind = mode == kModePlace  ? field::Drop::Place
                : mode == kModeMove ? field::Drop::Move
                                    : field::Drop::TakeOut;
    drop.slot = slot;
    drop.hero = hero;
    drop.target = target;
    drop.other = other;
    m_sentHero = hero;
    m_sentMode = mode;
    m_swapTarget = target;
    m_swapHero = other;
    auto command = field::fillCommand(drop);
    if (KroNetworkHandler* net = KroNetworkHandler::getInstance())
        if (command) net->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(command.Get()), true, delay);
}

// Undoes a drag on the screen: the copy goes and the hidden source is shown again. It also copes
// with requests that began without a drag, when both pointers are null.
void MagneticFieldView::movedFaild() {
    if (m_floating) {
        m_floating->removeFromParent();
        m_floating->release();
    }
    if (m_source) m_source->setVisible(true);
    m_floating = nullptr;
    m_source = nullptr;
    resetDotState();
}

// Clears the marks of a drag, meaning scale, blocked signs and hover flags, on the whole board.
// m_allowed stays as it is until the next drag computes it anew.
void MagneticFieldView::resetDotState() {
    for (int s = 0; s < field::kBoardSlots; ++s) {
        Widget* image = slotImage(s);
        if (!image) continue;
        image->setScale(1.0f);
        if (eng::Node* blocked = image->getChildByTag(kBlockedTag)) blocked->setVisible(false);
        m_hover[static_cast<size_t>(s)] = false;
    }
}

// Finishes the request remembered by sendFill. Any result other than 0 leaves record and icons
// untouched and only returns the dragged head.
void MagneticFieldView::onFillReply(int result) {
    if (result != 0) {
        m_swapTarget = -1;
        movedFaild();
        return;
    }
    // Lets the reLoadChars call at the end really rebuild the pages.
    m_stale = true;
    if (m_floating) {
        m_floating->removeFromParent();
        m_floating->release();
        m_floating = nullptr;
    }
    // A slot head is removed here, while a page head goes with its page in the rebuild. Either way
    // the pointer must be cleared, since its widget does not survive.
    if (m_source && m_source->getName() != kBottomHead) m_source->removeFromParent();
    m_source = nullptr;
    // The server took the change: the record follows at once, so that the pages rebuilt below do
    // not offer a hero just placed (nor hide one just taken out) until the next record push.
    tw::Kro::KroPlayerInfo* info = record();
    // Writes only inside the record's slot array, so a slot of -1 or a missing record changes
    // nothing.
    auto put = [info](int slot, uint32_t hero) {
        if (info && slot >= 0 && slot < static_cast<int>(tw::Kro::KroPlayerInfo::kFieldSlotCount))
            info->fieldSlots[slot] = hero;
    };
    if (m_swapTarget == -1) {
        put(m_selectedSlot, m_sentMode == kModeTakeOut ? 0 : m_sentHero);
        changeIcon(m_selectedSlot, m_sentMode == kModeTakeOut ? 0 : m_sentHero, true);
    } else {
        // For a move the dragged hero goes to the target and the hero who stood there to the old
        // slot. If hero 7 goes from slot 2 to slot 4 where hero 9 stands, slot 4 gets 7 and slot 2
        // gets 9. With an empty target the other hero is 0, which clears slot 2.
        put(m_swapTarget, m_sentHero);
        put(m_selectedSlot, m_swapHero);
        changeIcon(m_swapTarget, m_sentHero, true);
        changeIcon(m_selectedSlot, m_swapHero, true);
        // Back to the single-slot state, so the next reply is not taken for a swap.
        m_swapTarget = -1;
    }
    reLoadChars();
}

// Opens the picker for one slot with the owned heroes who meet its grade and are not on the field
// yet. With no such hero it shows a message instead.
void MagneticFieldView::goSelectPlayer(int slot) {
    m_sentHero = 0;
    m_selectedSlot = slot;
    const FormationPoint* point = Formation::getPoint(slot);
    Characters* roster = Characters::getInstance();
    tw::Kro::KroPlayerInfo* info = record();
    if (!point || !roster || !info) return;
    Characters::List candidates;
    roster->fliterItems(candidates, [&](CharacterItem* c) {
        return c && c->isHas() && c->m_grade >= point->m_needGrade && !info->isInRelationShip(c->m_heroId);
    });
    std::vector<uint32_t> ids;
    for (const auto& c : candidates) ids.push_back(c->m_heroId);
    // A hero counts as recommended as soon as one hero standing on the board recommends it. Empty
    // slots and heroes the roster does not return are passed over.
    const int recommended = field::pickerOrder(ids, [&](uint32_t id) {
        for (uint32_t standing : info->fieldSlots)
            if (standing)
                if (CharacterItem* owner = roster->getHasCharacter(standing))
                    if (owner->isRecommendedShip(id)) return true;
        return false;
    });
    GameApp* app = GameApp::getInstance();
    if (ids.empty()) {
        if (app) app->showMessage(kNoCandidates, kToastTenths);
        return;
    }
    std::vector<CCharacterData*> list;
    for (uint32_t id : ids) list.push_back(roster->getCharacter(id));
    CharacterSelectPopBox* picker = CharacterSelectPopBox::create(
        list,
        [this](CCharacterData* chosen) {
            // Closing without a choice sends nothing. A choice becomes a placement without a
            // target, so its reply takes the single-slot path.
            if (chosen) sendFill(kModePlace, m_selectedSlot, chosen->m_heroId, -1, 0, kPickerWait);
        },
        recommended);
    if (picker && app) app->showPopBox(picker, true);
}

// Plays the burst on the core, then opens the slots gained since the level last shown, each after
// its own delay.
void MagneticFieldView::startAddUpgradeEffect() {
    if (Widget* core = Helper::seekWidgetByName(m_root, "Image_flash")) {
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(kLevelUpArmature) + ".csb");
        if (eng::Armature* burst = eng::Armature::create(kLevelUpArmature)) {
            burst->setPosition(
                eng::Vec2(core->getContentSize().width / 2, core->getContentSize().height / 2));
            core->addChild(burst);
            playOnce(burst);
        }
    }
    tw::Kro::KroPlayerInfo* info = record();
    if (!info) return;
    // The old row has to be read before m_shownLevel moves on. Once it has moved, a repeated event
    // compares the level with itself.
    const Formation* old = Formation::getData(m_shownLevel);
    const Formation* now = Formation::getData(info->fieldFormationId);
    m_shownLevel = info->fieldFormationId;
    setText(m_root, "BitmapLabel_297", "Lv" + std::to_string(info->fieldFormationId + 1));
    if (!old || !now) return;
    for (const field::Unlock& u : field::unlocks(old->m_slotCount, now->m_slotCount)) {
        const int slot = u.slot;
        runAction(eng::Sequence::create(eng::DelayTime::create(u.delay),
                                        eng::CallFunc::create([this, slot] { addUpgradeEffect(slot); }),
                                        nullptr));
    }
}

// Opens one slot: a ring coloured by the slot's grade plays first and the frame is put on after
// it.
void MagneticFieldView::addUpgradeEffect(int slot) {
    tw::Kro::KroPlayerInfo* info = record();
    if (info) setText(m_root, "BitmapLabel_297", "Lv" + std::to_string(info->fieldFormationId + 1));
    Widget* image = slotImage(slot);
    const FormationPoint* point = Formation::getPoint(slot);
    if (!image || !point) return;
    const unsigned need = point->m_needGrade;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(kUnlockArmature) + ".csb");
    eng::Armature* ring = eng::Armature::create(kUnlockArmature);
    if (!ring) {
        // With no ring there is no end of an effect to wait for, so the slot is dressed at once.
        dressSlot(image, need);
        return;
    }
    ring->setPosition(eng::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
    if (eng::Bone* bone = ring->getBone(kUnlockRing))
        bone->changeDisplayWithIndex(field::gradeQuality(static_cast<int>(need & 0xFF)), true);
    image->addChild(ring, kUnlockZ);
    // The slot takes its frame once the ring has opened it.
    playOnce(ring, [image, need] { dressSlot(image, need); });
}

// Points the guide at the widget its current step is about. The drag step needs two: the first
// slot as the place to show and a head from the first page as the one to press.
bool MagneticFieldView::doGuideStep(GuideStep* step, bool onlyAsked) {
    UiGuide* guide = UiGuide::get();
    if (!guide || onlyAsked) return false;
    const int type = guide->getStepType(step);
    if (type == kStepCore || type == kStepCoreDetail) {
        if (Widget* core = Helper::seekWidgetByName(m_root, "Image_flash")) guide->showStep(step, core);
    } else if (type == kStepSlotHead) {
        for (int s = 0; s < field::kBoardSlots; ++s)
            if (Widget* image = slotImage(s))
                if (image->getChildByTag(kHeadTag)) {
                    // The first occupied slot is enough; the loop stops so that the step is shown
                    // on one head only.
                    guide->showStep(step, image);
                    break;
                }
    } else if (type == kStepDrag) {
        Widget* first = slotImage(0);
        if (!first) return false;
        guide->showStep(step, first);
        eng::Node* head = nullptr;
        if (m_pages && !m_pages->getPages().empty())
            for (eng::Node* child : m_pages->getPages().at(0)->getChildren())
                if (child->getName() == kBottomHead) {
                    head = child;
                    break;
                }
        // With no hero left in the pages there is nothing to drag, so neither the press target nor
        // the moving finger is set.
        if (!head) return false;
        guide->setStepClickNode(step, head);
        startHint(head, first);
    }
    return false;
}

// Shows a finger that travels from the head to the slot. Any earlier hint is removed first, so
// there is never more than one and its reference is not lost.
void MagneticFieldView::startHint(eng::Node* head, eng::Node* target) {
    removeHint();
    eng::Armature* finger = eng::Armature::create(kHintArmature);  // the guide loads its file
    if (!finger) return;
    const eng::Size size = head->getContentSize();
    // Starts above the middle of the head: at a height of 100 this is 150 over its lower edge, so
    // 50 over the top. Both ends are turned into the view's space, where the finger is a child.
    m_hintFrom = convertToNodeSpace(head->convertToWorldSpace(eng::Vec2()) +
                                    eng::Vec2(size.width / 2, size.height * kHintRise));
    m_hintTo = convertToNodeSpace(target->convertToWorldSpace(
        eng::Vec2(target->getContentSize().width / 2, target->getContentSize().height / 2)));
    m_hint = finger;
    m_hint->retain();
    // Each movement event of the finger restarts the travel, which keeps the path in step with the
    // looping animation. m_hint is set before this because runHint does nothing without it.
    finger->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature*, eng::MovementEventType, const std::string&) { runHint(); });
    finger->getAnimation()->playWithIndex(kHintMovement, -1, 1);
    addChild(finger, kFloatingZ);
    runHint();
}

void MagneticFieldView::runHint() {
    if (!m_hint) return;
    // A run still under way is stopped first; two move actions at once would pull the finger
    // about.
    m_hint->stopAllActions();
    m_hint->setPosition(m_hintFrom);
    m_hint->runAction(eng::Sequence::create(eng::DelayTime::create(kHintHold),
                                            eng::MoveTo::create(kHintTravel, m_hintTo),
                                            eng::DelayTime::create(kHintRest), nullptr));
}

// Harmless to call when no hint is shown. A sent drop, a filled first slot, a new hint and the
// destructor all come through here.
void MagneticFieldView::removeHint() {
    if (!m_hint) return;
    m_hint->stopAllActions();
    m_hint->removeFromParent();
    m_hint->release();
    m_hint = nullptr;
}

void MagneticFieldView::onUpdate(UpdateListenerEvent& event) {
    if (event.type == Ev::EventTypeFieldFillChar) {
        auto* service = static_cast<Ev*>(event.data);
        // An answer without a service object counts as a failure, so the dragged head returns to
        // its place.
        onFillReply(service ? service->result : -1);
    } else if (event.type == Ev::EventTypePlayerInfoNotify) {
        reLoadChars();
    } else if (event.type == kUpdateMagneticField10037) {
        goSelectPlayer(m_selectedSlot);
    } else if (event.type == kUpdateMagneticFieldChange) {
        // A take-out names only the slot and passes hero 0; onFillReply then empties
        // m_selectedSlot.
        sendFill(kModeTakeOut, m_selectedSlot, 0, -1, 0, kPickerWait);
    } else if (event.type == kUpdateMagneticFieldUpgraded) {
        startAddUpgradeEffect();
    } else if (event.type == kUpdateMagneticField10040) {
        reLoad();
        reLoadChars();
    }
}
