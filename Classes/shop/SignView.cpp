/*
 * Shows the monthly calendar as a grid and carries out a press on a day. The init step asks the
 * server for the day list, its answer comes back over the update bus, and reload then empties the
 * grid so that update can refill it one cell a frame. Grid items are added in the order of m_days,
 * and one index serves to find both a day's record and its cell. A press keeps that index in
 * m_selected; the claim's answer, the cell's refresh and the reward popup all work on the day
 * found through it.
 */
#include "Classes/shop/SignView.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shop/SignRules.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/popups/ItemTipPopBox.h"
#include "Classes/ui/popups/RewardHeroCards.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {

constexpr const char* kClaimSound = "sound/charStar.mp3";
// The item main type that gets the glow in its cell, and in the reward popup the hero card and the
// change to fragments when the hero is already owned.
constexpr int kHeroType = 4;
constexpr float kTextSize = 25;
constexpr float kRewardTextSize = 30;
constexpr float kRewardIconScale = 0.7f;

// The format must hold exactly one %u. Output is cut at 159 bytes plus the terminator, and a
// Chinese character in UTF-8 takes three of them.
std::string format(const char* f, unsigned value) {
    char text[160];
    std::snprintf(text, sizeof text, f, value);
    return text;
}

eng::ui::Text* label(const std::string& text, float size) {
    return eng::ui::Text::create(text, "hk.TTF", size);
}

}  // namespace

SignView* SignView::create() {
    auto* view = new SignView();
    // A failed init deletes the view directly, as nothing else owns it yet. The destructor runs
    // then too, so it has to cope with a view that was only partly built.
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool SignView::init() {
    if (!PopBox::init()) return false;
    setName("SignView");
    // Loaded before any cell exists, because updateItem creates the hero glow by the armature name
    // this file defines. The destructor removes it again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_shuoming", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    // The layout's own day cell is the pattern for the others. It stays in the layout but hidden,
    // and its clones start hidden too, which is why createItem makes each one visible.
    if (Widget* day = Helper::seekWidgetByName(m_root, "Button_background_1_0_1_2")) {
        m_template = day;
        day->setVisible(false);
    }
    m_grid = FTableView::create();
    if (!m_grid) return false;
    m_grid->setName(kGridName);
    m_grid->setSizeType(Widget::SizeType::PERCENT);
    m_grid->setSizePercent(eng::Vec2(1.0f, 1.0f));
    m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_grid->setClippingEnabled(true);
    m_grid->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    if (Widget* panel = Helper::seekWidgetByName(m_root, "Panel_45")) panel->addChild(m_grid.get());
    ScrollBar::create(m_grid.get());
    m_grid->addEventListener([this](eng::Ref* s, FTableViewEventType t) { onFTableTouchEvent(s, t); });
    if (Widget* help = Helper::seekWidgetByName(m_root, "Button_shuoming"))
        help->addTouchEventListener([](eng::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            if (HelpTipPopBox* box = HelpTipPopBox::createForHelp(kHelpKey))
                GameApp::getInstance()->showPopBox(box, true);
        });
    if (Widget* close = Helper::seekWidgetByName(m_root, "Image_guanbi")) registerBtnClose(close);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_dakuang"));
    setRechargeSystemName("签到系统");
    // The bus gets a plain pointer to this view, so the destructor must take it off again.
    // Listening starts before the request below, so that even an immediate answer finds the
    // listener in place.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [](void* target, UpdateListenerEvent& e) { static_cast<SignView*>(target)->onUpdate(e); },
            {Ev::EventTypeGetSignInInfo, Ev::EventTypeSignIn, Ev::EventTypeSignInAward});
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqSignList();
    // Turns on the per-frame update that builds the cells. Until a calendar arrives it returns at
    // once.
    scheduleUpdate();
    return true;
}

SignView::~SignView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
}

// Event data comes untyped. The list answer needs none of it, since the calendar is read from
// PlayerDatas; the award answer is cast only after the service's own type has matched.
void SignView::onUpdate(UpdateListenerEvent& event) {
    auto* service = static_cast<Ev*>(event.data);
    if (event.type == Ev::EventTypeGetSignInInfo) {
        PlayerDatas* player = PlayerDatas::getInstance();
        // Shares the player's calendar object instead of copying it, so a claim applied here
        // changes the player's own day records. With no player the reference is empty and reload
        // leaves the screen as it was.
        m_calendar = player ? player->m_signData : tw::Ref<SignData>();
        reload();
    } else if (event.type == Ev::EventTypeSignInAward && service &&
               service->type == tw::Kro::KroSignInAwardEvent::kOwnType) {
        auto* award = static_cast<tw::Kro::KroSignInAwardEvent*>(service);
        onClaimed(award->dayState, award->dayFlag);
    }
}

// Builds no cells itself. Emptying the grid and setting m_nextCell back to 0 belong together: with
// only one of them done, days would appear twice or be left out.
void SignView::reload() {
    if (!m_calendar) return;
    NamedWidgets::setText(m_root, "BitmapLabel_15", format("%u", m_calendar->m_signDay));
    NamedWidgets::setText(m_root, "Label_month", format("%u", m_calendar->m_signSecond));
    if (m_grid) m_grid->removeAllItems();
    m_nextCell = 0;
}

// Spreads the cloning over frames so that opening the popup does not stall: 30 days take 30
// frames, about half a second at 60 frames a second. The cursor also moves on when createItem
// returns null, so a day that can't be built is not tried again every frame.
void SignView::update(float) {
    if (!m_calendar || !m_grid || m_nextCell >= m_calendar->m_days.size()) return;
    if (Widget* item = createItem(m_calendar->m_days[m_nextCell].Get())) m_grid->pushBackCustomItem(item);
    ++m_nextCell;
}

// Nests three nodes: a plain layout for the grid to place, a touch wrapper tagged kCellTag inside
// it, and the template's clone inside the wrapper. The cellAt method walks the same path back, so
// a change to the nesting must be made in both.
Widget* SignView::createItem(SignOneDayData* day) {
    if (!m_template || !day) return nullptr;
    Widget* cell = m_template->clone();
    cell->setVisible(true);
    const eng::Size size = cell->getContentSize();
    cell->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    TouchWiget* wrapper = TouchWiget::create(cell);
    if (!wrapper) return nullptr;
    wrapper->setName(kDayName);
    wrapper->addChild(cell);
    eng::ui::Layout* item = eng::ui::Layout::create();
    // The item takes the size the cell has on screen. The horizontal scale serves both sides, so
    // the template has to be scaled evenly: at 0.5 a 120 by 140 cell gives a 60 by 70 item.
    item->setContentSize(eng::Size(size.width * cell->getScaleX(), size.height * cell->getScaleX()));
    wrapper->setPosition(eng::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    item->addChild(wrapper, 100, kCellTag);
    updateItem(cell, day);
    // The grid takes the presses.
    cell->setTouchEnabled(false);
    return item;
}

// Runs when a cell is built and again after its day is claimed, so it must be repeatable on the
// same cell. A null cell, as for a day not built yet, is ignored.
void SignView::updateItem(Widget* cell, SignOneDayData* day) {
    if (!cell || !day) return;
    if (day->m_reward) {
        if (Widget* picture = Helper::seekWidgetByName(cell, "Image_tu")) {
            // The icon is named "reward" once it is in place, and that name stops a later refresh
            // from stacking a second icon and another set of glows on top.
            if (!picture->getChildByName("reward")) {
                if (BagItemIconWidget* icon = NamedWidgets::putIcon(picture, day->m_reward.Get(), 2)) {
                    icon->setName("reward");
                    if (day->m_reward->getItemMainType() == kHeroType) {
                        // A hero's picture gets three glows playing at once, each centred:
                        // movement 2 at z 1, then movements 1 and 0 at z 3, above it.
                        const int movements[][2] = {{2, 1}, {1, 3}, {0, 3}};  // movement, z
                        for (const auto& m : movements) {
                            if (eng::Armature* glow = eng::Armature::create(kArmature)) {
                                glow->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
                                glow->getAnimation()->playWithIndex(m[0]);
                                picture->addChild(glow, m[1]);
                            }
                        }
                    }
                }
            }
        }
        NamedWidgets::setText(cell, "BitmapLabel_31_0", format("x%u", day->m_reward->m_count));
    }
    // Each of the four overlays is set on or off every time, so a refresh after a claim also
    // clears what the earlier state had shown.
    const SignRules::Cell c = SignRules::cell(*day);
    NamedWidgets::show(cell, "Image_yinying", c.shade);
    NamedWidgets::show(cell, "Image_15shuangbei", !c.badge.empty());
    NamedWidgets::loadImage(cell, "Image_15shuangbei", c.badge);
    NamedWidgets::show(cell, "Image_normal", c.normal);
    NamedWidgets::show(cell, "Image_vip", c.vip);
}

// Gives null for any index outside the calendar, including the -1 that m_selected holds before the
// first press.
SignOneDayData* SignView::dayAt(long index) const {
    if (!m_calendar || index < 0 || static_cast<size_t>(index) >= m_calendar->m_days.size()) return nullptr;
    return m_calendar->m_days[static_cast<size_t>(index)].Get();
}

// Gives null while the grid has not reached that day. A claim is not lost then: the record is
// already changed, and the cell is later built from it.
Widget* SignView::cellAt(long index) const {
    Widget* item = m_grid ? m_grid->getItem(index) : nullptr;
    eng::Node* wrapper = item ? item->getChildByTag(kCellTag) : nullptr;
    if (!wrapper || wrapper->getChildren().empty()) return nullptr;
    return dynamic_cast<Widget*>(wrapper->getChildren().at(0));
}

void SignView::onFTableTouchEvent(eng::Ref*, FTableViewEventType type) {
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED || !m_grid) return;
    const long index = m_grid->getCurSelectedIndex();
    // Asks the grid first, so a press counts only for a day whose cell is really there.
    SignOneDayData* day = m_grid->getItem(index) ? dayAt(index) : nullptr;
    if (!day) return;
    m_selected = index;
    Characters* roster = Characters::getInstance();
    // Ownership is noted now, before the claim is sent. Looked up after the award, a hero gained
    // by this very claim could already be in the roster and would be shown as fragments.
    m_heroOwned = day->m_reward && day->m_reward->getItemMainType() == kHeroType && roster &&
                  roster->getHasCharacter(day->m_reward->getItemId());
    PlayerDatas* player = PlayerDatas::getInstance();
    GameApp* app = GameApp::getInstance();
    switch (SignRules::press(*day, player ? player->m_vipLevel : 0)) {
        case SignRules::Press::ShowTip:
            if (day->m_reward)
                if (ItemTipPopBox* tip =
                        ItemTipPopBox::create(day->m_reward.Get(), SignRules::tipText(*day).c_str()))
                    app->showPopBox(tip, true);
            break;
        // Only sends the request, by the day's own number and not its grid index. The record and
        // the cell stay unchanged until the answer reaches onClaimed.
        case SignRules::Press::Claim:
            if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                handler->onReqSignInAward(day->m_day);
            break;
        case SignRules::Press::AskVip: {
            // The answer callback captures nothing from this view, so it does not depend on the
            // calendar still being open.
            MessageTipBox* query = MessageTipBox::createQuery(
                SignRules::askVipText(*day), [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                    if (e == MessageTipBox::MessageBoxEventConfirm)
                        GameApp::getInstance()->jumpView(PlayerDatas::ViewVip2, true, false);
                    return true;
                });
            if (query) app->showPopBox(query, true);
            break;
        }
    }
}

// The order matters: the record changes first, the cell is redrawn from it, and then the player
// checks again whether a sign-in is left. Without a valid selection the answer is dropped here.
void SignView::onClaimed(uint32_t state, uint8_t extra) {
    SignOneDayData* day = dayAt(m_selected);
    if (!day) return;
    SignRules::applyClaim(*day, state, extra);
    updateItem(cellAt(m_selected), day);
    if (PlayerDatas* player = PlayerDatas::getInstance()) player->checkCanSign();
    SoundService::getInstance()->playEffect(kClaimSound, false);
    tw::Ref<SignOneDayData> keep(day);
    // The popup asks for its content through createTipContent, which reads m_selected and
    // m_heroOwned at the moment it is called.
    TipMessagePopBox* box = TipMessagePopBox::create(
        "获得奖励", [this](TipMessagePopBox* b, Widget* container) { return createTipContent(b, container); },
        [](TipMessagePopBox*) {});
    if (box) GameApp::getInstance()->showPopBox(box, true);
}

eng::Node* SignView::createTipContent(TipMessagePopBox*, Widget* container) {
    SignOneDayData* day = dayAt(m_selected);
    eng::ui::Layout* layout = eng::ui::Layout::create();
    // With no day or container the popup still gets a node, an empty one, instead of null.
    if (!day || !container) return layout;
    const float w = container->getContentSize().width - 20;
    float y = 5;
    if (day->m_vipDouble) {
        eng::ui::Text* vip = label(format("VIP%u可领取双倍奖励", day->m_vipDouble), kTextSize);
        vip->setAnchorPoint(eng::Vec2(0.5f, 0));
        vip->setPosition(eng::Vec2(w / 2, 5));
        layout->addChild(vip);
        y = 5 + vip->getContentSize().height + 5;
    }
    if (ItemValue* reward = day->m_reward.Get()) {
        if (BagItemIconWidget* icon = BagItemIconWidget::create(reward)) {
            icon->setAnchorPoint(eng::Vec2(0.5f, 0));
            icon->setPosition(eng::Vec2(w / 4, y));
            icon->setScale(kRewardIconScale);
            std::string name = reward->getItem() ? reward->getItem()->m_name : std::string();
            std::string text = name + " x" + std::to_string(reward->m_count);
            if (reward->getItemMainType() == kHeroType && m_heroOwned) {
                // An owned hero comes as its fragments.
                const unsigned heroId = reward->getItemId();
                const CCharacterFragmentData* fragment = CCharacterFragmentData::getDataByCharacterId(heroId);
                const int pieces = CCharacterDataBase::getFragPieceCount(static_cast<int>(heroId));
                // A missing fragment record falls back to the hero's name. The piece count is held
                // at 0 or above before the cast, as -1 would turn into 4294967295; 30 pieces for a
                // reward of 2 give 60.
                text = (fragment ? fragment->m_name : name) + " ×" +
                       std::to_string(static_cast<unsigned>(pieces > 0 ? pieces : 0) * reward->m_count);
            }
            eng::ui::Text* caption = label(text, kRewardTextSize);
            caption->setName("reward_text");
            caption->setAnchorPoint(eng::Vec2(0, 0.5f));
            // The caption is the icon's child, so it shrinks with it: size 30 shows as 21 at scale
            // 0.7. It starts a fifth of the icon's width beyond the right edge.
            caption->setNormalizedPosition(eng::Vec2(1.2f, 0.5f));
            icon->addChild(caption);
            layout->addChild(icon);
            // A whole hero is revealed on its card, above this popup; an owned one turns the
            // icon into its summon stones there.
            if (reward->getItemMainType() == kHeroType)
                if (RewardHeroCards* cards = RewardHeroCards::get())
                    cards->showHeroCard(reward->getItemId(), m_heroOwned, m_heroOwned ? icon : nullptr);
            // Adds the unscaled height, although the icon is drawn at 0.7: one 100 high covers 70
            // and leaves 40 below the next row.
            y += icon->getContentSize().height + 10;
        }
    }
    eng::ui::Text* which = label(format("本月第%u次签到可领取奖励", day->m_day), kTextSize);
    which->setAnchorPoint(eng::Vec2(0.5f, 0));
    which->setPosition(eng::Vec2(w / 2, y));
    layout->addChild(which);
    layout->setContentSize(eng::Size(w, y + which->getContentSize().height + 5));
    return layout;
}
