/*
 * Draws the tour map from the record held by the network handler and turns touches on it into
 * server requests. Nothing here changes the tour itself: a touch sends a command, the answer
 * arrives over the update bus in onUpdate, and that either redraws the map through reLoad or opens
 * the matching popup. The stage last asked for is kept in the handler, so the opponent's answer
 * can be matched with the stage that was touched. init must have built the map and the arrow
 * before any update is handled, which is why it registers with the bus last.
 */
#include "Classes/tour/TourView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/tour/TourCardListView.h"
#include "Classes/tour/TourChanceView.h"
#include "Classes/tour/TourEnemyInfoView.h"
#include "Classes/tour/TourRules.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroNetworkServiceEvent;

namespace {
const char* const kRewardTitle = g_strMessages[14];
const char* const kResetQuestion = g_strMessages[26];

// Stage indexes count from 0 while the layout's names count from 1 with two digits: index 0 is
// level_01 and index 29 is level_30.
std::string buttonName(int index) {
    return Tools::getFormatString("level_%02u", static_cast<unsigned>(index + 1));
}
}  // namespace

// Returns null when init fails, after deleting the half-built view. A view that succeeds is
// autoreleased, so the caller has to show or retain it before the pool is drained.
TourView* TourView::create() {
    auto* view = new TourView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Fails when the base popup, either layout or the map list is unavailable; other missing widgets
// are tolerated. The map is a layout of its own, placed in the list as its single item so that the
// list can scroll it.
bool TourView::init() {
    if (!PopBox::init()) return false;
    setName("TourView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_31", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    // Placeholders until a record arrives: reLoad writes the real number of resets and shows the
    // button if there are some left.
    NamedWidgets::setText(m_root, "BitmapLabel_49", "0");
    NamedWidgets::show(m_root, "Button_reset", false);
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_map");
    m_map = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kMapLayout));
    if (!m_list || !m_map) return false;
    m_list->pushBackCustomItem(m_map);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    for (const char* name : {"Button_chance", "Button_help", "Button_shop", "Button_reset"}) {
        if (Widget* button = Helper::seekWidgetByName(m_root, name))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    // One arrow serves all stages. The RefPtr keeps it alive while it has no parent, both before
    // the first redraw and while reLoad moves it between buttons.
    m_arrow = eng::ui::ImageView::create(kArrowImage);
    for (int i = 0; i < TourRules::kStageButtons; ++i)
        NamedWidgets::show(stageButton(i), "Image_luzhang", false);
    setRechargeSystemName("巡回赛系统");
    showBalance();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // The callback captures this view, so the registration must not outlive it; the destructor
        // removes it by the same target.
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {KroNetworkServiceEvent::EventTypeTourInfoNotify,
                          KroNetworkServiceEvent::EventTypeGetTourEnemyInfo,
                          KroNetworkServiceEvent::EventTypeGetTourChanceCardInfo,
                          KroNetworkServiceEvent::EventTypeTourOpenBox, kUpdatePlayerInfo,
                          kUpdateTourChanceClosed, kUpdateBattleLeftUnheard});
    }
    return true;
}

// Also runs when create deletes a view whose init failed, possibly before anything was registered
// or loaded.
TourView::~TourView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kPassedArmatureFile);
}

// Out-of-range indexes give null, including the -1 that current - 1 yields at the first stage, so
// callers must check the result.
Widget* TourView::stageButton(int index) const {
    if (!m_map || index < 0 || index >= TourRules::kStageButtons) return nullptr;
    return Helper::seekWidgetByName(m_map, buttonName(index));
}

// Shows 0 while the handler or the player's data is missing. It runs once from init and again on
// each player info update.
void TourView::showBalance() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* info = handler ? handler->getKroPlayerInfo() : nullptr;
    const int points = info ? info->getCoin(tw::Kro::KroCurrencyTourPoints) : 0;
    NamedWidgets::setText(m_root, "BitmapLabel_59", Tools::getFormatString("%d", points));
}

// The request waits for the opening transition to end. If a record was announced during the
// transition, the map is already drawn from it, and forgetting it to ask again would be wasted
// work.
void TourView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    if (m_recordArrived) return;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) {
        handler->forgetTourInfo();
        handler->SendCommand(new tw::Kro::KroGameServerGetTourInfoCommand(), true, 1.0f);
    }
}

// Redraws the whole map from the handler's record and does nothing without one, so it may be
// called before the first answer. The attenuated argument only reaches the final scroll. The
// method can run many times on the same widgets, so whatever an earlier pass set must be set again
// or undone here.
void TourView::reLoad(bool attenuated) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourInfo* tour = handler ? handler->getTourInfo().Get() : nullptr;
    if (!tour) return;
    NamedWidgets::setText(m_root, "BitmapLabel_49", Tools::getFormatString("%d", tour->resetsLeft));
    if (auto* reset = Helper::seekWidgetByName(m_root, "Button_reset")) {
        // With no resets left the button is hidden as well as dimmed, so the question behind it
        // cannot be opened.
        reset->setVisible(tour->resetsLeft > 0);
        reset->setBright(tour->resetsLeft > 0);
    }
    if (tour->sections.empty()) return;
    const int current = tour->currentSection;
    Widget* currentButton = nullptr;
    const int stages = static_cast<int>(tour->sections.size());
    // The map has a button for the first thirty stages only.
    for (int i = 0; i < stages && i < TourRules::kStageButtons; ++i) {
        auto* button = dynamic_cast<eng::ui::Button*>(stageButton(i));
        if (!button) continue;
        button->setLocalZOrder(i + 100);
        // The tag carries the index to the touch handler: the button level_05 has index 4 and tag
        // 10004, and onButtonTouchEvent subtracts the base to get 4 back.
        button->setTag(TourRules::kStageTagBase + i);
        button->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        NamedWidgets::show(button, "Image_luzhang", false);
        // Undoes the dimming of an earlier redraw; without it a stage that was ahead then and is
        // current now would stay grey.
        button->setBright(true);
        const TourRules::StageLook look =
            TourRules::stageLook(static_cast<uint32_t>(i), static_cast<uint32_t>(current));
        if (look.ahead) {
            // The grey is put on the button's disabled picture, and setBright(false) then makes
            // the button show that picture. Touches still arrive; touchAction decides that they
            // lead nowhere.
            KroUI::setGrayWithNode(button->getRendererDisabled(), true);
            button->setBright(false);
        } else if (!look.picture.empty()) {
            button->loadTextureNormal(look.picture);
        }
        // Stages other than the current one end here with their index as depth, 0 to 29. Only the
        // current stage goes on to receive the arrow.
        if (i != current) {
            button->setLocalZOrder(i);
            continue;
        }
        currentButton = button;
        // The first redraw that finds the current stage has nothing to compare with, so it starts
        // from that stage. passedStep then sees two equal indexes instead of -1.
        if (m_remembered < 0) m_remembered = current;
        // The old hop is stopped before a new one starts; otherwise each redraw would add another
        // endless movement to the arrow. The position is set afresh too, because the hop is
        // relative and may have been interrupted halfway.
        m_arrow->stopAllActions();
        m_arrow->removeFromParent();
        m_arrow->setAnchorPoint(eng::Vec2(0.5f, 0.3f));
        const eng::Size size = button->getContentSize();
        m_arrow->setPosition(eng::Vec2(size.width / 2, size.height));
        button->addChild(m_arrow.get());
        // Ten units up and ten down, 0.2 seconds each way, so every round ends where it began and
        // the arrow does not drift.
        m_arrow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Vec2(0, 10)),
                                  eng::MoveBy::create(0.2f, eng::Vec2(0, -10)), nullptr)));
        // Depth 30 is above the highest index, 29, so neighbouring buttons do not cover the
        // current stage or its arrow.
        button->setLocalZOrder(kCurrentZ);
    }
    // Reached without a button when the current index lies past the record's stages or past the
    // thirty on the map. Effect and scroll are skipped, and the remembered stage stays as it was.
    if (!currentButton) return;
    const TourRules::PassedStep step = TourRules::passedStep(m_remembered, current);
    if (step.animate) {
        // With the current index at 5, the effect goes on index 4, the button level_05. The
        // armature's data has to be loaded before create can find it by name; the destructor
        // unloads it.
        if (Widget* passed = stageButton(current - 1)) {
            eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kPassedArmatureFile);
            if (eng::Armature* effect = eng::Armature::create(kPassedArmature)) {
                const eng::Size size = passed->getContentSize();
                effect->setPosition(eng::Vec2(size.width / 2, size.height / 2));
                passed->addChild(effect);
                effect->getAnimation()->playWithIndex(0);
            }
        }
    }
    // Stored even when no effect could be created, so the same step is not offered again on the
    // next redraw.
    m_remembered = step.remembered;
    const eng::Size size = currentButton->getContentSize();
    // The button's centre goes through world space into the map's own coordinates, so the result
    // holds even if the button is nested inside other widgets of the map.
    const eng::Vec2 centre = m_map->convertToNodeSpace(
        currentButton->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    const float percent =
        TourRules::scrollPercent(centre.x, m_list->getContentSize().width / 2, m_map->getContentSize().width);
    m_list->scrollToPercentHorizontal(percent, 0.1f, attenuated);
}

// One handler for the four fixed buttons and all stages, told apart by widget name. Only a touch
// that ends on the widget counts; a cancelled one does nothing.
void TourView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    GameApp* app = GameApp::getInstance();
    const std::string& name = widget->getName();
    if (name == "Button_chance") {
        if (TourCardListView* list = TourCardListView::create()) app->showPopBox(list, false);
    } else if (name == "Button_help") {
        if (HelpTipPopBox* box = HelpTipPopBox::createForHelp(kHelpKey)) app->showPopBox(box, true);
    } else if (name == "Button_shop") {
        if (PopBox* shop = GameAppScreens::createPopup(GameApp::PopupStore, kShopType))
            app->showPopBox(shop, false);
    } else if (name == "Button_reset") {
        MessageTipBox* box =
            MessageTipBox::createQuery(kResetQuestion, [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                // Only the confirm answer sends the reset. The handler is fetched at that moment,
                // not captured when the question opens. The map itself changes only when an update
                // brings reLoad.
                if (e == MessageTipBox::MessageBoxEventConfirm)
                    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                        handler->SendCommand(new tw::Kro::KroGameServerTourInfoResetCommand(), true, 1.0f);
                return true;
            });
        if (box) app->showPopBox(box, true);
    } else if (name.compare(0, 6, "level_") == 0) {
        // Stage buttons get their listener in reLoad, together with the tag, so the tag is valid
        // whenever this branch runs.
        onStage(widget->getTag() - TourRules::kStageTagBase);
    }
}

// The record is read at the moment of the touch, so a tag from an earlier redraw is checked
// against the present number of stages and the present current stage.
void TourView::onStage(int index) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourInfo* tour = handler ? handler->getTourInfo().Get() : nullptr;
    if (!tour || index < 0 || static_cast<size_t>(index) >= tour->sections.size()) return;
    const uint8_t kind = tour->sections[static_cast<size_t>(index)]->state;
    const TourRules::StageAction action =
        TourRules::touchAction(static_cast<uint32_t>(index), tour->currentSection, kind);
    if (action == TourRules::StageAction::None) return;
    // Remembered before the request goes out, because onUpdate compares it with the current stage
    // when the opponent arrives.
    handler->m_tourStage = static_cast<uint8_t>(index);
    switch (action) {
        case TourRules::StageAction::OpenBox:
            handler->SendCommand(new tw::Kro::KroGameServerTourOpenBoxCommand(static_cast<uint32_t>(index)),
                                 true, 1.0f);
            break;
        case TourRules::StageAction::ChanceCards:
            handler->forgetTourChanceCards();
            handler->SendCommand(
                new tw::Kro::KroGameServerGetTourChanceCardInfoCommand(static_cast<uint32_t>(index), 0), true,
                1.0f);
            break;
        case TourRules::StageAction::Enemy:
            // The previous opponent is dropped first. If the answer brings none, onUpdate finds
            // null and opens no popup, instead of showing the opponent of another stage.
            handler->setOpponent(tw::Ref<tw::Kro::KroPvpPlayerInfo>());
            handler->SendCommand(
                new tw::Kro::KroGameServerGetTourEnemyInfoCommand(static_cast<uint32_t>(index)), true, 1.0f);
            break;
        case TourRules::StageAction::None:
            break;
    }
}

void TourView::onUpdate(UpdateListenerEvent& event) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    GameApp* app = GameApp::getInstance();
    switch (event.type) {
        case KroNetworkServiceEvent::EventTypeTourInfoNotify:
            reLoad(false);
            m_recordArrived = true;
            break;
        case kUpdateBattleLeftUnheard:
            // Back from a battle: the map shows the tour as the battle left it.
            reLoad(false);
            break;
        case KroNetworkServiceEvent::EventTypeGetTourEnemyInfo: {
            const tw::Kro::KroTourInfo* tour = handler ? handler->getTourInfo().Get() : nullptr;
            tw::Kro::KroPvpPlayerInfo* enemy = handler ? handler->getOpponent().Get() : nullptr;
            if (!enemy) return;
            // The tour can move on between request and answer: with stage index 4 asked for and 5
            // now current, the opponent counts as passed. A non-null tour implies a handler, so
            // the handler needs no check of its own.
            const bool passed = tour && handler->m_tourStage < tour->currentSection;
            // A passed stage's opponent is shown beaten.
            if (passed)
                for (const auto& fighter : enemy->team)
                    if (fighter) fighter->hp = 0;
            TourEnemyInfoView* view = TourEnemyInfoView::create();
            if (!view) return;
            view->setMode(TourEnemyInfoView::kTourPveMode, TourEnemyInfoView::kTourFightMode);
            view->setEnemyShowHp(true, !passed);
            app->showPopBox(view, false);
            break;
        }
        case KroNetworkServiceEvent::EventTypeGetTourChanceCardInfo:
            // At most one chance view is open at a time: a further answer refreshes it. The
            // pointer is not owning, so it must be cleared by the closing event below before the
            // view goes away.
            if (m_chance) {
                m_chance->reLoad();
            } else if ((m_chance = TourChanceView::create())) {
                app->showPopBox(m_chance, false);
            }
            break;
        case KroNetworkServiceEvent::EventTypeTourOpenBox: {
            if (!event.data) return;
            auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
            // The static_cast below checks nothing at run time, so the network event's own type
            // has to match first.
            if (net->type != KroNetworkServiceEvent::EventTypeTourOpenBox) return;
            auto* box = static_cast<tw::Kro::KroTourOpenBoxEvent*>(net);
            std::vector<tw::Kro::KroMailAttachment> rewards = box->rewards;
            AwardItemsMessagePopBox* popup = AwardItemsMessagePopBox::create(kRewardTitle, rewards);
            if (!popup) return;
            // Only the values 1 and 2 have a double effect; with others the rewards appear
            // plainly.
            if (box->boxTail == 1 || box->boxTail == 2) popup->showDoubleEffect(box->boxTail);
            app->showPopBox(popup, true);
            break;
        }
        case kUpdatePlayerInfo:
            showBalance();
            break;
        case kUpdateTourChanceClosed:
            m_chance = nullptr;
            break;
        default:
            break;
    }
}
