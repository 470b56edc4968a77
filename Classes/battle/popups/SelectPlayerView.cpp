/*
 * Runs the screen on which a team is picked for a battle, with the seating rules left to
 * SeatLineUp. init reads the layout and schedules updateInit, which builds the rest in stages: the
 * hero grid, then the seats, then input and the saved line-up, each stage using what the earlier
 * ones made. After that a change goes to m_lineUp first; refreshSeats then redraws marks, seat
 * icons, armatures and the go button from it, and onCharacterSelectedOver recomputes the power
 * figures. One index stands for the same hero in m_candidates, m_cells and m_lineUp.
 */
#include "Classes/battle/popups/SelectPlayerView.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "framework/core/Log.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/PageView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

// schedule and unschedule must use the same key, or updateInit would go on being called after the
// last stage.
const char* const kScheduleKey = "SelectPlayerView.updateInit";
const char* const kEmptyCard = "selectplayer/0-selectplayer-card1-nocard.png";
// Energy blocks covered by the line's summed getActionSt take the first picture, the further ones
// up to getActionMax the second.
const char* const kBlockPower = "FightScene/0-fightscene-green.png";
const char* const kBlockMax = "FightScene/0-fightscene-gray.png";
// Tags of a hero cell's children and of the hero shown on a seat.
const int kTagIcon = 1;
const int kTagMark = 2;
// Lets refreshSeats find the icon it put on a seat earlier among the seat's other children.
const int kTagSeatHero = 77;
const int kBlinkTag = 31;

// One blink takes two seconds and begins with the fade in, so the widget should stand at opacity 0
// when it starts; blinkSelectedSeat sees to that.
eng::ActionInterval* blinkForever() {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeIn::create(1.0f), eng::FadeOut::create(1.0f), nullptr));
}

}  // namespace

// Returns null when init fails, after deleting the half-built view. A view that succeeds is
// autoreleased, so the caller must add it to a parent or retain it to keep it.
SelectPlayerView* SelectPlayerView::create(const CChapterSection* stage, int mode) {
    auto* view = new SelectPlayerView();
    if (!view->init(stage, mode)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

SelectPlayerView::~SelectPlayerView() {
    // setupSeats loads the armature files, and the counter stands at 2 once it has run. A view
    // that goes away earlier has loaded none and must not unload them.
    if (m_setupStage > 1) {
        eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
        for (const char* file : {kSeatArmatureFile, kGoGlowFile, kSmokeFile, kLockArmatureFile})
            armatures->removeArmatureFileInfo(file);
        CommonUIS::removeCommonCharArmature();
    }
    // The bus and the guide hold callbacks that capture this view, so both registrations have to
    // end before the object does.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    doGuideStep(kGuideStepClose, kGuideFlagDone);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

bool SelectPlayerView::init(const CChapterSection* stage, int mode) {
    if (!PopBox::init()) return false;
    m_startMs = Tools::getCurrentTime();
    m_mode = mode;
    m_stage = stage;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_pageView = Helper::seekByName<eng::ui::PageView*>(m_root, "PageView_45");
    m_prevPage = Helper::seekWidgetByName(m_root, "Button_48");
    m_nextPage = Helper::seekWidgetByName(m_root, "Button_47");
    m_fightLabel = Helper::seekByName<eng::ui::TextBMFont*>(m_root, "BitmapLabel_fight");
    m_energyLabel = Helper::seekByName<eng::ui::TextBMFont*>(m_root, "BitmapLabel_8");
    m_go = Helper::seekWidgetByName(m_root, "Image_go");
    m_pageFlag = Helper::seekWidgetByName(m_root, "Image_page_flag");
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        // A missing seat fails init. Later code relies on this and uses m_seats without testing
        // for null; the same holds for the page view, the go button and the two labels checked
        // below. The page buttons and the page marker are optional and are tested at each use.
        m_seats[k] = Helper::seekWidgetByName(m_root, "Image_char_" + std::to_string(k + 1));
        if (!m_seats[k]) return false;
    }
    if (!m_pageView || !m_go || !m_fightLabel || !m_energyLabel) return false;
    if (Widget* energy = Helper::seekWidgetByName(m_root, "myenergy")) {
        energy->setTouchEnabled(true);
        energy->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    m_pageView->setClippingEnabled(true);
    // Swiping changes the page inside the page view itself; the event passes the new index to
    // onPageTo so that the arrows and markers follow.
    m_pageView->addEventListener([this](eng::Ref*, eng::ui::PageView::EventType) {
        onPageTo(static_cast<int>(m_pageView->getCurrentPageIndex()));
    });
    if (m_pageFlag) m_pageFlag->setVisible(false);
    m_go->setVisible(false);
    m_energyLabel->setString("0");
    m_fightLabel->setString("0");
    m_cardTemplate = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kCardLayout));
    if (PlayerDatas* player = PlayerDatas::getInstance()) {
        // One nonzero id in the saved defence row is enough to clear the flag.
        for (uint32_t id : player->m_lineUps[ModeArenaDefence])
            if (id != 0) m_defenceWasEmpty = false;
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& e) { onUpdate(target, e); },
                         {kCampaignBegin, kGenericBegin, kSeatBought, kUpdatePvpResultConfirmed});
    }
    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool quiet) { return onGuideStep(step, quiet); });
    }
    setName("SelectPlayerView");
    // Building starts with the scheduled calls and not here, so when init returns there is no
    // m_lineUp yet and the grid is empty. Methods that can be reached early test m_lineUp for that
    // reason.
    schedule([this](float dt) { updateInit(dt); }, kScheduleKey);
    tw::Log("SelectPlayerView::init = %lld", static_cast<long long>(Tools::getCurrentTime() - m_startMs));
    return true;
}

// An index out of range gives null, so callers may pass an empty seat's kEmpty straight in.
CharacterItem* SelectPlayerView::candidate(int index) const {
    return index >= 0 && index < static_cast<int>(m_candidates.size())
               ? m_candidates[static_cast<size_t>(index)].Get()
               : nullptr;
}

eng::ui::Widget* SelectPlayerView::cell(int index) const {
    return index >= 0 && index < static_cast<int>(m_cells.size()) ? m_cells[static_cast<size_t>(index)]
                                                                  : nullptr;
}

// Runs one stage per call, in fixed order: the seats need the line-up made in stage 0, and the
// saved heroes of stage 2 need the seats' armatures from stage 1.
void SelectPlayerView::updateInit(float) {
    switch (m_setupStage) {
        case 0:
            setupCandidates();
            break;
        case 1:
            setupSeats();
            break;
        case 2:
            setupInput();
            break;
        default:
            break;
    }
    // The counter rises after the stage's work, so a value of 2 means that stages 0 and 1 are
    // complete. Once it has reached kSetupStages, the following call removes the schedule.
    if (m_setupStage < kSetupStages) {
        ++m_setupStage;
    } else {
        unschedule(kScheduleKey);
    }
}

// Builds the hero list, the line-up rules and the paged grid. The waiting display switched on here
// is switched off at the end of setupInput, so an early exit added to a stage must not stop the
// later stages from running.
void SelectPlayerView::setupCandidates() {
    GameApp* app = GameApp::peekInstance();
    if (app) app->showWaiting(true, 0.0f);
    runAction(eng::Sequence::create(eng::DelayTime::create(kReadySeconds),
                                    eng::CallFunc::create([this] { m_ready = true; }), nullptr));
    Characters::List owned;
    if (Characters* roster = Characters::getInstance()) roster->getHasCharacters(owned, -2);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourInfo* tour = handler && m_mode == ModeTour ? handler->getTourInfo().Get() : nullptr;
    std::vector<uint32_t> ids;
    for (const tw::Ref<CharacterItem>& entry : owned) {
        if (!entry) continue;
        // The view works on copies because it writes to its heroes: the tour hit points here and
        // m_bAssist in onCharacterSelectedOver. The roster's own objects are not the ones written
        // to.
        tw::Ref<CharacterItem> copy = CharacterItem::create();
        copy->clonePro(entry.Get());
        if (tour) {
            // A tour keeps its heroes' hit points from battle to battle.
            for (const tw::Ref<tw::Kro::KroTourCharacter>& t : tour->ownHeroes) {
                if (!t || t->characterId != copy->m_heroId) continue;
                copy->m_maxHp = static_cast<int>(t->maxHp);
                copy->setCurHp(static_cast<int>(t->hp));
            }
        }
        // Both lists grow together and skip the same null entries, which keeps a line-up index
        // valid for m_candidates. Adding to one alone would seat the wrong hero.
        ids.push_back(copy->m_heroId);
        m_candidates.push_back(copy);
    }
    // The rule asks the player data at each call, so a seat bought while the view is open counts
    // as unlocked at once. Without player data each seat is locked.
    m_lineUp.reset(new SeatLineUp(ids, [](int seat) {
        PlayerDatas* player = PlayerDatas::getInstance();
        return !player || player->isCharPlaceLocked(static_cast<unsigned>(seat));
    }));
    if (Widget* none = Helper::seekWidgetByName(m_root, "Label_noplay"))
        none->setVisible(m_candidates.empty());
    Widget* pageTemplate = Helper::seekWidgetByName(m_root, "Panel_46");
    if (!pageTemplate) return;
    pageTemplate->setVisible(false);
    const float w = pageTemplate->getContentSize().width;
    const float h = pageTemplate->getContentSize().height;
    // Four columns share the width less a margin of 10. Were a cell 100 wide and the page 440, the
    // step would be 100 + 30 / 3 = 110, the columns would start at 0, 110, 220 and 330, and the
    // last would end at 430.
    const float stepX = kCellWidth + (w - 4 * kCellWidth - 10) / 3;
    // Dividing by 3 and not by 2 leaves a gap under the last row too. Were a cell 100 high and the
    // page 330, the step would be 110 and the bottom row would end 10 above the page's edge.
    const float stepY = kCellHeight + (h - 3 * kCellHeight) / 3;
    m_pageCount = m_lineUp->pageCount();
    Widget* page = nullptr;
    for (int i = 0; i < m_lineUp->cellCount(); ++i) {
        const int c = i % SeatLineUp::kPageSize;
        // Each twelfth cell opens a new page. Cell 17, for instance, lies on the second page with
        // c = 5, which puts it in column 1 of row 1.
        if (c == 0) {
            page = pageTemplate->clone();
            page->setVisible(true);
            page->setContentSize(eng::Size(w, h));
            page->setTouchEnabled(false);
            m_pageView->addPage(page);
        }
        Widget* cell = createItem(i);
        // Cells are anchored at their top left corner, so y is the cell's upper edge and falls
        // from h as the row number grows.
        cell->setPosition(eng::Vec2((c % 4) * stepX, h - (c / 4) * stepY));
        page->addChild(cell);
        // These are plain pointers; the pages own the cells, so removing a page would leave
        // dangling entries here.
        m_cells.push_back(cell);
    }
    tw::Log("case 0 time=%d", static_cast<int>(Tools::getCurrentTime() - m_startMs));
}

// Makes the cell for one grid position. Past the last candidate it is an empty card with neither
// name, listener nor mark, which fills up the last page: with 14 heroes, cells 14 to 23 are such
// cards.
Widget* SelectPlayerView::createItem(int index) {
    eng::ui::Layout* cell = eng::ui::Layout::create();
    cell->setContentSize(eng::Size(kCellWidth, kCellHeight));
    cell->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
    cell->setTouchEnabled(true);
    // The tag carries the grid index, which is also the candidate's index.
    cell->setTag(index);
    const eng::Vec2 centre(kCellWidth / 2.0f, kCellHeight / 2.0f);
    CharacterItem* hero = candidate(index);
    if (!hero) {
        eng::ui::ImageView* empty = eng::ui::ImageView::create(kEmptyCard);
        empty->setPosition(centre);
        empty->setScale(0.9f);
        cell->addChild(empty);
        return cell;
    }
    cell->setName("character_item");
    cell->addTouchEventListener([this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    if (RoleIconLayer* icon = RoleIconLayer::create(hero)) {
        icon->setPosition(centre);
        // The icon must not take the touch, since the listener sits on the cell around it.
        icon->setTouchEnabled(false);
        icon->setScale(0.9f);
        if (m_mode == ModeTour) icon->showHp(true);
        cell->addChild(icon, 1, kTagIcon);
    }
    if (m_cardTemplate) {
        Widget* mark = m_cardTemplate->clone();
        mark->setName("selected");
        mark->setPosition(centre);
        mark->setScale(0.9f);
        mark->setVisible(false);
        cell->addChild(mark, 2, kTagMark);
    }
    return cell;
}

// Loads the armatures, gives each seat its lock and its appear and disappear figures, and draws
// the team while it is still empty. The saved heroes come in setupInput, so they enter through the
// same path as a hero picked by hand.
void SelectPlayerView::setupSeats() {
    CommonUIS::addCommonCharArmature();
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* file : {kSeatArmatureFile, kGoGlowFile, kSmokeFile, kLockArmatureFile})
        armatures->addArmatureFileInfo(file);
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        m_seatTouch[k] = Helper::seekWidgetByName(m_seats[k], "Image_touch");
        if (m_seatTouch[k]) m_seatTouch[k]->setOpacity(0);
        // Seat 0 gets no lock picture, so m_seatLock[0] is not looked up.
        if (k >= 1) m_seatLock[k] = Helper::seekWidgetByName(m_seats[k], "Image_lock");
        if (m_seatLock[k]) {
            // The lock's own picture gives way to its armature, which also plays the unlock.
            m_seatLock[k]->setOpacity(0);
            // Without this the picture's opacity of 0 would pass to the armature added as its
            // child and hide that as well.
            m_seatLock[k]->setCascadeOpacityEnabled(false);
            if (eng::Armature* lock = eng::Armature::create("ui_xuanren_jiesuo")) {
                const eng::Size size = m_seatLock[k]->getContentSize();
                lock->setName("lock");
                lock->setPosition(eng::Vec2(size.width / 2, size.height / 2));
                // Seats 1, 2 and 3 use movements 0, 1 and 2 of the lock armature. The pause that
                // follows holds the movement at frame 0 until something resumes it.
                lock->getAnimation()->playWithIndex(k - 1);
                lock->getAnimation()->gotoAndPause(0);
                lock->getAnimation()->setMovementEventCallFunc(
                    [](eng::Armature* a, eng::MovementEventType type, const std::string&) {
                        // A lock disappears when its movement has run to the end, not at the
                        // moment the seat is unlocked.
                        if (type == eng::MovementEventType::COMPLETE) a->setVisible(false);
                    });
                m_seatLock[k]->addChild(lock, 10, 10);
                lock->setVisible(m_lineUp && m_lineUp->isLocked(k));
                m_lockArmature[k] = lock;
            }
        }
        if (Widget* shadow = Helper::seekWidgetByName(m_seats[k], "Image_touying")) {
            const eng::Size size = shadow->getContentSize();
            // The addresses of the two members let one loop create both figures. A figure that
            // can't be created is skipped, and the code that plays it tests for null.
            eng::Armature** slots[2] = {&m_appear[k], &m_disappear[k]};
            const char* names[2] = {"appear", "disappear"};
            for (int i = 0; i < 2; ++i) {
                eng::Armature* a = eng::Armature::create("ui_selectplayer");
                if (!a) continue;
                a->setName(names[i]);
                a->setPosition(eng::Vec2(size.width * 0.5f, size.height * 1.4f));
                a->setVisible(false);
                shadow->addChild(a, i == 0 ? 3 : 2);
                *slots[i] = a;
            }
        }
    }
    // The order matters: onClickSelectSeat needs m_seatTouch filled to start the blink, and
    // refreshSeats needs the armature slots.
    onPageTo(0);
    onClickSelectSeat(0);
    refreshSeats();
    tw::Log("case 1 time=%d", static_cast<int>(Tools::getCurrentTime() - m_startMs));
}

// Compares the line-up with m_shownHero and plays only the differences, so a refresh that changes
// nothing restarts no animation.
void SelectPlayerView::updateSeatArmatures() {
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        // Locks are only shown here, not hidden; hiding is left to the movement callback set in
        // setupSeats.
        if (m_lockArmature[k] && m_lineUp->isLocked(k)) m_lockArmature[k]->setVisible(true);
        const int held = m_lineUp->seat(k);
        if (held == m_shownHero[k]) continue;
        // A hero replaced by another leaves without its own disappearing.
        onUpdateSeat(k, held >= 0 ? SeatOccupied : SeatEmpty, held);
    }
}

// Records what a seat shows and plays the matching figure. Both figures are hidden first, so a
// quick change can't leave the one coming and the one going visible together.
void SelectPlayerView::onUpdateSeat(int seat, SeatState state, int hero) {
    if (seat < 0 || seat >= SeatLineUp::kSeats) return;
    const int left = m_shownHero[seat];
    if (m_appear[seat]) m_appear[seat]->setVisible(false);
    if (m_disappear[seat]) m_disappear[seat]->setVisible(false);
    if (state == SeatOccupied && hero >= 0) {
        m_shownHero[seat] = hero;
        if (m_appear[seat]) {
            m_appear[seat]->setVisible(true);
            m_appear[seat]->getAnimation()->play(kAppearMovement);
            // The hero that stood here before is passed along so that its sprite sheet can be
            // dropped.
            updateCharAnimi(m_appear[seat], hero, left);
        }
    } else if (state == SeatEmpty && left >= 0) {
        if (m_disappear[seat]) {
            m_disappear[seat]->setVisible(true);
            m_disappear[seat]->getAnimation()->play(kDisappearMovement);
            // The leaving hero is the one to draw, and -1 says that no sheet is to be dropped,
            // since the figure going away still needs its own.
            updateCharAnimi(m_disappear[seat], left, -1);
        }
        // Cleared after the figure is set up. An already empty seat doesn't come this far, so it
        // plays no second farewell.
        m_shownHero[seat] = -1;
    }
}

// Dresses an armature in a hero's pictures. For an image named "abc" it loads cards/abc.plist and
// puts abc-1.png on the first bone and abc-11.png on the second.
void SelectPlayerView::updateCharAnimi(eng::Armature* armature, int hero, int previous) {
    CharacterItem* shown = candidate(hero);
    if (!armature || !shown) return;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // Names from the tables in a path: a plain base name or nothing.
    auto sheetOf = [](const CharacterItem* h) {
        const std::string& image = h ? h->m_image : std::string();
        return tw::IsPlainBaseName(image.c_str(), static_cast<int>(image.size()))
                   ? "cards/" + image + ".plist"
                   : std::string();
    };
    const CharacterItem* before = candidate(previous);
    if (before && before != shown && !sheetOf(before).empty())
        frames->removeSpriteFramesFromFile(sheetOf(before));
    const std::string sheet = sheetOf(shown);
    // When the name is no plain base name, or the sheet is missing or fails to load, the armature
    // keeps the displays it had.
    if (sheet.empty() || !files->isFileExist(sheet) || !frames->addSpriteFramesWithFile(sheet)) return;
    const std::pair<const char*, const char*> skins[] = {{"ui_image_ch", "-1.png"},
                                                         {"ui_image_ch_11", "-11.png"}};
    for (const auto& skin : skins) {
        eng::Bone* bone = armature->getBone(skin.first);
        if (!bone) continue;
        const std::string frame = shown->m_image + skin.second;
        if (!frames->getSpriteFrameByName(frame)) continue;
        // The armature is reused for one hero after another, so a bone that already has displays
        // gets new frames in them; adding a sprite each time would pile them up.
        if (bone->getDisplayCount() == 0) {
            if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame))
                bone->addDisplay(sprite, 0);
        } else {
            for (int i = 0; i < static_cast<int>(bone->getDisplayCount()); ++i)
                if (auto* sprite = dynamic_cast<eng::Sprite*>(bone->getDisplay(i)))
                    sprite->setSpriteFrame(frame);
        }
        bone->changeDisplayWithIndex(0, true);
    }
}

// Connects the buttons, seats the saved heroes and draws them, and last opens the seats to touch.
void SelectPlayerView::setupInput() {
    auto handler = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (Widget* w : {m_prevPage, m_nextPage, m_go}) {
        if (!w) continue;
        w->setTouchEnabled(true);
        w->addTouchEventListener(handler);
    }
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_44")) registerBtnClose(close);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "bg"));
    // The glow behind the go button (shown while the line can fight) and the smoke beside it.
    if (Widget* glowParent = Helper::seekWidgetByName(m_root, "Image_go_bg")) {
        // The glow starts hidden and at opacity 0; refreshSeats shows it and fades it in. At order
        // -1 it is drawn behind its parent's content.
        if ((m_goGlow = eng::Armature::create(kGoGlow))) {
            const eng::Size size = glowParent->getContentSize();
            m_goGlow->setName(kGoGlow);
            m_goGlow->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
            m_goGlow->setOpacity(0);
            m_goGlow->setScaleX(1.35f);
            m_goGlow->setScaleY(1.2f);
            m_goGlow->setVisible(false);
            glowParent->addChild(m_goGlow, -1);
        }
    }
    if (Widget* yan = Helper::seekWidgetByName(m_root, "Image_yan")) {
        if (eng::Armature* smoke = eng::Armature::create(kSmoke)) {
            const eng::Size size = yan->getContentSize();
            smoke->setName(kSmoke);
            smoke->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
            yan->addChild(smoke);
            smoke->getAnimation()->play(kSmokeMovement);
        }
    }
    // The saved line-up of the stage, else of the battle kind.
    if (PlayerDatas* player = PlayerDatas::getInstance()) {
        const uint32_t* row = nullptr;
        // A campaign without a stage falls through to the table by battle kind, where the range
        // test guards the index. If neither applies, the team starts empty.
        if ((m_mode == ModeCampaign || m_mode == ModeGuildChapter) && m_stage) {
            row = player->m_stageLineUps[lineUpRow()];
        } else if (m_mode >= 0 && m_mode < PlayerDatas::kLineUpRows) {
            row = player->m_lineUps[m_mode];
        }
        if (row) setDefaultSelectedCharacterIDS(row, SeatLineUp::kSeats);
    }
    // The saved heroes are already seated, so one refresh draws them all, and the figures are then
    // summed from the same seats.
    refreshSeats();
    onCharacterSelectedOver();
    // After this delay a first hero brings the go button at once. A saved team that can fight has
    // already set the flag in the refresh above and gets its button through the delayed action
    // there.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.3f),
                                    eng::CallFunc::create([this] { m_goShown = true; }), nullptr));
    // No further hero can be taken when the seats are full or no candidate is left over, so the
    // guide's pick step gets the same flag as after a last pick by hand.
    if (m_lineUp->isFull() || m_lineUp->getCanSelectedChar() == SeatLineUp::kEmpty)
        doGuideStep(kGuideStepPick, kGuideFlagForce);
    // One marker per page beside the template.
    if (m_pageFlag && m_pageFlag->getParent()) {
        const float w = m_pageFlag->getContentSize().width;
        for (int p = 0; p < m_pageCount; ++p) {
            Widget* marker = m_pageFlag->clone();
            marker->setVisible(true);
            // Markers stand side by side from the parent's left edge: for a width of 20 their
            // positions are 10, 30 and 50.
            marker->setPosition(eng::Vec2(0.5f * w + p * w, m_pageFlag->getPosition().y));
            m_pageFlag->getParent()->addChild(marker);
            m_pageMarkers.push_back(marker);
        }
        // setupSeats chose the page before there were markers, so it is applied again to colour
        // them.
        onPageTo(m_page < 0 ? 0 : m_page);
    }
    // Done last, so that no seat touch arrives through this listener before the saved line-up is
    // in place.
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        m_seats[k]->setTouchEnabled(true);
        m_seats[k]->addTouchEventListener(
            [this, k](eng::Ref* s, Widget::TouchEventType t) { onSeatTouch(k, static_cast<Widget*>(s), t); });
    }
    if (GameApp* app = GameApp::peekInstance()) app->showWaiting(false, 0.0f);
    tw::Log("case 2 time=%d", static_cast<int>(Tools::getCurrentTime() - m_startMs));
}

// applySaved reads exactly four entries, so the ids are copied into a full row: a shorter input
// leaves the remaining seats at 0, meaning empty, and a longer one is cut off.
void SelectPlayerView::setDefaultSelectedCharacterIDS(const uint32_t* heroIds, int count) {
    if (!m_lineUp || !heroIds || count <= 0) return;
    uint32_t row[SeatLineUp::kSeats] = {0, 0, 0, 0};
    for (int i = 0; i < count && i < SeatLineUp::kSeats; ++i) row[i] = heroIds[i];
    m_lineUp->applySaved(row, [this](int candidate) { return mayFight(candidate); });
}

int SelectPlayerView::lineUpRow() const {
    // Campaign stages save their line-up in row 0 of the stage table.
    return 0;
}

// Serves both direct calls and the page view's own event. With no pages, page 0 is still accepted
// and both arrows end up hidden.
void SelectPlayerView::onPageTo(int page) {
    if (page < 0 || (m_pageCount > 0 && page >= m_pageCount)) return;
    m_page = page;
    // When the event calls in, the page view is already on this page, so no new scroll starts and
    // the two don't keep calling each other.
    if (m_pageView && m_pageView->getCurrentPageIndex() != page &&
        page < static_cast<int>(m_pageView->getPages().size()))
        m_pageView->scrollToPage(page);
    if (m_prevPage) m_prevPage->setVisible(page >= 1);
    if (m_nextPage) m_nextPage->setVisible(page < m_pageCount - 1);
    for (size_t p = 0; p < m_pageMarkers.size(); ++p)
        m_pageMarkers[p]->setColor(static_cast<int>(p) == page ? eng::Color3B(255, 255, 0)
                                                               : eng::Color3B(255, 255, 255));
}

void SelectPlayerView::showToast(const char* text) {
    if (GameApp* app = GameApp::peekInstance()) app->showMessage(text, static_cast<int>(kToastSeconds));
}

void SelectPlayerView::doGuideStep(int step, int flag) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(step, flag);
}

// The line-up decides whether the seat may be taken. A substitute seat chosen for an empty team
// brings a message, and only a real change touches the blink.
void SelectPlayerView::onClickSelectSeat(int seat) {
    if (!m_lineUp) return;
    switch (m_lineUp->selectSeat(seat)) {
        case SeatLineUp::Select::NeedsHero:
            showToast(kNeedHeroText);
            return;
        case SeatLineUp::Select::Unchanged:
            return;
        case SeatLineUp::Select::Done:
            blinkSelectedSeat();
            return;
    }
}

void SelectPlayerView::blinkSelectedSeat() {
    const int selected = m_lineUp ? m_lineUp->selectedSeat() : -1;
    // refreshSeats calls this after each change; without the test the blink would start over each
    // time though the selection stayed.
    if (selected == m_shownSelected) return;
    m_shownSelected = selected;
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        if (!m_seatTouch[k]) continue;
        m_seatTouch[k]->stopAllActions();
        // The stopped blink may have left the picture half visible, so the opacity goes back to 0
        // for each seat, the new one included.
        m_seatTouch[k]->setOpacity(0);
        if (k == selected) {
            eng::Action* blink = blinkForever();
            blink->setTag(kBlinkTag);
            m_seatTouch[k]->runAction(blink);
        }
    }
}

// Hit points matter only in a tour, where a hero at 0 stays in the grid but can't be seated. Both
// taps and the saved line-up go through this rule.
bool SelectPlayerView::mayFight(int index) const {
    CharacterItem* hero = candidate(index);
    return hero && (m_mode != ModeTour || hero->getCurHp() >= 1);
}

// Seats or unseats one candidate and returns the seat that changed, or -1 when the line-up
// refused. The screen is redrawn in either case, but the guide and the voice react only to a real
// change.
int SelectPlayerView::onClickCharacterItem(int index, bool select, bool playSound) {
    if (!m_lineUp) return -1;
    int changed = -1;
    if (!select) {
        changed = m_lineUp->unseatHero(index);
    } else if (mayFight(index)) {
        changed = m_lineUp->seatHero(index);
        // The hero says its line as it takes the seat.
        CharacterItem* hero = candidate(index);
        SoundService* sound = SoundService::getInstance();
        if (changed >= 0 && playSound && hero && sound && !hero->m_image.empty())
            sound->playEffect("sound/" + hero->m_image + "_1.mp3", false);
    }
    refreshSeats();
    if (changed >= 0) {
        // Another pick is possible only if a candidate is left over and an unlocked seat is empty.
        // With three heroes and four open seats, the third pick is therefore the last.
        const bool more = m_lineUp->getCanSelectedChar() != SeatLineUp::kEmpty && !m_lineUp->isFull();
        doGuideStep(kGuideStepPick, more ? kGuideFlagNext : kGuideFlagForce);
    }
    onCharacterSelectedOver();
    return changed;
}

void SelectPlayerView::onChangeStateInCharList(int hero, bool marked) {
    if (hero < 0 || hero >= static_cast<int>(m_cells.size())) return;
    // Empty cards have no mark, so the lookup yields null and they are passed over.
    if (Widget* mark = dynamic_cast<Widget*>(m_cells[static_cast<size_t>(hero)]->getChildByTag(kTagMark)))
        mark->setVisible(marked);
}

// Brings the whole screen into line with m_lineUp and may be called at any time after setupSeats,
// as it changes only what differs. It leaves the power figures to onCharacterSelectedOver, so a
// change of team needs both calls.
void SelectPlayerView::refreshSeats() {
    if (!m_lineUp) return;
    for (int c = 0; c < static_cast<int>(m_cells.size()); ++c)
        onChangeStateInCharList(c, m_lineUp->isSelected(c));
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        const int held = m_lineUp->seat(k);
        eng::Node* shown = m_seats[k]->getChildByTag(kTagSeatHero);
        RoleIconLayer* icon = dynamic_cast<RoleIconLayer*>(shown);
        // An icon stays only if it shows the very same hero object. Otherwise it goes, and the
        // pointer is cleared so that the next step can make a new one.
        if (shown && (held < 0 || !icon || icon->getHero() != candidate(held))) {
            m_seats[k]->removeChild(shown, true);
            shown = nullptr;
        }
        if (!shown && held >= 0) {
            if (RoleIconLayer* hero = RoleIconLayer::create(candidate(held))) {
                hero->setTouchEnabled(false);
                hero->setPosition(eng::Vec2(m_seats[k]->getContentSize().width / 2,
                                            m_seats[k]->getContentSize().height / 2));
                m_seats[k]->addChild(hero, 5, kTagSeatHero);
            }
        }
    }
    updateSeatArmatures();
    // The substitute seat is dimmed exactly while selectSeat would refuse it, that is, while no
    // seat holds a hero.
    const uint8_t tint = m_lineUp->isEmpty() ? 128 : 255;
    m_seats[SeatLineUp::kSubstitute]->setColor(eng::Color3B(tint, tint, tint));
    const bool canGo = m_lineUp->isCanGo();
    // The first appearance may wait half a second. The test for running actions keeps a refresh
    // during that wait from queuing a second one.
    if (canGo && !m_go->isVisible() && m_go->getNumberOfRunningActions() == 0) {
        if (m_goShown) {
            m_go->setVisible(true);
        } else {
            m_goShown = true;
            m_go->runAction(
                eng::Sequence::create(eng::DelayTime::create(0.5f), eng::Show::create(), nullptr));
        }
    } else if (!canGo) {
        // Also cancels a delayed Show still waiting; otherwise the button would appear after the
        // last fighting hero had left.
        m_go->stopAllActions();
        m_go->setVisible(false);
    }
    // Acts only when the state flips, so picking a second or third hero doesn't fade the glow in
    // again.
    if (m_goGlow && canGo != m_goGlow->isVisible()) {
        m_goGlow->setVisible(canGo);
        if (canGo) {
            m_goGlow->setOpacity(0);
            m_goGlow->runAction(eng::FadeIn::create(1.0f));
            m_goGlow->getAnimation()->play(kGoGlowMovement);
        }
    }
    blinkSelectedSeat();
}

// Sums the team's figures. The substitute adds to the fight power but not to the energy, so moving
// a hero to seat 3 lowers the energy shown.
void SelectPlayerView::onCharacterSelectedOver() {
    if (!m_lineUp) return;
    int64_t fight = 0;
    int64_t start = 0;
    int64_t most = 0;
    for (int k = 0; k < SeatLineUp::kSeats; ++k) {
        CharacterItem* hero = candidate(m_lineUp->seat(k));
        if (!hero) continue;
        // Written for seated heroes at each call, before their power is read. A hero taken out
        // keeps its last value until it is seated again.
        hero->m_bAssist = k == SeatLineUp::kSubstitute;
        fight += hero->getFightPower();
        if (k == SeatLineUp::kSubstitute) continue;
        start += hero->getActionSt(CCharacterData::RGN_BATTLE);
        most += hero->getActionMax(CCharacterData::RGN_BATTLE);
    }
    // Two 64-bit numbers of up to 20 characters, the slash and the end mark need 42 bytes, so 64
    // is enough.
    char text[64];
    std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(start),
                  static_cast<long long>(most));
    m_energyLabel->setString(text);
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(fight));
    m_fightLabel->setString(text);
    Widget* energy = Helper::seekWidgetByName(m_root, "myenergy");
    if (!energy) return;
    // Power past the nine blocks shows nine full blocks.
    for (int n = 0; n < kEnergyBlocks; ++n) {
        auto* block = Helper::seekByName<eng::ui::ImageView*>(energy, "energyblock" + std::to_string(n + 1));
        if (!block) continue;
        // One block stands for a full 1000, with remainders dropped: at 3500 of 6200 the blocks 0
        // to 2 show power, 3 to 5 the maximum, and the rest are hidden.
        if (n < start / 1000) {
            block->setVisible(true);
            block->loadTexture(kBlockPower);
        } else if (n < most / 1000) {
            block->setVisible(true);
            block->loadTexture(kBlockMax);
        } else {
            block->setVisible(false);
        }
    }
}
