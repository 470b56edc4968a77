/*
 * Lists the heroes of one tab, adding one row per updateLoad call instead of all at once. showType
 * fetches the heroes into m_heroes, refreshListView empties the table and restarts m_buildIndex,
 * and updateLoad appends rows and the separator until the index reaches the end. A row's tag is
 * its hero's index, and m_rowHeroes keeps the hero each row was last filled with. Bus events halt
 * the building, refresh rows in place or rebuild the list. A tap on a row opens the summon
 * question, the item source or the hero's own popup, depending on the hero's state.
 */
#include "Classes/hero/CharacterListView.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ItemBase.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/ActionCardUnlock.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/Tools.h"
#include "Classes/hero/CardsShowPopBox.h"
#include "Classes/hero/CharacterJobIntro.h"
#include "Classes/hero/CharacterShowPopBox.h"
#include "Classes/hero/GetCharacterPopBox.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ChangeButton.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/icons/IconRules.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/list/FTableView.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "peopleSceneUI.csb";
const char* const kOwnedRow = "people.csb";
const char* const kLockedRow = "people_noget.csb";
const char* const kSummonRow = "people_get.csb";
// The position here is the tab number. It selects the heroes in Characters::getCharacters and,
// above 0, is also the job whose banner is shown.
const char* const kTabNames[CharacterListView::kTabCount] = {"Button_juese", "Button_job1", "Button_job2",
                                                             "Button_job3", "Button_job4"};
const char* const kCanEquipMark = "publish/equip-kuang/equip-kuang-0-go-jia.png";
const char* const kCannotEquipMark = "publish/equip-kuang/equip-kuang-0-no-jia.png";
const float kWornIconScale = 0.42f;
const float kEmptyMarkScale = 0.7f;
// The time a refreshed row counts as just refreshed, and the delays of the bus reactions.
const float kJustRefreshed = 0.1f;
const float kRebuildDelay = 0.02f;
const float kReattachDelay = 0.05f;
const int kToastTenths = 15;
const uint32_t kHeroMainType = 4;

using eng::ui::Helper;

eng::ui::Widget* child(eng::Node* root, const char* name) {
    return Helper::seekByName<eng::ui::Widget*>(root, name);
}

void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* label = Helper::seekByName<eng::ui::Text*>(root, name)) label->setString(text);
}

void setBitmapText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* label = Helper::seekByName<eng::ui::TextBMFont*>(root, name)) label->setString(text);
}

// Null both when the layout does not load and when its root is not a Widget; init and
// createListItem test for it before use.
eng::ui::Widget* loadTemplate(const char* name) {
    return dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(name));
}

// A one-shot call after `delay` seconds, run on `node`.
void later(eng::Node* node, float delay, const std::function<void()>& call) {
    // The action belongs to the node, so a pending call goes away with it. Calls that capture the
    // scene are therefore run on the scene itself.
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(call), nullptr));
}

}  // namespace

eng::Scene* CharacterListView::createScene() {
    CharacterListView* scene = create();
    if (scene) scene->setName("CharacterListView");
    return scene;
}

CharacterListView* CharacterListView::create() {
    auto* scene = new CharacterListView();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool CharacterListView::init() {
    if (!KroScene::init()) return false;
    // Only this layout and "Panel_16" are required. Without one of them init fails and create
    // returns null; the other widgets looked up below may be missing.
    m_root = loadTemplate(kLayout);
    if (!m_root) return false;
    addChild(m_root);
    m_panel = child(m_root, "Panel_16");
    if (!m_panel) return false;
    // Kept as the fixed base for showBanner, which enlarges the panel on tab 0. Starting from the
    // current size instead would make the panel grow with each visit to that tab.
    m_panelSize = m_panel->getContentSize();
    // Stays hidden as a pattern; updateLoad puts a visible clone of it into the table on each
    // build.
    m_separator = child(m_root, "Image_call");
    if (m_separator) m_separator->setVisible(false);
    MainMenuHosts::attach(MainMenuHosts::HostHeroList, m_root);

    m_table = FTableView::create();
    m_table->setName("FTableView_people");
    m_table->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_table->setSizeType(eng::ui::Widget::SizeType::PERCENT);
    m_table->setSizePercent(eng::Vec2(1, 1));
    m_table->setContentSize(m_panelSize);
    m_table->setBounceEnabled(true);
    m_table->setItemsMargin(m_panelSize.width - 600);
    m_table->setVisible(false);
    m_table->addEventListener(
        [this](eng::Ref* sender, FTableViewEventType e) { onFTableListener(sender, e); });
    m_panel->addChild(m_table.get());
    if (ScrollBar* bar = ScrollBar::create(m_table.get())) bar->setOverMaskTexture("common/zhezhao-2.png");

    auto touch = [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
        onButtonTouchEvent(sender, type);
    };
    for (int tab = 0; tab < kTabCount; ++tab) {
        eng::ui::Widget* w = child(m_root, kTabNames[tab]);
        if (!w) continue;
        // onButtonTouchEvent subtracts the same base to get the tab number back, so the tag must
        // not be changed later.
        w->setTag(kTabTagBase + tab);
        ChangeButton* button = ChangeButton::create(w);
        if (!button) continue;
        w->setUserObject(button);
        button->m_callback = touch;
        m_tabs.push_back(button);
    }
    for (const char* name : {"Button_15", "Button_tujian", "Button_xiangke"})
        if (eng::ui::Widget* w = child(m_root, name)) w->addTouchEventListener(touch);

    // No tab is current yet. If m_tab already held 0, showType(0) would take it for a repeat and
    // return before filling the list.
    m_tab = -1;
    showType(0);
    if (StatisticsService* s = StatisticsService::getInstance()) s->clickView("CharacterListView");
    // Stays scheduled for the scene's whole life; once the rows are built each call returns at its
    // first test.
    schedule([this](float dt) { updateLoad(dt); }, "updateLoad");
    // The scene is the listener's target, and the destructor removes the registration by that same
    // target. Each event type listed here needs its case in onUpdate.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [this](void*, UpdateListenerEvent& e) { onUpdate(e); },
            {kUpdateCharChanged, static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypeForgeChar),
             kUpdateHeroPopClosed, kUpdateHeroDetailClosed, kUpdateHeroDetailClosed2,
             kUpdateBattleLeftHeroList, kUpdateLineUpChanged});
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [guide](NewhandGuide* g) { return guide->getGuideType(g) == kGuideType; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    return true;
}

void CharacterListView::onEnter() {
    KroScene::onEnter();
    GameAppHooks::attachBanner(this);
}

void CharacterListView::onEnterTransitionDidFinish() {
    KroScene::onEnterTransitionDidFinish();
    // doGuideStep declines each step until this is set, so no guide step points at a widget while
    // the scene is still moving in.
    m_entered = true;
}

// Sees only the rows built so far, in table order. Null can therefore mean that the wanted row is
// still to come, not just that there is no such hero.
eng::ui::Widget* CharacterListView::firstBuiltRow(const std::function<bool(CharacterItem*)>& test) const {
    for (eng::ui::Widget* row : m_table->getItems())
        if (CharacterItem* hero = rowHero(row))
            if (test(hero)) return row;
    return nullptr;
}

bool CharacterListView::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !step || !m_entered) return false;
    eng::Node* target = nullptr;
    switch (guide->getStepType(step)) {
        case kStepBack:
            target = child(m_root, "Button_15");
            break;
        case kStepOwnedHero:
            target = firstBuiltRow([](CharacterItem* h) { return h->isHas(); });
            break;
        case kStepHero13:
            target = firstBuiltRow([](CharacterItem* h) { return h->m_heroId == kGuideHeroId; });
            break;
        case kStepSummon:
            target = firstBuiltRow([](CharacterItem* h) { return h->isCanSummon(); });
            break;
        default:
            return false;
    }
    // True is returned even when nothing is shown, for example for a summon step whose row is not
    // built yet, or when flag is set. False is left for steps of other kinds and for calls before
    // the scene has entered.
    if (!flag && target) guide->showStep(step, target);
    return true;
}

CharacterListView::~CharacterListView() {
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepBack, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // Unregistering comes before the dispatch, so no event sent from here on can call into a
        // scene that is being destroyed.
        bus->removeListenerByTarget(this);
        bus->dispatchListener(kUpdateHeroListClosed);
    }
}

void CharacterListView::showType(int tab) {
    if (tab < 0 || tab >= static_cast<int>(m_tabs.size())) return;
    // Done before the test for a repeated tab, so that choosing the current tab again still makes
    // the table visible and touchable without rebuilding it.
    m_table->setVisible(true);
    m_table->setTouchEnabled(true);
    if (tab == m_tab) return;
    for (ChangeButton* b : m_tabs) {
        b->selected(false);
        b->setTouchEnabled(true);
    }
    m_tabs[tab]->selected(true);
    // The current tab's button stays untouchable until another tab is chosen; the loop above gives
    // the previous one its touch back.
    m_tabs[tab]->setTouchEnabled(false);
    m_tab = tab;
    // Without a roster the list is emptied, so that the previous tab's heroes do not appear under
    // the new tab.
    if (Characters* roster = Characters::getInstance())
        roster->getCharacters(m_heroes, tab);
    else
        m_heroes.clear();
    refreshListView();
}

// Works on m_heroes as it stands and does not fetch it again; only showType does that. The table
// is empty on return and fills over the following updateLoad calls.
void CharacterListView::refreshListView() {
    m_ownedTemplate = loadTemplate(kOwnedRow);
    m_lockedTemplate = loadTemplate(kLockedRow);
    m_summonTemplate = loadTemplate(kSummonRow);
    m_table->removeAllItems();
    // Row tags index this vector, so it is emptied together with the rows. Clearing only one would
    // leave tags that lead to the wrong hero.
    m_rowHeroes.clear();
    m_buildIndex = 0;
    m_paused = false;
    ++m_rebuilds;
    showBanner();
    int firstGroup = 0;
    for (const tw::Ref<CharacterItem>& hero : m_heroes)
        if (hero->isHas() || hero->isCanSummon()) ++firstGroup;
    // The separator follows the owned and summonable heroes, which must therefore come first in
    // m_heroes. With 5 of 12 it is placed after the fifth row, and with 12 of 12 the index is -1
    // and there is none. With 0 there is none either, because updateLoad compares the index only
    // after raising it.
    m_separatorIndex = firstGroup == static_cast<int>(m_heroes.size()) ? -1 : firstGroup;
}

void CharacterListView::showBanner() {
    eng::ui::Widget* banner = child(m_root, "Image_job");
    const float bannerHeight = banner ? banner->getContentSize().height : 0;
    if (m_tab == 0) {
        if (banner) banner->setVisible(false);
        // Tab 0 has no job to describe, so the panel takes over the banner's height: a panel of
        // 600 and a banner of 150 give 750.
        m_panel->setContentSize(eng::Size(m_panelSize.width, m_panelSize.height + bannerHeight));
        return;
    }
    if (banner) banner->setVisible(true);
    m_panel->setContentSize(m_panelSize);
    if (auto* name = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_jobname"))
        name->loadTexture(std::string("tanchuang/") + HeroGrowth::jobPicture(m_tab));
    setText(m_root, "Label_jieshi", HeroGrowth::jobMotto(m_tab));
    const int* pictures = HeroGrowth::jobPictures(m_tab);
    const char* const names[] = {"Image_xiaotu1", "Image_xiaotu2", "Image_xiaotu3", "Image_datu"};
    for (int i = 0; i < 4; ++i)
        if (auto* image = Helper::seekByName<eng::ui::ImageView*>(m_root, names[i]))
            image->loadTexture(HeroGrowth::numberText("touxiang/job-%lld.png", pictures[i]));
}

void CharacterListView::updateLoad(float) {
    // Three states stop the building: a pause, an index of -1 set when the characters changed, and
    // the end of the list. refreshListView ends all three by setting the index to 0 and clearing
    // the pause.
    if (m_paused || m_buildIndex < 0 || m_buildIndex >= static_cast<int>(m_heroes.size())) return;
    addListItem(m_buildIndex);
    // Moves on even when addListItem made no row, so one hero without a usable template does not
    // stall the rest.
    ++m_buildIndex;
    // Compared after the increment: with a separator index of 5 the clone goes in right after the
    // row of hero 4.
    if (m_buildIndex == m_separatorIndex && m_separator) {
        eng::ui::Widget* copy = m_separator->clone();
        copy->setVisible(true);
        copy->setTag(kSeparatorTag);
        m_table->pushBackCustomItem(copy);
    }
}

bool CharacterListView::addListItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_heroes.size())) return false;
    eng::ui::Widget* row = createListItem(m_heroes[index].Get());
    if (!row) return false;
    // The tag is the hero's index, not the row's place in the table. The two differ after the
    // separator: if it follows five rows, hero 5 is table item 6.
    row->setTag(index);
    // Also closes gaps left by rows that could not be made. If hero 3 got none, adding hero 4
    // grows the vector from 3 to 5 and leaves entry 3 null.
    if (m_rowHeroes.size() <= static_cast<size_t>(index)) m_rowHeroes.resize(index + 1);
    m_rowHeroes[index] = m_heroes[index];
    m_table->pushBackCustomItem(row);
    return true;
}

eng::ui::Widget* CharacterListView::createListItem(CharacterItem* hero) {
    if (!hero) return nullptr;
    const HeroGrowth::State state = HeroGrowth::of(*hero);
    // The template is fixed when the row is made; a later refresh in place fills the same widgets
    // and cannot turn a locked row into an owned one.
    eng::ui::Widget* model = state.row == HeroGrowth::RowKind::Owned        ? m_ownedTemplate.get()
                             : state.row == HeroGrowth::RowKind::Summonable ? m_summonTemplate.get()
                                                                            : m_lockedTemplate.get();
    if (!model) return nullptr;
    eng::ui::Widget* copy = model->clone();
    copy->setTouchEnabled(false);
    eng::ui::Widget* row = eng::ui::Widget::create();
    row->setContentSize(copy->getContentSize());
    row->setAnchorPoint(eng::Vec2(0, 0));
    TouchWiget* bounce = TouchWiget::create(copy);
    // The nesting is row, bounce, copy. setDataForItem finds the copy again as the first child of
    // the first child, so a widget put in front of either would break the refresh.
    bounce->addChild(copy);
    bounce->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Anchor and position are both the middle, so scaling the bounce widget keeps the card
    // centred: a card of 400 by 100 puts it at (200, 50).
    bounce->setPosition(eng::Vec2(copy->getContentSize().width / 2, copy->getContentSize().height / 2));
    row->addChild(bounce);
    row->setTouchEnabled(false);

    if (eng::ui::Widget* holder = child(copy, "Image_touxiang")) {
        RoleIconLayer* icon = RoleIconLayer::create(hero);
        if (icon) {
            icon->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            icon->showLevel(false);
            holder->addChild(icon, 0, kIconTag);
        }
    }
    // Must follow the icon's attachment: fillRow finds the icon by kIconTag to grey it for a hero
    // who is not owned, and in the other order it would stay coloured.
    fillRow(copy, hero);
    if (state.row == HeroGrowth::RowKind::Locked) {
        if (auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(copy, "ProgressBar_13"))
            bar->setPercent(static_cast<float>(HeroGrowth::listFragmentPercent(state.held, state.needed)));
    }
    return row;
}

// Serves both new rows and refreshes in place, so for owned heroes it sets visibility in both
// directions instead of relying on the template's state.
void CharacterListView::fillRow(eng::ui::Widget* row, CharacterItem* hero) {
    const HeroGrowth::State state = HeroGrowth::of(*hero);
    setText(row, "Label_name", hero->m_name);
    // Levels are stored from 0 and shown from 1: an m_level of 0 reads "Lv1".
    setBitmapText(row, "BitmapLabel_11",
                  HeroGrowth::numberText("Lv%lld", static_cast<long long>(hero->m_level) + 1));
    if (auto* job = Helper::seekByName<eng::ui::ImageView*>(row, "Image_shi"))
        job->loadTexture(HeroGrowth::numberText("touxiang/job-s%lld.png", hero->m_role));
    auto* icon = dynamic_cast<RoleIconLayer*>(
        child(row, "Image_touxiang") ? child(row, "Image_touxiang")->getChildByTag(kIconTag) : nullptr);
    if (state.owned) {
        if (eng::ui::Widget* step = child(row, "Label_pinzhi")) {
            const int grade = hero->getQualityGrade();
            // Grade 0 hides the label, and grade 2 shows "+2".
            step->setVisible(grade >= 1);
            if (grade >= 1) setText(row, "Label_pinzhi", HeroGrowth::numberText("+%lld", grade));
        }
        if (eng::ui::Widget* spot = child(row, "Image_redspot")) spot->setVisible(state.redSpot);
        fillSlotMarks(row, hero);
        return;
    }
    if (icon) icon->setIconGray(true);
    if (eng::ui::Widget* level = child(row, "BitmapLabel_11")) level->setVisible(false);
    // Only the locked row shows the fragment count: 12 held of 30 needed reads "12/30".
    if (state.row == HeroGrowth::RowKind::Locked)
        setBitmapText(
            row, "BitmapLabel_count",
            HeroGrowth::numberText("%lld", state.held) + "/" + HeroGrowth::numberText("%lld", state.needed));
}

void CharacterListView::fillSlotMarks(eng::ui::Widget* row, CharacterItem* hero) {
    const BagItems* bag = BagItems::peekInstance();
    for (int slot = 0; slot < CharacterItem::kSlots; ++slot) {
        eng::ui::Widget* holder = child(row, HeroGrowth::numberText("Image_equip_%lld", slot).c_str());
        if (!holder) continue;
        // Comes before the checks that can skip the slot, so a refresh neither stacks a second
        // mark on the first nor leaves one on a slot that is now empty.
        holder->removeChildByTag(kSlotMarkTag);
        ItemValue* worn = hero->m_wornItems[slot].Get();
        if (!worn) continue;
        eng::Node* mark = nullptr;
        // An entry with a count draws the item's own icon. A count of 0 names an item that is not
        // worn, and the slot gets a mark telling whether it could be.
        if (worn->m_count != 0) {
            mark = KroUI::createItemIcon(worn);
            if (mark) mark->setScale(kWornIconScale);
        } else {
            const uint32_t id = worn->getItemId();
            // Available means lying in the bag or composable from what is there; without a bag it
            // is false.
            const bool available =
                bag && (bag->getItemCountById(id, static_cast<uint32_t>(worn->getItemMainType())) != 0 ||
                        bag->checkEquipCompose(id));
            const auto* equip = dynamic_cast<const EquipItem*>(worn->getItem());
            const IconRules::SlotMark kind = IconRules::emptySlotMark(
                available, equip != nullptr, hero->m_level, equip ? equip->m_levelNeed : 0);
            if (kind != IconRules::SlotMark::NoEquip) {
                mark = eng::Sprite::create(kind == IconRules::SlotMark::CanEquip ? kCanEquipMark
                                                                                 : kCannotEquipMark);
                // If the picture does not load, an empty sprite takes its place, so the slot still
                // has a node whose name tells which mark was chosen.
                if (!mark) mark = eng::Sprite::create();
                mark->setName(kind == IconRules::SlotMark::CanEquip ? kCanEquipMark : kCannotEquipMark);
                mark->setScale(kEmptyMarkScale);
            }
        }
        if (!mark) continue;
        mark->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        holder->addChild(mark, 0, kSlotMarkTag);
    }
}

void CharacterListView::setDataForItem(int index) {
    // Cleared first, so that each early return below leaves it false and the next
    // kUpdateHeroPopClosed rebuilds the list instead of refreshing it.
    m_rowJustRefreshed = false;
    eng::ui::Widget* row = m_table->getItem(index);
    CharacterItem* shown = rowHero(row);
    // The argument is a place in the table, while both hero vectors go by the row's tag; mixing
    // them up would hit the wrong hero after the separator.
    const int heroIndex = row ? row->getTag() : -1;
    if (!shown || heroIndex < 0 || heroIndex >= static_cast<int>(m_heroes.size())) return;
    CharacterItem* hero = m_heroes[heroIndex].Get();
    // A hero owned since its row was built needs the owned template: only a rebuild gives it.
    if (hero->isHas() && !shown->isHas()) return;
    eng::Node* bounce = row->getChildrenCount() ? row->getChildren().at(0) : nullptr;
    eng::ui::Widget* inner = bounce && bounce->getChildrenCount()
                                 ? dynamic_cast<eng::ui::Widget*>(bounce->getChildren().at(0))
                                 : nullptr;
    eng::ui::Widget* holder = inner ? child(inner, "Image_touxiang") : nullptr;
    auto* icon = holder ? dynamic_cast<RoleIconLayer*>(holder->getChildByTag(kIconTag)) : nullptr;
    if (!icon) return;
    m_rowHeroes[heroIndex] = hero;
    icon->updateData(hero);
    icon->showLevel(false);
    fillRow(inner, hero);
    m_rowJustRefreshed = true;
    ++m_inPlaceRefreshes;
    // The mark is short-lived: a kUpdateHeroPopClosed that arrives within this time refreshes the
    // rows in place, and a later one rebuilds the list.
    later(this, kJustRefreshed, [this] { m_rowJustRefreshed = false; });
}

// The one way from a table item to its hero. It gives null for a null item and for a tag outside
// the rows recorded so far, and callers use that to pass over such items.
CharacterItem* CharacterListView::rowHero(eng::ui::Widget* row) const {
    if (!row || row->getTag() < 0 || row->getTag() >= static_cast<int>(m_rowHeroes.size())) return nullptr;
    return m_rowHeroes[row->getTag()].Get();
}

void CharacterListView::updateCharacterData() {
    const int rows = static_cast<int>(m_table->getItems().size());
    for (int i = 0; i < rows; ++i) setDataForItem(i);
}

void CharacterListView::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    if (!w) return;
    const std::string& name = w->getName();
    if (name == "Button_15") {
        GameApp::getInstance()->gobackScene();
    } else if (name == "Button_tujian") {
        std::vector<unsigned> unlocked;
        ActionCardUnlock::getUnLockIds(unlocked);
        if (CardsShowPopBox* box = CardsShowPopBox::create()) {
            box->reLoadWithData(&unlocked, nullptr);
            GameApp::getInstance()->showPopBox(box, true);
        }
    } else if (name == "Button_xiangke") {
        if (CharacterJobIntro* box = CharacterJobIntro::create())
            GameApp::getInstance()->showPopBox(box, true);
    } else {
        // Anything that is not one of the three named buttons is taken for a tab, and the range
        // test drops a sender whose tag was not set in init.
        const int tab = w->getTag() - kTabTagBase;
        if (tab >= 0 && tab < static_cast<int>(m_tabs.size())) showType(tab);
    }
}

void CharacterListView::onFTableListener(eng::Ref*, FTableViewEventType event) {
    if (event != FTableViewEventType::ITEM_TOUCH_ENDED) return;
    eng::ui::Widget* row = m_table->getItem(m_table->getCurSelectedIndex());
    CharacterItem* hero = rowHero(row);
    if (!hero) return;
    UiGuide* guide = UiGuide::get();
    // Being summonable is tested before not being owned, so that a hero who can be summoned gets
    // the question and not the item source.
    if (hero->isCanSummon()) {
        if (guide) guide->doStep(kStepSummon, UiGuide::kFlagAdvance);
        askSummon(hero);
    } else if (!hero->isHas()) {
        openSourceOf(hero);
    } else {
        if (guide) {
            // A tap on an owned hero can answer either guide step, so both are reported, and
            // before the popup opens.
            guide->doStep(kStepOwnedHero, UiGuide::kFlagAdvance);
            guide->doStep(kStepHero13, UiGuide::kFlagAdvance);
        }
        if (CharacterShowPopBox* box = CharacterShowPopBox::create(hero, this))
            GameApp::getInstance()->showPopBox(box, true);
    }
}

void CharacterListView::askSummon(CharacterItem* hero) {
    const CCharacterFragmentData* row = CCharacterFragmentData::getData(hero->m_heroId);
    if (!row) return;
    // No fixed buffer: a long name is never cut inside a character.
    const std::string text = Tools::getFormatString("召唤%s需要花费%u金币，是否召唤?", hero->m_name.c_str(),
                                                    static_cast<unsigned>(row->m_extraValue));
    // The id is copied because the answer comes later, when a rebuild or a change of tab may have
    // dropped the hero from the list.
    const uint32_t heroId = hero->m_heroId;
    MessageTipBox* box =
        MessageTipBox::createQuery(text, [heroId](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            // Only a confirmation sends the request. Its result comes back as EventTypeForgeChar,
            // and onUpdate then shows the hero.
            if (e == MessageTipBox::MessageBoxEventConfirm)
                if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->onReqForgeChar(heroId);
            return true;
        });
    if (box) GameApp::getInstance()->showPopBox(box, true);
}

void CharacterListView::openSourceOf(CharacterItem* hero) {
    // The popup gets a copy: the bag's entry and the table's definition keep their own type.
    tw::Ref<ItemValue> item;
    if (BagItems* bag = BagItems::peekInstance())
        if (ItemValue* entry = bag->getCharFragmentFromBag(hero->m_heroId)) item = entry->clone();
    if (!item) {
        // Without an entry in the bag the item is made from the fragment table; if the table has
        // no row for this hero either, nothing opens.
        const CCharacterFragmentData* row = CCharacterFragmentData::getDataByCharacterId(hero->m_heroId);
        if (!row) return;
        item = ItemValue::createByCharacterFragment(row);
    }
    if (!item || !item->m_item) return;
    item->m_item->m_mainType = static_cast<int32_t>(kHeroMainType);
    if (const auto& show = GameAppHooks::get().views.showItemSource) show(item.Get());
}

void CharacterListView::onUpdate(UpdateListenerEvent& event) {
    switch (event.type) {
        case static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypeForgeChar):
            // The hero is looked up by the id the network handler keeps, not by anything in the
            // event.
            if (KroNetworkHandler* h = KroNetworkHandler::getInstance())
                if (GetCharacterPopBox* box = GetCharacterPopBox::create(h->getForgeHeroId()))
                    GameApp::getInstance()->showPopBox(box, true);
            break;
        case kUpdateCharChanged:
            // Stops adding rows from the old m_heroes. The rows already built stay until
            // refreshListView sets the index back to 0.
            m_buildIndex = -1;
            break;
        case kUpdateHeroPopClosed:
            // When the row was refreshed a moment ago, going over the rows in place is enough and
            // spares emptying the table. Otherwise a full rebuild follows after a short delay.
            if (m_rowJustRefreshed)
                updateCharacterData();
            else
                later(this, kRebuildDelay, [this] { refreshListView(); });
            break;
        case kUpdateHeroDetailClosed:
            // Only the row last tapped is refreshed; this also sets the flag that the case above
            // reads.
            setDataForItem(m_table->getCurSelectedIndex());
            break;
        case kUpdateHeroDetailClosed2:
            later(this, kRebuildDelay, [this] { setPauseRefreshList(false); });
            break;
        case kUpdateBattleLeftHeroList:
            later(this, kReattachDelay, [this] {
                // The parent test matters because the table may never have been taken out, and a
                // node that already has a parent must not be added again.
                if (!m_table->getParent()) m_panel->addChild(m_table.get());
            });
            break;
        case kUpdateLineUpChanged:
            // Taken out without cleanup, so its running actions and schedules survive. m_table
            // still refers to it, and kUpdateBattleLeftHeroList puts the same table back with its
            // rows.
            m_table->removeFromParentAndCleanup(false);
            break;
        default:
            break;
    }
}
