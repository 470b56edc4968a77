/*
 * Shows a hero's skills in rows and has the game server raise them. init fills the rows and
 * registers with the event bus and the guide. A tap reaches onUpgradeSkill, which checks points
 * and gold, remembers the row in m_pending and sends the command; no level is changed here. The
 * server's event comes back through onUpdate, which reads the skills again before lvUpSuccess
 * floats the growth over the remembered row. Meanwhile update follows the skill-point timer frame
 * by frame.
 */
#include "Classes/equip/SkillPopBox.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/equip/SkillGrowthText.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Widget;

const char kLayout[] = "playerskill.csb";
const char kSuccessSound[] = "sound/charUpQuality.mp3";
const char kEffectFile[] = "ui_playerskill_icon.csb";
const char kEffectName[] = "ui_playerskill_icon";
// Lets updateSkillLayer find and replace its own icon without touching the holder's other
// children.
const char kIconName[] = "SkillIcon";
constexpr float kTipShift = 50;
constexpr float kFloatMargin = 30;
constexpr int kSkillRefreshed = 10025;
constexpr int kPlayerRefreshed = 10000;
constexpr int kFloatZ = 1000;
const eng::Color3B kRed(255, 0, 0), kWhite(255, 255, 255), kGray(128, 128, 128);

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// Serves both plain and bitmap-font labels; a missing widget or one of another class is passed
// over.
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

// Without a player this is 0, so any cost above 0 counts as too high.
uint64_t gold() {
    PlayerDatas* p = PlayerDatas::getInstance();
    return p ? p->m_gold : 0;
}

}  // namespace

SkillPopBox* SkillPopBox::create(CharacterItem* hero) {
    auto* box = new SkillPopBox();
    if (!box->init(hero)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

SkillPopBox::~SkillPopBox() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kEffectFile);
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepClose, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // The box listens for this same event, so it leaves the bus first; otherwise the dispatch
        // would call into a box that is being destroyed.
        bus->removeListenerByTarget(this);
        UpdateListenerEvent closed(kSkillRefreshed);
        bus->dispatchListener(closed);
    }
}

bool SkillPopBox::init(CharacterItem* hero) {
    // A null hero fails before anything is built, so the methods that run after init may use
    // m_hero.
    if (!hero || !PopBox::init()) return false;
    m_hero = hero;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    addTouchEventListener(m_root.get(), seek(m_root.get(), "Image_bg"));
    setText(m_root.get(), "Label_time", "");
    setText(m_root.get(), "BitmapLabel_dianshu", "");
    registerBtnClose(seek(m_root.get(), "Button_close"));
    scheduleUpdate();
    PlayerDatas* player = PlayerDatas::getInstance();
    // Read before updateSkillPoints, which prints m_points and does not fetch it.
    m_points = player ? static_cast<int>(player->m_skillPoints) : 0;
    updateSkillPoints();
    for (int i = 0; i < kSkills; ++i) {
        m_skills[i] = hero->getSkill(i);
        if (m_skills[i]) updateSkillLayer(i, true);
    }
    // The armature is created by name from this data, so the file is registered first. The
    // destructor removes it.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kEffectFile);
    m_effect = eng::Armature::create(kEffectName);
    if (m_effect) {
        m_effect->setVisible(false);
        eng::Armature* effect = m_effect.get();
        // The effect is hidden again when its movement ends. The callback is kept by the effect's
        // own animation, so a plain pointer is enough; a counted one would make the effect hold
        // itself.
        effect->getAnimation()->setMovementEventCallFunc(
            [effect](eng::Armature*, eng::MovementEventType type, const std::string&) {
                if (type == eng::MovementEventType::COMPLETE) effect->setVisible(false);
            });
        addChild(effect);
    }
    setName("SkillPopBox");
    UiGuide* guide = UiGuide::get();
    // With no skill left to raise, doGuideStep would find no button to point at, so the step is
    // forced through here, before the guide listener is added.
    if (guide && allAtLimit()) guide->doStep(kStepRaise, UiGuide::kFlagForce);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // Of these four, kSkillRefreshed has no case in onUpdate and changes nothing there.
        for (int code : {static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeBuySkillPoint),
                         static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpgradeSkill),
                         kPlayerRefreshed, kSkillRefreshed})
            bus->addListener(this, code, [this](void* t, UpdateListenerEvent& e) { onUpdate(t, e); });
    }
    if (guide)
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    return true;
}

// The limit depends on the hero's level and on the slot, so each slot is compared with its own;
// one skill below its limit is enough for false.
bool SkillPopBox::allAtLimit() const {
    for (int i = 0; i < kSkills; ++i)
        if (m_hero->m_skillLevels[i] <
            CharacterItem::getSkillUpgradeLimitLv(static_cast<int>(m_hero->m_level), i))
            return false;
    return true;
}

// Answers whether the step belongs to this popup, not whether something was shown: both known
// types give true even when no target is found, and a set flag gives that answer without showing
// the step.
bool SkillPopBox::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !step) return false;
    const int type = guide->getStepType(step);
    if (type != kStepRaise && type != kStepClose) return false;
    if (flag || !m_hero) return true;
    Widget* target = nullptr;
    if (type == kStepClose) {
        target = seek(m_root.get(), "Button_close");
    } else {
        // The first skill, in slot order, that can still be raised.
        for (int i = 0; i < kSkills && !target; ++i)
            if (m_hero->m_skillLevels[i] <
                CharacterItem::getSkillUpgradeLimitLv(static_cast<int>(m_hero->m_level), i))
                target = seek(row(i), "Button_skill_add");
    }
    if (target) guide->showStep(step, target);
    return true;
}

// Rows are named from 1, so index 0 is Panel_skill_1. Searching inside a row matters because the
// rows use the same names for their parts.
Widget* SkillPopBox::row(int index) const {
    return seek(m_root.get(), "Panel_skill_" + std::to_string(index + 1));
}

void SkillPopBox::updateSkillPoints() {
    PlayerDatas* player = PlayerDatas::getInstance();
    const float left = player ? player->m_skillPointTimer : 0.f;
    // Fractions are dropped and anything not above 0 becomes 0, as a negative float must not be
    // converted to unsigned. 125.8 gives 125, printed as "(02:05)".
    const unsigned seconds = left > 0 ? static_cast<unsigned>(left) : 0;
    // Remembered so that update can tell when the text is out of date.
    m_secondsShown = seconds;
    if (seconds != 0) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "(%02u:%02u)", seconds / 60, seconds % 60);
        setText(m_root.get(), "Label_time", buffer);
        setShown(m_root.get(), "Label_time", true);
    } else {
        setText(m_root.get(), "Label_time", "");
        setShown(m_root.get(), "Label_time", false);
    }
    setText(m_root.get(), "BitmapLabel_dianshu", std::to_string(m_points > 0 ? m_points : 0));
}

void SkillPopBox::update(float) {
    PlayerDatas* player = PlayerDatas::getInstance();
    const float left = player ? player->m_skillPointTimer : 0.f;
    const unsigned seconds = left > 0 ? static_cast<unsigned>(left) : 0;
    // Runs each frame, but goes on only when the whole second differs from the one shown, which
    // spares the labels needless writes. The points are read again at the same moment, so a change
    // made while the timer runs is picked up.
    if (seconds == m_secondsShown) return;
    m_points = player ? static_cast<int>(player->m_skillPoints) : 0;
    updateSkillPoints();
}

// With first set it also attaches the tap and builds the name, icon and tip; without it, only what
// depends on level, gold and quality is refreshed. A missing row or skill is skipped.
void SkillPopBox::updateSkillLayer(int index, bool first) {
    Widget* r = row(index);
    if (!r || !m_skills[index]) return;
    // Levels are stored from 0 and shown from 1: a stored 0 reads "Lv.1". Cost and limit are
    // worked out with the stored number.
    const unsigned level = static_cast<unsigned>(m_hero->m_skillLevels[index]);
    const int limit = CharacterItem::getSkillUpgradeLimitLv(static_cast<int>(m_hero->m_level), index);
    const uint32_t cost = CharacterItem::getSkillUpgradeCost(index, level);
    const bool open = CharacterItem::checkSkillOpen(m_hero->getQuality(), index);
    Widget* add = seek(r, "Button_skill_add");
    // The tap handler learns its row from the sender's tag, so the tag has to equal the index.
    if (add) add->setTag(index);
    if (first) {
        if (add)
            add->addTouchEventListener([this](eng::Ref* s, Widget::TouchEventType t) {
                if (t != Widget::TouchEventType::ENDED) return;
                if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepRaise, UiGuide::kFlagAdvance);
                if (auto* w = dynamic_cast<Widget*>(s)) onUpgradeSkill(w->getTag());
            });
        setText(r, "Label_skill_name", m_skills[index]->m_name);
        if (Widget* holder = seek(r, "Button_skilll_icon")) {
            // onResumeSkills comes here again with first set, so the icon of the earlier pass is
            // taken out before a new one is added.
            holder->removeChildByName(kIconName);
            if (eng::Sprite* icon = eng::Sprite::create("icon/" + m_skills[index]->m_image + ".png")) {
                icon->setName(kIconName);
                icon->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
                holder->addChild(icon);
                if (!open) KroUI::setGrayWithNode(icon, true);
                if (TouchTip* tip =
                        KroUI::createSkillTouchTip(holder, m_skills[index].Get(), static_cast<int>(level))) {
                    KroUI::aimSkillTipArrow(tip, icon, kTipShift);
                    icon->setUserObject(tip);
                }
            }
        }
    }
    // A skill that is not open yet shows neither button nor cost; its level label names the
    // quality that opens it.
    for (const char* name : {"Button_skill_add", "Image_skill_cost_icon", "BitmapLabel_24"})
        setShown(r, name, open);
    Widget* lv = seek(r, "Label_skill_lv");
    if (open) {
        setText(r, "Label_skill_lv", "Lv." + std::to_string(level + 1));
        if (lv) lv->setColor(kWhite);
        setText(r, "BitmapLabel_24", std::to_string(cost));
        // Gold equal to the cost stays white, in line with the test in onUpgradeSkill. A red cost
        // does not disable the button, so a tap can still lead to the offer of gold.
        if (Widget* c = seek(r, "BitmapLabel_24")) c->setColor(cost > gold() ? kRed : kWhite);
        // At the limit the button is dimmed and dead: level 10 of 10 is not below, 9 of 10 is.
        const bool below = static_cast<int>(level) < limit;
        if (add) {
            add->setTouchEnabled(below);
            add->setBright(below);
        }
    } else {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "进阶到%s开启",
                      CommonUIS::getCharacterQualityName(CharacterItem::getSkillOpenQuality(index)).c_str());
        setText(r, "Label_skill_lv", buffer);
        if (lv) lv->setColor(kGray);
    }
}

// Checks points first and gold second, and the first one lacking opens its own purchase query
// instead of sending. With both at hand it sends the command and leaves the display to the
// server's event.
void SkillPopBox::onUpgradeSkill(int index) {
    if (index < 0 || index >= kSkills || !m_skills[index]) return;
    if (m_points < 1) {
        GameApp::queryBuySkillPoint();
        return;
    }
    // Worked out again at the tap, because level and gold may have changed since the row was
    // drawn.
    const uint32_t cost =
        CharacterItem::getSkillUpgradeCost(index, static_cast<unsigned>(m_hero->m_skillLevels[index]));
    if (gold() < cost) {
        if (GameApp* app = GameApp::peekInstance()) app->queryBuyGold(false);
        return;
    }
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    // Set before sending, since the event that answers is handled without a row of its own and
    // lvUpSuccess takes it from here.
    m_pending = index;
    handler->SendCommand(
        tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerCharacterUpgradeSkillCommand(
            m_hero->m_heroId, static_cast<uint16_t>(index), 1)),
        true, 1.0f);
}

// Fetches the hero's skills anew and draws their rows in full, so that the tips are also rebuilt
// with the current levels.
void SkillPopBox::onResumeSkills() {
    for (int i = 0; i < kSkills; ++i) {
        m_skills[i] = m_hero->getSkill(i);
        if (m_skills[i]) updateSkillLayer(i, true);
    }
}

void SkillPopBox::lvUpSuccess(int index) {
    if (index >= 0 && index < kSkills && m_skills[index]) {
        const int limit = CharacterItem::getSkillUpgradeLimitLv(static_cast<int>(m_hero->m_level), index);
        // A raise that lands exactly on the limit still counts, so level 10 with a limit of 10
        // passes.
        if (m_hero->m_skillLevels[index] <= limit) {
            // Written from the skill as it is: the preview never touches the live effects.
            // The hero's copy of a skill carries no level-up text: the table's row does.
            const CSkill* table = CSkill::getSkill(static_cast<int>(m_skills[index]->m_id));
            // Falls back to the hero's own copy when the table has no row for this id.
            m_lastFloat = SkillGrowthText::levelUpText(table ? *table : *m_skills[index]);
            Widget* r = row(index);
            floatGrowth(r, m_lastFloat);
            playEffect(r);
            // The other rows are refreshed too, because the gold spent here may have turned their
            // costs red.
            for (int j = 0; j < kSkills; ++j) updateSkillLayer(j, false);
            updateSkillPoints();
        }
    }
    // Stands outside the checks, so the sound plays even when the index or level has ruled out the
    // float.
    if (SoundService* sound = SoundService::getInstance()) sound->playEffect(kSuccessSound, false);
}

void SkillPopBox::floatGrowth(Widget* r, const std::string& content) {
    Widget* anchor = seek(r, "Image_d");
    if (!r || !anchor) return;
    eng::ui::Text* text = eng::ui::Text::create(content, "hk.TTF", 25);
    text->setName("SkillFloat");
    text->setPosition(anchor->getPosition());
    // A long growth wraps inside the row instead of running past it.
    const float widest = anchor->getContentSize().width - kFloatMargin;
    // Measured at its natural width first; an anchor 300 wide allows 270. Automatic sizing has to
    // be off before the area is set, and a height of 0 lets the wrapped text grow downwards as
    // needed.
    if (text->getContentSize().width > widest) {
        text->ignoreContentAdaptWithSize(false);
        text->setTextAreaSize(eng::Size(widest, 0));
    }
    KroUI::setTextShadow(text, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), -2);
    // Rises and fades at the same time under one easing, then removes itself, so repeated raises
    // leave no invisible labels in the row.
    text->runAction(eng::Sequence::create(eng::EaseQuarticActionOut::create(eng::Spawn::create(
                                              eng::MoveBy::create(kFloatSeconds, eng::Vec2(0, kFloatRise)),
                                              eng::FadeOut::create(kFloatSeconds), nullptr)),
                                          eng::RemoveSelf::create(), nullptr));
    r->addChild(text, kFloatZ);
}

void SkillPopBox::playEffect(Widget* r) {
    Widget* icon = seek(r, "Button_skilll_icon");
    if (!m_effect || !icon) return;
    // The effect is a child of the popup and not of the row, so the icon's position goes from its
    // parent's space to world space and from there into the popup's.
    const eng::Vec2 world = icon->getParent()->convertToWorldSpace(icon->getPosition());
    m_effect->setPosition(convertToNodeSpace(world));
    // Hidden since the last movement ended, so it has to be shown before playing; the callback set
    // in init hides it again.
    m_effect->setVisible(true);
    m_effect->getAnimation()->playWithIndex(0);
}

void SkillPopBox::onUpdate(void*, UpdateListenerEvent& event) {
    PlayerDatas* player = PlayerDatas::getInstance();
    switch (event.type) {
        case tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpgradeSkill:
            // The skills have to be read again before lvUpSuccess, which takes its text from
            // m_skills.
            onResumeSkills();
            lvUpSuccess(m_pending);
            break;
        // Points and skills may both have changed, so the rows are rebuilt as well; after a
        // purchase of points the counter alone is enough.
        case kPlayerRefreshed:
            m_points = player ? static_cast<int>(player->m_skillPoints) : 0;
            updateSkillPoints();
            onResumeSkills();
            break;
        case tw::Kro::KroNetworkServiceEvent::EventTypeBuySkillPoint:
            m_points = player ? static_cast<int>(player->m_skillPoints) : 0;
            updateSkillPoints();
            break;
        default:
            break;
    }
}
