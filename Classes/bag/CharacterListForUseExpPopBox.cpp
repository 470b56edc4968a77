/*
 * Lets the player feed experience pieces to heroes by tapping or holding their cells, and shows
 * the result at once on cloned heroes. Each frame update builds a missing cell and repeats a held
 * press; both a release and a repeat go through onUsed(), which counts the piece in m_feed,
 * upgrades the clone and gives the cell's bar action its new goal. That action calls back into
 * showProgress() to draw the steps. The destructor turns the counted pieces into requests. One
 * index ties everything together: a hero's place in m_heroes is also its cell's tag and its number
 * in m_feed.
 */
#include "Classes/bag/CharacterListForUseExpPopBox.h"

#include <string>

#include "Classes/app/model/Characters.h"
#include "Classes/app/model/EnchatItem.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/data/CRoleData.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/actions/ExpAnimiAction.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
// Guide step types: doGuideStep() finds the widget to point at for each, while onUsed() and the
// destructor pass them to doStep().
constexpr int kStepFeed = 5;
constexpr int kStepBack = 86;
// addItemView() puts this tag on the bar's action so that onUsed() can find the action again on
// the cell.
constexpr int kActionTag = 10;
// Marks the level-up effect under the hero's head, where showProgress() looks it up.
constexpr int kEffectTag = 100;
constexpr int kEffectZ = 1000;
constexpr int kToastTenths = 15;

// The experience of a full bar at a level of the hero's job; 0 without a row.
int neededFor(int job, int level) {
    const CRoleLevelData* row = CRoleData::getRoleLevelData(static_cast<unsigned>(job), level);
    return row ? static_cast<int>(row->m_exp) : 0;
}

// Starts the effect at once, centred on the parent. A caller that wants it later, as addItemView()
// does, has to hide it. Returns null when the armature can't be created or there is no parent.
eng::Armature* levelUpEffect(eng::Node* parent, int z, int tag) {
    eng::Armature* effect = eng::Armature::create(CharacterListForUseExpPopBox::kArmature);
    if (!effect || !parent) return nullptr;
    if (effect->getAnimation()) effect->getAnimation()->playWithIndex(0);
    effect->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    parent->addChild(effect, z, tag);
    return effect;
}
}  // namespace

CharacterListForUseExpPopBox* CharacterListForUseExpPopBox::create(ItemValue* entry) {
    auto* box = new CharacterListForUseExpPopBox();
    if (!box->init(entry)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool CharacterListForUseExpPopBox::init(ItemValue* entry) {
    if (!entry || !PopBox::init()) return false;
    setName("CharacterListForUseExpPopBox");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_entry = entry;
    // The pieces are those held now, whatever the bag does meanwhile.
    m_feed = ExpFeed(entry->m_count);
    m_grid = FTableView::create();
    if (Widget* panel = Helper::seekWidgetByName(m_root, "Panel-hero"); panel && m_grid) {
        m_grid->setName("HeroGrid");
        m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        m_grid->setSizeType(Widget::SizeType::PERCENT);
        m_grid->setSizePercent(eng::Vec2(1.0f, 1.0f));
        m_grid->setBounceEnabled(true);
        m_grid->setItemsMargin(eng::Vec2(-2, 5));
        panel->addChild(m_grid.get());
        if (ScrollBar* bar = ScrollBar::create(m_grid.get())) bar->setOverMaskTexture("common/zhezhao-2.png");
    }
    if (Characters* roster = Characters::getInstance()) {
        Characters::List owned;
        // Heroes already at full experience are left out, and so are null entries, which is why
        // later code uses the elements of m_heroes without a null check. A hero that fills up
        // while being fed keeps its place, so the indexes never shift.
        roster->getHasCharacters(owned, -2);
        // Copies: the preview never touches the roster's heroes.
        for (const tw::Ref<CharacterItem>& hero : owned)
            if (hero && !CharacterItem::isMaxExp(hero.Get())) m_heroes.push_back(hero->clone());
    }
    // Needed before the first cell is built, because levelUpEffect() creates its armature from
    // this file; the destructor removes it again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    if (Widget* back = Helper::seekWidgetByName(m_root, "Button_back"))
        back->addTouchEventListener([this](eng::Ref* s, Widget::TouchEventType t) { onBtnCloseClick(s, t); });
    // Read from the layout once; addItemView() clones it for each hero.
    m_template = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kCellLayout));
    // The second callback captures this, so the listener must be removed before the box is gone;
    // the destructor does that.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    scheduleUpdate();
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_bg"));
    return true;
}

// Destroying the box is what sends the feeding, since onUsed() only counts and previews. If no
// piece was used, no request is made.
CharacterListForUseExpPopBox::~CharacterListForUseExpPopBox() {
    unscheduleUpdate();
    if (m_feed.used() > 0) reqUpgradeChar();
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepBack, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
}

// A hero whose cell has not been built yet gives null, which onUsed() and doGuideStep() both have
// to handle.
Widget* CharacterListForUseExpPopBox::cellOf(int hero) const {
    if (!m_grid || hero < 0 || hero >= m_built) return nullptr;
    return m_grid->getItem(hero);
}

void CharacterListForUseExpPopBox::addItemView(int k) {
    if (!m_template || !m_grid || k < 0 || k >= static_cast<int>(m_heroes.size())) return;
    CharacterItem* hero = m_heroes[static_cast<size_t>(k)].Get();
    Widget* cell = m_template->clone();
    cell->setTouchEnabled(true);
    cell->setAnchorPoint(eng::Vec2(0, 0));
    cell->setTag(k);
    if (Widget* head = Helper::seekWidgetByName(cell, "Image_touxiang")) {
        if (RoleIconLayer* icon = RoleIconLayer::create(hero)) {
            icon->showLevel(false);
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            head->addChild(icon);
        }
        if (eng::Armature* effect = levelUpEffect(head, kEffectZ, kEffectTag)) {
            effect->setVisible(false);
            if (effect->getAnimation())
                effect->getAnimation()->setMovementEventCallFunc(
                    [](eng::Armature* a, eng::MovementEventType type, const std::string&) {
                        // Hides the effect instead of removing it, so showProgress() can replay
                        // the same node at the next level-up.
                        if (type == eng::MovementEventType::COMPLETE) a->setVisible(false);
                    });
        }
    }
    const int level = static_cast<int>(hero->m_level);
    const int exp = static_cast<int>(hero->m_experience);
    // Start and goal are the same here, so the bar rests at the hero's present values until
    // onUsed() calls setExpTo(). The job is captured by value, as the action looks up the needed
    // experience for each level it passes.
    ExpAnimiAction* bar = ExpAnimiAction::create(
        nullptr, 1.0f, level, level, exp, exp,
        [job = static_cast<int>(hero->m_role)](eng::Ref*, int lv) { return neededFor(job, lv); },
        [this](eng::Node* target, int previous, int lv, int experience, int needed) {
            showProgress(target, previous, lv, experience, needed);
        });
    if (bar) {
        bar->setTag(kActionTag);
        cell->runAction(bar);
    }
    m_grid->pushBackCustomItem(cell);
    NamedWidgets::setText(cell, "Label_name", hero->m_name);
    cell->addTouchEventListener([this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
}

// Draws one step of the bar's action. The values come from the animation and may lag behind the
// hero, whose clone onUsed() has already upgraded.
void CharacterListForUseExpPopBox::showProgress(eng::Node* target, int previousLevel, int level,
                                                int experience, int needed) {
    auto* cell = dynamic_cast<Widget*>(target);
    if (!cell) return;
    if (level != previousLevel)
        if (Widget* head = Helper::seekWidgetByName(cell, "Image_touxiang"))
            if (auto* effect = dynamic_cast<eng::Armature*>(head->getChildByTag(kEffectTag))) {
                if (effect->getAnimation()) effect->getAnimation()->playWithIndex(0);
                effect->setVisible(true);
            }
    // Negative values become 0 before the cast; as unsigned, -1 would turn into 4294967295.
    const int percent = ExpFeed::percent(experience > 0 ? static_cast<uint32_t>(experience) : 0,
                                         needed > 0 ? static_cast<uint32_t>(needed) : 0);
    if (auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(cell, "ProgressBar_13"))
        bar->setPercent(static_cast<float>(percent));
    const int k = cell->getTag();
    CharacterItem* hero =
        k >= 0 && k < static_cast<int>(m_heroes.size()) ? m_heroes[static_cast<size_t>(k)].Get() : nullptr;
    // Being at full experience isn't enough: level, experience and need must also equal the
    // hero's. While the bar is still climbing, the label therefore keeps showing numbers, and the
    // full text appears only at the final values.
    const bool full = hero && CharacterItem::isMaxExp(hero) && static_cast<int>(hero->m_level) == level &&
                      static_cast<int>(hero->m_experience) == experience &&
                      static_cast<int>(hero->m_nextExperience) == needed;
    NamedWidgets::setText(
        cell, "BitmapLabel_12",
        full ? std::string(kFullText) : std::to_string(experience) + "/" + std::to_string(needed));
    // Levels count from 0 inside and from 1 on screen: a stored 4 is shown as 5.
    NamedWidgets::setText(cell, "Label_lvnum", std::to_string(level + 1));
}

// Feeds one piece to hero k and returns true only if it was used. The result steers the callers:
// update() ends the hold on false, and a release plays its extra effect only on true.
bool CharacterListForUseExpPopBox::onUsed(int k) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepFeed, UiGuide::kFlagAdvance);
    Widget* cell = cellOf(k);
    if (!cell) return false;
    CharacterItem* hero = m_heroes[static_cast<size_t>(k)].Get();
    GameApp* app = GameApp::peekInstance();
    // Fullness is read before upgrade() changes the clone, so the piece that fills a hero is still
    // accepted and the next one is refused.
    const ExpFeed::Result result = m_feed.use(k, CharacterItem::isMaxExp(hero), m_entry->isAddCharacterExp());
    if (result == ExpFeed::HeroFull || result == ExpFeed::NoneLeft) {
        if (app) app->showMessage(result == ExpFeed::HeroFull ? kFullText : kNoneLeftText, kToastTenths);
        return false;
    }
    if (result != ExpFeed::Used) return false;
    const ItemBase* item = m_entry->getItem();
    CharacterItem::upgrade(hero, item ? item->m_expValue : 0);
    if (auto* bar = dynamic_cast<ExpAnimiAction*>(cell->getActionByTag(kActionTag)))
        bar->setExpTo(static_cast<int>(hero->m_level), static_cast<int>(hero->m_experience));
    if (Widget* word = Helper::seekWidgetByName(cell, "Label_word")) {
        word->setVisible(true);
        NamedWidgets::setText(cell, "Label_word", "x" + std::to_string(m_feed.pendingFor(k)));
        // Restarts the fade for every piece. Without the stop, quick repeats would leave several
        // sequences changing the opacity of one label.
        word->stopAllActions();
        word->setOpacity(0);
        word->runAction(eng::Sequence::create(eng::FadeIn::create(0.3f), eng::DelayTime::create(1.0f),
                                              eng::FadeOut::create(0.3f), nullptr));
    }
    if (SoundService* sound = SoundService::getInstance()) {
        // Keeps the sounds of a fast repeat from piling up; it stops other running effects too.
        sound->stopAllEffect();
        sound->playEffect("sound/sound_open_chest2.mp3", false);
    }
    return true;
}

void CharacterListForUseExpPopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* cell = dynamic_cast<Widget*>(sender);
    if (!cell) return;
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            m_hold = kPressed;
            // update() gets no sender, so the cell's index is kept for the repeats.
            m_pressed = cell->getTag();
            break;
        case Widget::TouchEventType::MOVED:
            // A small wobble of the finger keeps the press; from kDragCancel on it counts as a
            // drag and neither the release nor the repeat feeds.
            if (cell->getTouchBeganPosition().distance(cell->getTouchMovePosition()) >= kDragCancel)
                m_hold = 0;
            break;
        case Widget::TouchEventType::ENDED:
            if (m_hold > kHeld && m_hold < kGone && onUsed(cell->getTag()))
                if (Widget* ring = Helper::seekWidgetByName(cell, "Image_zh")) levelUpEffect(ring, 0, -1);
            m_hold = 0;
            break;
        case Widget::TouchEventType::CANCELED:
            m_hold = 0;
            break;
    }
}

void CharacterListForUseExpPopBox::update(float dt) {
    PopBox::update(dt);
    if (m_hold > kHeld) {
        // The wait starts no lower than kRepeatFrom and grows by dt until it passes kRepeatAt.
        // Setting it back to exactly kRepeatAt lets the next frame with a positive dt pass again,
        // so a long hold feeds a piece per frame.
        if (m_hold < kRepeatFrom) m_hold = kRepeatFrom;
        m_hold += dt;
        if (m_hold > kRepeatAt) {
            m_hold = kRepeatAt;
            // A refused piece ends the hold, so its message isn't repeated on every frame while
            // the finger stays down.
            if (!onUsed(m_pressed)) m_hold = 0;
        }
    }
    // One cell per frame spreads the cloning out: with 20 heroes the last cell comes on the 20th
    // update. Cells are appended in index order, which cellOf() relies on.
    if (m_built < static_cast<int>(m_heroes.size())) addItemView(m_built++);
}

// Makes one request for each use record, carrying its whole count, not one per tap. The record's
// hero is an index into m_heroes and is translated to the hero's id here.
void CharacterListForUseExpPopBox::reqUpgradeChar() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const ItemBase* item = m_entry ? m_entry->getItem() : nullptr;
    for (const ExpFeed::Use& use : m_feed.take()) {
        if (!handler || !item || use.hero < 0 || use.hero >= static_cast<int>(m_heroes.size())) continue;
        EnchatItemList materials;
        materials.pushBack(
            EnchatItem::create(item->m_id, static_cast<uint32_t>(item->m_mainType), use.count, 0));
        handler->onReqCharacterAddExp(m_heroes[static_cast<size_t>(use.hero)]->m_heroId, materials);
    }
}

bool CharacterListForUseExpPopBox::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide) return false;
    eng::Node* target = nullptr;
    switch (guide->getStepType(step)) {
        case kStepBack:
            target = m_root ? Helper::seekWidgetByName(m_root, "Button_back") : nullptr;
            break;
        case kStepFeed:
            target = cellOf(0);
            break;
        default:
            return false;
    }
    // The step counts as handled even when nothing is shown, because flag is set or the target,
    // such as the first cell, doesn't exist yet.
    if (!flag && target) guide->showStep(step, target);
    return true;
}
