/*
 * The guild adventure's map scene: one page per chapter, stage buttons that open a fight pop-up,
 * and a countdown that leaves the scene when it runs out. All chapter data come from
 * KroGuildPveInfoNotify: onUpdate stores them, reload adds pages and builds one chapter at once,
 * and the timer in updateLoading builds the waiting ones. onSelectChapter keeps the title, the
 * side arrows and m_selected in step with the page shown. Touches pass through onButton, which
 * picks the action by widget name.
 */
#include "Classes/guild/GuildInstanceView.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/campaign/InstanceChapter.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/ChapterData.h"
#include "Classes/guild/GuildAuctionInfoView.h"
#include "Classes/guild/GuildChapterRankings.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "framework/core/Time.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/PageView.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

// The battle kind of a guild adventure fight.
constexpr uint32_t kGuildBattle = 2;
// Open stages get their index k as z-order, so 20 puts the marked button and its marker on top as
// long as a chapter has no more than 20 stages.
constexpr int kMarkedZ = 20;
constexpr float kBob = 10;
constexpr float kBobTime = 0.2f;

// The stage index a stage button carries.
class StageIndex : public eng::Ref {
  public:
    static StageIndex* create(int index) {
        auto* s = new StageIndex();
        s->index = index;
        s->autorelease();
        return s;
    }
    int index = 0;
};

// Layout names go up in threes: stages 0, 1 and 2 are level_01, level_04 and level_07.
std::string stageButton(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "level_%02d", 3 * k + 1);
    return name;
}

eng::Node* makeArmature(const char* name) {
    eng::Armature* a = eng::Armature::create(name);
    // An empty node takes the place of an armature that cannot be made, so the marker lists hold
    // no null and keep their indexes.
    return a ? static_cast<eng::Node*>(a) : eng::Node::create();
}

void playLoop(eng::Node* node) {
    // The cast skips the plain nodes that makeArmature may return.
    if (auto* a = dynamic_cast<eng::Armature*>(node))
        if (a->getAnimation()) a->getAnimation()->playWithIndex(0, -1, 1);
}

}  // namespace

GuildInstanceView* GuildInstanceView::create() {
    auto* view = new GuildInstanceView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildInstanceView::init() {
    if (!KroScene::init()) return false;
    setName("GuildInstanceView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_pages = dynamic_cast<eng::ui::PageView*>(CityWidgets::seek(m_root, "PageView_3"));
    if (!m_pages) return false;
    // Wires a widget to onButton on release only, so a touch dragged away does not count. A widget
    // missing from the layout is ignored.
    auto bind = [this](eng::ui::Widget* w) {
        if (!w) return;
        w->addTouchEventListener([this, w](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(w);
        });
    };
    for (const char* name : {"Button_zhanli", "Button_rank", "Button_quanfu", "Button_1", "Button_?"})
        bind(CityWidgets::seek(m_root, name));
    // The armature file has to be registered before an armature can be created by name from it.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArrowArmatureFile);
    for (const char* name : {"mapselect_left", "mapselect_right"}) {
        eng::ui::Widget* arrow = CityWidgets::seek(m_root, name);
        if (!arrow) continue;
        // Both arrows start hidden; onSelectChapter shows them once there are pages to move
        // between.
        arrow->setVisible(false);
        bind(arrow);
        if (eng::Armature* a = eng::Armature::create("ui_mapselect-jiantou")) {
            a->setPosition(eng::Vec2(arrow->getContentSize().width / 2, arrow->getContentSize().height / 2));
            // One animation serves both sides, mirrored for the left.
            if (std::string(name) == "mapselect_left") a->setScaleX(-1);
            playLoop(a);
            arrow->addChild(a);
        }
    }
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kFightArmatureFile);
    // Each chapter index below kChapterMarkers gets its own arrow and fight marker, made once
    // here. The two lists own them, so reloadChapter can take them off one button and put them on
    // another.
    for (int i = 0; i < GuildRules::kChapterMarkers; ++i) {
        eng::Sprite* arrow = eng::Sprite::create(kMarkerImage);
        m_arrows.push_back(arrow ? static_cast<eng::Node*>(arrow) : eng::Node::create());
        m_fights.push_back(makeArmature("ui_map_fight"));
        m_arrows.back()->setName(kArrowName);
        m_fights.back()->setName(kFightName);
    }
    if (eng::ui::Widget* title = CityWidgets::seek(m_root, "title")) title->setVisible(false);
    m_pages->addEventListener([this](eng::Ref*, eng::ui::PageView::EventType) {
        const int page = static_cast<int>(m_pages->getCurrentPageIndex());
        // A page that is already m_selected came from onSelectChapter itself. Only a swipe gets
        // past this test, and it needs no scroll, as the view has already moved.
        if (page != m_selected) onSelectChapter(page, false);
    });
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildPveInfoNotify, kUpdatePlayerInfo});
    }
    // A value of -1 means that no chapter is waiting to be built.
    m_nextToBuild = -1;
    showDkp();
    GameAppHooks::attachBanner(this);
    return true;
}

GuildInstanceView::~GuildInstanceView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    for (const char* file : {kArrowArmatureFile, kFightArmatureFile})
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
}

void GuildInstanceView::onEnterTransitionDidFinish() {
    KroScene::onEnterTransitionDidFinish();
    // The callback can run again when the scene returns to the front; the flag keeps the timer
    // from being scheduled twice.
    if (m_ticking) return;
    m_ticking = true;
    schedule([this](float dt) { updateLoading(dt); }, kTick, "guild_loading");
}

void GuildInstanceView::showDkp() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // Without a handler or a player record the balance shows 0.
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    CityWidgets::setNumber(m_root, "BitmapLabel_dpk",
                           record ? record->getCoin(tw::Kro::KroCurrencyGuildPoints) : 0);
}

// Brings the pages in line with m_chapters after each notification. The chapter chosen by the plan
// is built at once, so the player sees it without waiting, and the rest are left to the timer.
void GuildInstanceView::reload() {
    CityWidgets::setNumber(m_root, "Label_fight_count", m_attempts);
    const int n = static_cast<int>(m_chapters.size());
    // Pages are only ever added. Existing ones keep their maps, which reloadChapter then updates
    // in place.
    while (n > 0 && static_cast<int>(m_pages->getPages().size()) < n) {
        eng::ui::Layout* page = eng::ui::Layout::create();
        page->setContentSize(m_pages->getContentSize());
        page->setTouchEnabled(false);
        m_pages->addPage(page);
    }
    // The plan compares the new count with the old one, so m_known may be raised only after this
    // call and the test below it.
    const GuildRules::ChapterPlan plan = GuildRules::chapterPlan(n, m_known, m_selected);
    if (n != m_known) m_nextToBuild = plan.nextToBuild;
    if (m_known < n) m_known = n;
    reloadChapter(plan.buildNow);
    onSelectChapter(plan.select, true);
}

// Can be called again for the same chapter: the map is loaded once and found later by its tag,
// while the buttons and markers are set anew from the chapter's progress. An index without a
// chapter or page is ignored.
void GuildInstanceView::reloadChapter(int index) {
    if (index < 0 || index >= static_cast<int>(m_chapters.size())) return;
    const tw::Kro::KroGuildChapter& chapter = *m_chapters[index];
    if (index >= static_cast<int>(m_pages->getPages().size())) return;
    eng::ui::Widget* page = m_pages->getPages().at(index);
    auto* map = dynamic_cast<eng::ui::Widget*>(page->getChildByTag(kChapterTag));
    if (!map) {
        char layout[32];
        // Chapter ids count from zero: id 0 loads chapter_01.csb.
        std::snprintf(layout, sizeof layout, "chapter_%02u.csb", chapter.chapterId + 1);
        map = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(layout));
        if (!map) return;
        map->setTouchEnabled(false);
        map->setTag(kChapterTag);
        page->addChild(map, 10);
    }
    // Pages past the markers' count go without one.
    eng::Node* arrow = GuildRules::chapterHasMarker(index) ? m_arrows[index].get() : nullptr;
    eng::Node* fight = GuildRules::chapterHasMarker(index) ? m_fights[index].get() : nullptr;
    for (eng::Node* marker : {arrow, fight})
        if (marker) {
            // A marker may still hang on the button of an earlier stage. It must leave that parent
            // before it can be added to another, and its old bobbing must stop or a second one
            // would run on top of it.
            marker->stopAllActions();
            marker->removeFromParent();
        }
    for (int k = 0; k < kStages; ++k) {
        auto* button = dynamic_cast<eng::ui::Button*>(CityWidgets::seek(map, stageButton(k)));
        if (!button) continue;
        button->setUserObject(StageIndex::create(k));
        for (const char* star : {"star01", "star02", "star03"})
            if (eng::ui::Widget* s = CityWidgets::seek(button, star)) s->setVisible(false);
        button->setTouchEnabled(false);
        // Progress is the index of the current stage. With progress 3, stages 0 to 2 are open,
        // stage 3 is open and marked, and stage 4 onwards is grey and takes no touches.
        if (k > static_cast<int>(chapter.progress)) {
            button->setBright(false);
            KroUI::setGrayWithNode(button, true);
            continue;
        }
        button->addTouchEventListener([this, button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(button);
        });
        // This also lowers a button that was raised to kMarkedZ while it was the current stage.
        button->setLocalZOrder(k);
        button->setBright(true);
        button->setTouchEnabled(true);
        if (k != static_cast<int>(chapter.progress)) continue;
        // State 1 shows the fight animation on the current stage; any other state shows the
        // bobbing arrow.
        eng::Node* marker = chapter.state == 1 ? fight : arrow;
        if (!marker) continue;
        marker->setPosition(eng::Vec2(button->getContentSize().width / 2, button->getContentSize().height));
        button->setLocalZOrder(kMarkedZ);
        button->addChild(marker);
        if (chapter.state == 1) {
            playLoop(marker);
        } else {
            // Up 10 and down 10, each in 0.2 seconds: the moves cancel out, so the arrow does not
            // drift however long it repeats.
            marker->runAction(eng::RepeatForever::create(
                eng::Sequence::createWithTwoActions(eng::MoveBy::create(kBobTime, eng::Vec2(0, kBob)),
                                                    eng::MoveBy::create(kBobTime, eng::Vec2(0, -kBob)))));
        }
    }
}

void GuildInstanceView::onSelectChapter(int index, bool scroll) {
    const int pages = static_cast<int>(m_pages->getPages().size());
    if (index < 0 || index >= pages) return;
    if (auto* title = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(m_root, "title"))) {
        char path[48];
        std::snprintf(path, sizeof path, "chapter/title_pve%02d.png", index + 1);
        title->setVisible(true);
        title->loadTexture(path);
    }
    // Set before scrolling, so that the page listener finds the target page already selected and
    // does not select it again.
    m_selected = index;
    if (scroll) m_pages->scrollToPage(index);
    if (eng::ui::Widget* right = CityWidgets::seek(m_root, "mapselect_right"))
        right->setVisible(pages >= 2 && index != pages - 1);
    if (eng::ui::Widget* left = CityWidgets::seek(m_root, "mapselect_left"))
        left->setVisible(pages >= 2 && index >= 1);
}

void GuildInstanceView::onSelectSection(int section) {
    const int current = static_cast<int>(m_pages->getCurrentPageIndex());
    if (current < 0 || current >= static_cast<int>(m_chapters.size())) return;
    const tw::Kro::KroGuildChapter& chapter = *m_chapters[current];
    const bool reached = section == static_cast<int>(chapter.progress);
    // Only the current stage is refused while the chapter's state is not 0; stages already passed
    // can still be opened.
    if (chapter.state != 0 && reached) {
        CityWidgets::toast(kUnderAttack);
        return;
    }
    ChapterData* row = ChapterData::getChapter(static_cast<int>(chapter.chapterId));
    if (!row) return;
    const RowList<CChapterSection>& stages = row->m_sections[ChapterData::GuildList];
    if (section < 0 || section >= static_cast<int>(stages.size())) return;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->m_battleKind = kGuildBattle;
    ChapterSectionItem* item = ChapterSectionItem::create(stages[section].Get());
    if (!item) return;
    // Guild stages keep no star record, in line with the star images hidden on the map buttons.
    item->m_stars = ChapterSectionItem::kStarsNotTracked;
    item->m_passed = 0;
    SectionView* popup = SectionView::create(item, false);
    if (!popup) return;
    popup->showGuildPve(m_attempts, m_attemptPrice, reached);
    if (GameApp* app = GameApp::peekInstance()) app->showPopBox(this, popup, false);
}

void GuildInstanceView::updateLoading(float) {
    // One chapter per tick, counting down, which spreads the loading of layouts over time: from 2
    // it builds 2, 1 and 0, then rests at -1.
    if (m_nextToBuild >= 0) reloadChapter(m_nextToBuild--);
    // Zero is the state before a notification has given a time, so the scene is not left by
    // mistake.
    if (m_closingMs <= 0) return;
    if (GuildRules::countDown(m_closingMs, m_closingLast, tw::GetCurrentTimeMillis())) {
        // Leaving the scene ends the tick here, before the label is written.
        if (GameApp* app = GameApp::peekInstance()) app->gobackScene();
        return;
    }
    CityWidgets::setText(m_root, "Label_time_down", GuildRules::adventureTimeText(m_closingMs));
}

void GuildInstanceView::onButton(eng::ui::Widget* sender) {
    if (!sender) return;
    const std::string& name = sender->getName();
    GameApp* app = GameApp::peekInstance();
    if (name == "Button_1") {
        if (app) app->gobackScene();
    } else if (name == "mapselect_left") {
        if (m_selected >= 1) onSelectChapter(m_selected - 1, true);
    } else if (name == "mapselect_right") {
        if (m_selected < static_cast<int>(m_pages->getPages().size()) - 1)
            onSelectChapter(m_selected + 1, true);
    } else if (name.compare(0, 6, "level_") == 0) {
        // The index comes from the object attached in reloadChapter, not from the name, whose
        // number is 3k + 1.
        if (auto* stage = dynamic_cast<StageIndex*>(sender->getUserObject())) onSelectSection(stage->index);
    } else if (name == "Button_zhanli") {
        if (GuildAuctionInfoView* auction = GuildAuctionInfoView::create())
            if (app) app->showPopBox(this, auction, false);
    } else if (name == "Button_rank" || name == "Button_quanfu") {
        // Before the first notification there are no chapters, and the ranking buttons then do
        // nothing.
        if (m_selected < 0 || m_selected >= static_cast<int>(m_chapters.size())) return;
        const uint32_t chapter = m_chapters[m_selected]->chapterId;
        if (name == "Button_rank")
            CityWidgets::show(GuildChapterHurtTopListView::create(GuildChapterHurtTopListView::KindChapter,
                                                                  static_cast<int>(chapter), 0),
                              true);
        else
            CityWidgets::show(GuildChapterTopListView::create(chapter), true);
    } else if (name == "Button_?") {
        CityWidgets::show(HelpTipPopBox::createForHelp(kHelpKey), true);
    }
}

void GuildInstanceView::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* notify = serviceEventAs<tw::Kro::KroGuildPveInfoNotify>(event)) {
        m_attempts = notify->fightCount;
        m_closingMs = static_cast<int64_t>(notify->timeLeftMs);
        // The clock is read as the time left arrives, so the countdown starts from this moment and
        // not from an older reading.
        m_closingLast = tw::GetCurrentTimeMillis();
        m_attemptPrice = notify->fightCost;
        m_chapters = notify->chapters;
        reload();
    } else if (event.type == kUpdatePlayerInfo) {
        // A player update may change the points balance, and nothing else on the map depends on
        // it.
        showDkp();
    }
}
