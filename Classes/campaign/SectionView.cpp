/*
 * Fills the popup of one stage and carries out its buttons. init stores the stage item, loads one
 * of two layouts and fills in enemies, drops and star conditions; the other methods read m_item
 * and its table row unchecked, so they need an init that succeeded. Taps reach onButtonTouchEvent
 * through bind, and SectionRules decides whether a sweep or battle may start. Server replies come
 * back over the event bus to onUpdate, which refreshes the counts. The tries are written into the
 * shared stage item, so other holders of that item see them too.
 */
#include "Classes/campaign/SectionView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/campaign/SectionRules.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/CDestinyCardGroup.h"
#include "Classes/data/CRewardGroup.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Widget;
using tw::Kro::KroPlayerInfo;

constexpr int kToastTenths = 15;
// fillEnemies reads m_enemies at 0 to 3 without a size check, so a battle row needs at least this
// many entries.
constexpr int kEnemySlots = 4;
constexpr int kDropSlots = 5;
constexpr int kStarConditions = 3;
constexpr unsigned kGoldKind = 5;
constexpr unsigned kMultiSweepFeature = PlayerDatas::ViewMopUpMany;
// Only the number behind the slash in the text. The real count comes from the player record, and
// nothing here limits it to 3.
constexpr int kEliteTriesShown = 3;
// The star conditions that show a job badge beside their text, and the one that shows heroes.
constexpr unsigned kPassHeroes = 0;
constexpr int kFightModeGuild = 8;
constexpr int kButtonZ = 999;
// One above kButtonZ. Z order is compared among siblings, so it matters only where the frame and
// the buttons share a parent.
constexpr int kEnemyFrameZ = 1000;

// Accepts a null root and returns null, so lookups can be chained through a widget that may be
// absent, as with the job badge in fillEnemies.
Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// Handles both plain and bitmap font labels. A missing name or another widget type is skipped
// silently, which lets the same call serve both layouts.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
    Widget* w = seek(root, name);
    if (auto* t = dynamic_cast<eng::ui::Text*>(w))
        t->setString(text);
    else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(w))
        b->setString(text);
}

void setShown(eng::Node* root, const std::string& name, bool shown) {
    if (Widget* w = seek(root, name)) w->setVisible(shown);
}

void setTouchable(eng::Node* root, const std::string& name, bool on) {
    if (Widget* w = seek(root, name)) w->setTouchEnabled(on);
}

// The record belongs to the network handler and may be null. Callers fetch it anew for each use
// and don't keep it.
tw::Kro::KroPlayerInfo* record() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroPlayerInfo() : nullptr;
}

}  // namespace

// A view whose init fails is deleted directly, as it has not yet been handed to the autorelease
// pool. Callers must handle null.
SectionView* SectionView::create(ChapterSectionItem* item, bool mainStage) {
    auto* view = new SectionView();
    if (!view->init(item, mainStage)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The bus and guide callbacks capture a bare this, so both are unhooked here; left in place, they
// would run on a destroyed view.
SectionView::~SectionView() {
    if (m_listening) {
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->removeListenerByTarget(this);
    }
    if (UiGuide* guide = UiGuide::get()) {
        // Advancing the close step here rather than in the button handler makes every way of
        // closing the popup count.
        guide->doStep(kStepClose, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
}

// Read from the handler on each call and not stored, so the answer follows the handler's current
// kind. Without a handler the stage counts as normal.
int SectionView::instanceType() const {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getCurrentInstanceKind() : static_cast<int>(KroPlayerInfo::InstanceNormal);
}

// Chapter and section indices count from 0. They address the player record's tables directly and
// get 1 added only for display.
uint32_t SectionView::chapterIndex() const { return m_item->m_section->m_chapterId; }
uint32_t SectionView::sectionIndex() const { return m_item->m_section->m_index; }

bool SectionView::init(ChapterSectionItem* item, bool mainStage) {
    // A stage item without its row (a table reloaded without it) has nothing to show.
    if (!item || !item->m_section || !PopBox::init()) return false;
    // Set before any helper runs, because chapterIndex, sectionIndex and the fill methods go
    // through it.
    m_item = item;
    const CChapterSection& section = *item->m_section;
    // The cast gives null both for a layout that did not load and for a root that is not a widget;
    // either one makes init fail.
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(mainStage ? kLayoutMain : kLayoutPlain));
    if (!m_root) return false;
    addChild(m_root.get());
    MainMenuHosts::attach(MainMenuHosts::HostStagePopup, m_root.get());
    addTouchEventListener(m_root.get(), seek(m_root.get(), "Image_bg"));

    const eng::Size shadow(0, -2);
    KroUI::setTextShadowByName("Label_28", m_root.get(), eng::Color4B(0, 0, 0, 150), shadow, 2);
    KroUI::setTextShadowByName("Label_29", m_root.get(), eng::Color4B(0, 0, 0, 150), shadow, 2);
    KroUI::setTextShadowByName("Label_34", m_root.get(), eng::Color4B(255, 255, 255, 150), shadow, 2);
    KroUI::setTextShadowByName("Label_35", m_root.get(), eng::Color4B(255, 255, 255, 150), shadow, 2);

    // The plain layout has no sweep panel.
    m_sweepFrame = dynamic_cast<Widget*>(eng::ui::Helper::seekNodeByName(m_root.get(), "frame_saodang"));
    setText(m_root.get(), "Label_info", section.m_info);
    // Title pictures count from 1: chapter 0 loads title_pve01.png.
    setTitleImage(Tools::getFormatString("chapter/title_pve%02d.png", section.m_chapterId + 1));
    if (mainStage) setText(m_root.get(), "Label_pass_name", section.m_name);
    setText(m_root.get(), "BitmapLabel_num_tlxh",
            Tools::getFormatString("%d", static_cast<int>(section.m_energy)));
    if (mainStage) {
        if (m_sweepFrame) m_sweepFrame->setVisible(item->m_stars != 0);
        const int type = instanceType();
        setShown(m_root.get(), "Image_remain_count",
                 type == KroPlayerInfo::InstanceElite || type == KroPlayerInfo::InstanceThird);
    }
    StatisticsService::getInstance()->setLastChapterSectionID(section.m_id);
    // Has the last word on the sweep panel's visibility: it also hides the panel for untracked
    // stars and for trial value 1, which the test above lets through.
    updateView();

    if (m_sweepFrame) {
        bind("Button_saodang");
        bind("Button_plsd");
    }
    // These three are bound in both layouts; a name the layout lacks is passed over.
    for (const char* name : {"button_go", "Button_close", "Button_show_card"}) {
        bind(name);
        if (Widget* w = seek(m_root.get(), name)) w->setLocalZOrder(kButtonZ);
    }
    fillEnemies();
    fillDrops();
    // Must come before reloadCount, which for a guild stage shows Panel_62 and Button_62 again
    // through showGuildPve. The button is bound while hidden so that it works once shown.
    if (!mainStage) {
        setShown(m_root.get(), "Panel_62", false);
        setShown(m_root.get(), "Button_62", false);
        bind("Button_62");
    } else {
        fillStarConditions();
    }
    reloadCount();
    setName("SectionView");

    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // Remembers that a listener was added, so the destructor removes one only after this point
        // was reached.
        m_listening = true;
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {tw::Kro::KroNetworkServiceEvent::EventTypePVEMopUp,
                          tw::Kro::KroNetworkServiceEvent::EventTypePveSectionStar,
                          tw::Kro::KroNetworkServiceEvent::EventTypeBuyPveCount, kUpdateBattleLeftSection});
    }
    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool) {
                UiGuide* g = UiGuide::get();
                if (!g || !step) return false;
                switch (g->getStepType(step)) {
                    case kStepClose:
                        g->showStep(step, seek(m_root.get(), "Button_close"));
                        break;
                    case kStepSweep:
                        // updateView turns this button's touch off for a stage without stars, so
                        // the guide step switches it on itself before pointing at it.
                        if (Widget* w = seek(m_root.get(), "Button_saodang")) {
                            w->setVisible(true);
                            w->setTouchEnabled(true);
                            g->showStep(step, w);
                        }
                        break;
                    case kStepGo:
                        g->showStep(step, seek(m_root.get(), "button_go"));
                        break;
                    default:
                        break;
                }
                return false;
            });
    }
    return true;
}

// Searches under the given node, or the whole popup when it is null. All buttons share one handler
// that tells them apart by widget name, so a new button needs a branch in onButtonTouchEvent as
// well as a call here.
void SectionView::bind(const char* name, eng::Node* under) {
    Widget* w = seek(under ? under : m_root.get(), name);
    if (!w) return;
    w->addTouchEventListener(
        [this](eng::Ref* sender, Widget::TouchEventType type) { onButtonTouchEvent(sender, type); });
}

void SectionView::setTitleImage(const std::string& path) {
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(seek(m_root.get(), "Image_45")))
        image->loadTexture(path);
}

// Shows the enemies of the stage's last battle only, one per slot. Each job badge is hidden first
// and comes back only when its fighter could be created, so empty slots show nothing.
void SectionView::fillEnemies() {
    Widget* frame = seek(m_root.get(), "frame_enemy");
    if (!frame) return;
    frame->setLocalZOrder(kEnemyFrameZ);
    const auto& battles = m_item->m_section->m_battles;
    for (int n = 1; n <= kEnemySlots; ++n) {
        Widget* job = seek(m_root.get(), Tools::getFormatString("Image_job%d", n));
        if (job) job->setVisible(false);
        if (battles.empty()) continue;
        // Slot names count from 1 and the array from 0. An id of 0 marks an empty slot and skips
        // the creation.
        const int enemyId = static_cast<int>(battles.back()->m_enemies[n - 1]);
        tw::Ref<CCharacterData> fighter =
            enemyId ? CCharacterData::createEnemyById(enemyId) : tw::Ref<CCharacterData>();
        if (!fighter) continue;
        if (job) job->setVisible(true);
        RoleIconLayer* icon = RoleIconLayer::create(fighter.Get());
        Widget* place = seek(m_root.get(), Tools::getFormatString("img_rolecard_%02d", n));
        if (icon) {
            icon->setScale(0.95f);
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->showTouchTip(true, false);
            // The placeholder's position is copied as it is, which fits only if the placeholder's
            // coordinates are relative to the same frame the icon is added to.
            if (place) icon->setPosition(place->getPosition());
            frame->addChild(icon);
        }
        if (auto* badge = dynamic_cast<eng::ui::ImageView*>(seek(job, "Image_job")))
            badge->loadTexture(
                Tools::getFormatString("touxiang/job-s%d.png", static_cast<int>(fighter->m_role)));
        // Levels are stored from 0: a stored 9 shows as Lv10.
        setText(job, "BitmapLabel_level",
                Tools::getFormatString("Lv%d", static_cast<int>(fighter->m_level + 1)));
    }
}

// Splits the reward group into one gold number and up to five item icons. Gold 200, item A, gold
// 50, item B gives the text 200, A in img_equip01 and B in img_equip02. Without a group the gold
// text is 0 and no icons are added.
void SectionView::fillDrops() {
    Widget* frame = seek(m_root.get(), "frame_prize");
    unsigned gold = 0;
    int slot = 1;
    if (const CRewardGroup* group = CRewardGroup::getRewardGroup(m_item->m_section->m_rewardId)) {
        for (const tw::Ref<CReward>& reward : group->m_rewards) {
            if (reward->m_kind == kGoldKind) {
                // The first gold reward with a count above 0 wins; later ones are neither added up
                // nor given a slot.
                if (gold == 0) gold = reward->m_count;
                continue;
            }
            // Goes on instead of leaving the loop, since a gold reward may still follow the fifth
            // item.
            if (slot > kDropSlots) continue;
            tw::Ref<ItemValue> value = ItemValue::createByType(reward->m_kind, reward->m_id);
            // The slot is used up before the item is checked, so an item that can't be created
            // leaves its place empty and the next ones don't move up.
            const std::string name = Tools::getFormatString("img_equip%02d", slot++);
            Widget* place = seek(frame, name);
            if (!value || !frame) continue;
            BagItemIconWidget* icon = BagItemIconWidget::create(value.Get());
            if (!icon) continue;
            icon->setName(name);
            icon->showTouchTip(true);
            if (place) icon->setPosition(place->getPosition());
            frame->addChild(icon);
        }
    }
    setText(m_root.get(), "BitmapLabel_num_cion", Tools::getFormatString("%u", gold));
}

// Shows one star and one label per pass condition and hides the rest: with two ids, the third pair
// disappears. It moves labels from where they stand and adds badges, so it may run only once per
// popup; a second run would shift the labels again and stack a second badge.
void SectionView::fillStarConditions() {
    const auto& passIds = m_item->m_section->m_passIds;
    Widget* box = seek(m_root.get(), "frame_saodangBg");
    for (int n = 1; n <= kStarConditions; ++n) {
        Widget* star = seek(m_root.get(), Tools::getFormatString("star_0%d", n));
        Widget* label = seek(box, Tools::getFormatString("Label_tiaojian%d", n));
        const bool has = static_cast<size_t>(n) <= passIds.size();
        if (star) star->setVisible(has);
        if (label) label->setVisible(has);
        if (!has || !label) continue;
        setText(box, label->getName(), ChapterData::getPassDesc(passIds[n - 1]));
        const SectionPass* pass = ChapterData::getPassData(passIds[n - 1]);
        if (!pass || !label->getParent()) continue;
        const char* badge = nullptr;
        if (pass->m_type == 3) badge = "zy-2.png";
        if (pass->m_type == 4) badge = "zy-1.png";
        if (pass->m_type == 5) badge = "zy-3.png";
        // Type 0 gets the same indent as the badge types, but no picture is added for it here.
        if (badge || pass->m_type == kPassHeroes) {
            if (badge) {
                auto* image = eng::ui::ImageView::create();
                // PLIST means the name is a frame of a sprite sheet, not a file of its own, so the
                // sheet has to be loaded beforehand.
                image->loadTexture(badge, eng::ui::Widget::TextureResType::PLIST);
                // Placed from the label's old position, so this has to come before the label
                // moves. A label at x 100 puts the badge at 120 and then goes to 150 itself.
                image->setPosition(label->getPosition() + eng::Vec2(20, 0));
                label->getParent()->addChild(image);
            }
            label->setPosition(label->getPosition() + eng::Vec2(50, 0));
        }
    }
}

// Copies the tries from the player record into the stage item, then updates the widgets for the
// current instance kind. If the record is absent or an index lies outside its table, the item
// keeps its previous count.
void SectionView::reloadCount() {
    const int type = instanceType();
    tw::Kro::KroPlayerInfo* info = record();
    const uint32_t chapter = chapterIndex(), position = sectionIndex();
    // The player record's try table is fixed in size; stages beyond it have none.
    if (info && type >= 0 && type < KroPlayerInfo::kInstanceTypeCount &&
        chapter < KroPlayerInfo::kChapterCount && position < KroPlayerInfo::kSectionCount)
        m_item->m_tries = info->sectionTries[type][chapter][position];
    if (type == KroPlayerInfo::InstanceElite) {
        setShown(m_root.get(), "Image_remain_count", true);
        setText(m_root.get(), "BitmapLabel_num_sycs",
                Tools::getFormatString("%d/%d", static_cast<int>(m_item->m_tries), kEliteTriesShown));
        // The refill button appears only at 0 tries. With 2 left, the text reads 2/3 and the
        // button is hidden and untouchable.
        const bool none = m_item->m_tries == 0;
        setShown(m_root.get(), "Button_42", none);
        setTouchable(m_root.get(), "Button_42", none);
        if (none) bind("Button_42");
    } else if (type == KroPlayerInfo::InstanceThird) {
        // Hands the remembered guild values back in, so a refresh redraws the last known state
        // without a new server reply.
        showGuildPve(m_guildFightsLeft, m_guildBuyPrice, m_guildCanFight != 0);
    } else {
        setShown(m_root.get(), "Button_42", false);
        setShown(m_root.get(), "Image_remain_count", false);
    }
    if (m_sweepFrame)
        setText(m_sweepFrame, "BitmapLabel_num_sd", Tools::getFormatString("%u", m_item->m_tries));
}

// Refreshes the sweep panel from the stage item and the bag. The layout without that panel returns
// at once.
void SectionView::updateView() {
    if (!m_sweepFrame) return;
    if (Widget* count = seek(m_root.get(), "BitmapLabel_num_sycs")) {
        // Writes the bare number, while reloadCount writes "2/3" for elite. Both callers run
        // reloadCount later, so the longer form is what stays; in the reverse order it would be
        // lost.
        if (count->isVisible())
            setText(m_root.get(), "BitmapLabel_num_sycs", Tools::getFormatString("%u", m_item->m_tries));
    }
    // kStarsNotTracked is 0xFF and so not 0. Without its own test, a stage that keeps no stars
    // would pass as one with stars.
    const bool stars = m_item->m_stars != 0 && m_item->m_stars != ChapterSectionItem::kStarsNotTracked;
    m_sweepFrame->setVisible(m_item->m_trial != 1 && stars);
    BagItems* bag = BagItems::peekInstance();
    // Without a bag the count is 0, so the label still gets a number.
    const uint32_t tickets = bag ? bag->getItemCountById(kSweepTicketId, tw::Kro::KroPlayerItemTypeItem) : 0;
    setText(m_sweepFrame, "BitmapLabel_num_sdq", Tools::getFormatString("%u", tickets));
    setText(m_sweepFrame, "BitmapLabel_num_sd", Tools::getFormatString("%u", m_item->m_tries));
    setTouchable(m_sweepFrame, "Button_saodang", stars);
    setTouchable(m_sweepFrame, "Button_plsd", stars);
}

// Switches the popup to its guild form: fights left and a buy button in place of the energy cost.
// The three values are kept because reloadCount, go and the purchase question use them later.
void SectionView::showGuildPve(uint32_t fightsLeft, uint32_t buyPrice, bool canFight) {
    setShown(m_root.get(), "button_go", canFight);
    Widget* frame = seek(m_root.get(), "frame_dfzr");
    setShown(frame, "Image_87", false);
    setText(frame, "title_dfzr", m_item->m_section->m_name);
    setShown(frame, "title_dfzr", true);
    m_guildFightsLeft = fightsLeft;
    m_guildBuyPrice = buyPrice;
    m_guildCanFight = canFight;
    setShown(m_root.get(), "Panel_62", true);
    // The panel is only there to be seen; with touch off it does not take taps itself.
    setTouchable(m_root.get(), "Panel_62", false);
    setShown(m_root.get(), "Button_62", true);
    for (const char* name : {"title_tlxh", "BitmapLabel_num_tlxh", "img_tlicon"})
        setShown(m_root.get(), name, false);
    setText(m_root.get(), "BitmapLabel_66", Tools::getFormatString("%u", fightsLeft));
    // Buying is offered only when no fight is left; the button is bound at the same moment.
    setShown(m_root.get(), "Button_goumai", fightsLeft == 0);
    if (fightsLeft == 0) bind("Button_goumai");
}

// Collects the numbers for SectionRules::decideSweep and carries out its answer. A missing player
// counts as 0 energy and a missing ticket as 0 tickets, so neither case can end in a request.
void SectionView::sweep(unsigned wanted) {
    PlayerDatas* player = PlayerDatas::getInstance();
    GameApp* app = GameApp::getInstance();
    BagItems* bag = BagItems::peekInstance();
    ItemValue* ticket = bag ? bag->fliterItem([](ItemValue* v) {
        return v && v->getItemMainType() == 0 && v->getItemSubType() == 1;
    })
                            : nullptr;
    SectionRules::SweepAsk ask;
    ask.wanted = wanted;
    ask.tries = m_item->m_tries;
    ask.tickets = ticket ? ticket->m_count : 0;
    ask.energyCost = m_item->m_section->m_energy;
    ask.energy = player ? player->m_energy : 0;
    // Runs only when at least two sweeps remain after capping by the tries, because the check may
    // show a notice of its own. A single sweep never triggers it.
    ask.multiSweepOpen = [player]() { return player && player->checkViewOpen(kMultiSweepFeature, true); };
    const SectionRules::SweepDecision d = SectionRules::decideSweep(ask);
    switch (d.what) {
        case SectionRules::Sweep::NoTicket: {
            std::string name;
            if (ticket) {
                name = ticket->m_item ? ticket->m_item->m_name : std::string();
            } else {
                // With no ticket in the bag, the name for the message comes from the item table.
                // The loop does not stop at a match, so the last row of sub type 1 gives the name.
                for (const tw::Ref<ItemData>& row : ItemData::getDatas())
                    if (row->m_subType == 1) name = row->m_name;
            }
            app->showMessage(Tools::getFormatString("没有足够的%s", name.c_str()), kToastTenths);
            break;
        }
        case SectionRules::Sweep::BuyEnergy:
            app->queryBuyEnergy();
            break;
        case SectionRules::Sweep::Refill:
            queryRefill();
            break;
        // Nothing to do: the feature check has been asked with true and handles the notice itself.
        case SectionRules::Sweep::FeatureClosed:
            break;
        case SectionRules::Sweep::Send:
            if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepSweep, UiGuide::kFlagAdvance);
            // Sends the capped count, not the wanted one: ten wanted with 3 tries left asks for 3.
            if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                handler->onReqPveMopUp(m_item->m_section->m_kind, chapterIndex(), sectionIndex(), d.count);
            break;
    }
}

// Starts the way into battle, or the purchase that stands before it. Energy is tested first for
// every kind; then a guild stage needs a fight left and an elite stage a try left. Normal stages
// are not held back by their tries.
void SectionView::go() {
    PlayerDatas* player = PlayerDatas::getInstance();
    GameApp* app = GameApp::getInstance();
    SectionRules::GoAsk ask;
    ask.energyCost = m_item->m_section->m_energy;
    ask.energy = player ? player->m_energy : 0;
    ask.instanceType = instanceType();
    ask.tries = m_item->m_tries;
    ask.guildFightsLeft = m_guildFightsLeft;
    switch (SectionRules::decideGo(ask)) {
        case SectionRules::Go::BuyEnergy:
            app->queryBuyEnergy();
            break;
        case SectionRules::Go::BuyGuildFight:
            queryBuy(Tools::getFormatString("您将花费%d钻石购买1次挑战次数，确认购买吗？",
                                            static_cast<int>(m_guildBuyPrice)));
            break;
        case SectionRules::Go::Refill:
            queryRefill();
            break;
        case SectionRules::Go::SelectTeam: {
            if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepGo, UiGuide::kFlagAdvance);
            // Team selection reads the stage from the network handler.
            if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                handler->setCurrentSection(m_item->m_section);
            // Guild stages open team selection in their own fight mode; the other kinds pass 0.
            const int mode = ask.instanceType == KroPlayerInfo::InstanceThird ? kFightModeGuild : 0;
            if (PopBox* box = GameAppScreens::createPopup(GameApp::PopupSelectPlayer, mode))
                app->showPopBox(box, false);
            else
                Tools::LOG("SectionView: no team selection");
            break;
        }
    }
}

// The price sits in a table with the same three indices as the tries. Outside that table the
// question shows 0.
void SectionView::queryRefill() {
    const int type = instanceType();
    tw::Kro::KroPlayerInfo* info = record();
    uint32_t price = 0;
    if (info && type >= 0 && type < KroPlayerInfo::kInstanceTypeCount &&
        chapterIndex() < KroPlayerInfo::kChapterCount && sectionIndex() < KroPlayerInfo::kSectionCount)
        price = info->sectionCounts[type][chapterIndex()][sectionIndex()];
    // The price is only part of the text. The purchase command carries just the kind, chapter and
    // section.
    queryBuy(Tools::getFormatString("您将花费%d钻石补满挑战次数，确认购买吗？", static_cast<int>(price)));
}

// Asks first and sends the purchase only on confirmation. Refills and guild fights use the same
// command, told apart by the instance kind.
void SectionView::queryBuy(const std::string& text) {
    // Taken as values before the question opens, so the callback needs no view and works even if
    // this popup has closed meanwhile. Each must fit 0 to 255, as the casts drop higher bits.
    const uint8_t type = static_cast<uint8_t>(instanceType());
    const uint8_t chapter = static_cast<uint8_t>(chapterIndex());
    const uint8_t position = static_cast<uint8_t>(sectionIndex());
    MessageTipBox* box = MessageTipBox::createQuery(
        text, [type, chapter, position](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm) {
                if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                    handler->SendCommand(new tw::Kro::KroGameServerBuyBattileCount(type, chapter, position),
                                         true, 1.0f);
            }
            return true;
        });
    if (box) GameApp::getInstance()->showPopBox(box, true);
}

void SectionView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    // Acts only when a touch ends on the widget; the begin, move and cancel events of the same
    // touch also arrive here and must not trigger the action.
    if (type != Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    // Holds the view until the handler returns. Closing may drop the last other reference, and
    // both the name and the widget would go with the view.
    eng::RefPtr<SectionView> keep = this;
    if (name == "Button_saodang") {
        sweep(1);
    } else if (name == "Button_plsd") {
        sweep(kSweepMany);
    } else if (name == "button_go") {
        go();
    } else if (name == "Button_close") {
        close(false);
    } else if (name == "Button_42") {
        queryRefill();
    } else if (name == "Button_goumai") {
        queryBuy(Tools::getFormatString("您将花费%d钻石购买1次挑战次数，确认购买吗？",
                                        static_cast<int>(m_guildBuyPrice)));
    } else if (name == "Button_show_card") {
        // Stays empty when the stage has no card group; the hook, if set, is then called with an
        // empty list.
        std::vector<unsigned> ids;
        if (const CDestinyCardGroup* group =
                CDestinyCardGroup::getGroupCardByGroupId(static_cast<int>(m_item->m_section->m_cardGroupId)))
            for (const CSingleDestinyCard& card : group->m_cards) ids.push_back(card.m_cardId);
        if (const auto& show = GameAppHooks::get().views.showActionCards) show(ids);
    } else if (name == "Button_62") {
        // Shown from 1, passed on from 0: chapter 0, section 2 gives "1-3" and the stage name,
        // while the ranking receives 0 and 2.
        const std::string title =
            Tools::getFormatString("%d-%d %s", static_cast<int>(chapterIndex()) + 1,
                                   static_cast<int>(sectionIndex()) + 1, m_item->m_section->m_name.c_str());
        if (const auto& show = GameAppHooks::get().views.showStageDamageRanking)
            show(static_cast<int>(chapterIndex()), static_cast<int>(sectionIndex()), title);
    }
}

// Handles the four event types registered in init. The casts to the network event class are
// unchecked, so a sender of the sweep or purchase type must use that class.
void SectionView::onUpdate(void*, UpdateListenerEvent& event) {
    // close may release the last reference to the view while this method is still running.
    eng::RefPtr<SectionView> keep = this;
    switch (event.type) {
        case tw::Kro::KroNetworkServiceEvent::EventTypePVEMopUp: {
            // Emptied first, so the result popup lists the rounds of this reply only and not those
            // of an earlier sweep.
            m_results.clear();
            auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
            // The event of this type is always the sweep reply.
            if (!net || net->type != tw::Kro::KroNetworkServiceEvent::EventTypePVEMopUp) return;
            auto* reply = static_cast<tw::Kro::KroPVEMopUpEvent*>(net);
            for (const tw::Kro::KroPveMopUpItem& round : reply->rounds)
                m_results.pushBack(SaoDangData::create(round));
            if (SaoDangData::resultsPopup()) {
                if (PopBox* box = SaoDangData::resultsPopup()(m_results))
                    GameApp::getInstance()->showPopBox(box, true);
            }
            break;
        }
        case tw::Kro::KroNetworkServiceEvent::EventTypePveSectionStar:
            // Keep this order: reloadCount puts back the elite count text that updateView
            // shortens.
            updateView();
            reloadCount();
            break;
        case tw::Kro::KroNetworkServiceEvent::EventTypeBuyPveCount: {
            auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
            // The type is compared before the cast; a missing or different event leaves reply
            // null, and only the refresh below runs.
            auto* reply = net && net->type == tw::Kro::KroNetworkServiceEvent::EventTypeBuyPveCount
                              ? static_cast<tw::Kro::KroBuyPveCountEvent*>(net)
                              : nullptr;
            // Guild values come from the reply itself. For other kinds reloadCount reads the
            // player record, which has to be up to date when this event arrives.
            if (instanceType() == KroPlayerInfo::InstanceThird && reply) {
                m_guildFightsLeft = reply->tries;
                m_guildBuyPrice = reply->buyCount;
            }
            reloadCount();
            break;
        }
        case kUpdateBattleLeftSection:
            close(true);
            break;
        default:
            break;
    }
}
