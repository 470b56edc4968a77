// The fighters on screen: an armature and an HP bar per fighter on its slot, the movements the
// controller plays on them, and their movement and frame events handed back to it.
#include <algorithm>

#include "Classes/battle/scene/BattleEffectRules.h"
#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/data/Tools.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

const char* const FightScene::kHpNumberLayout = "hurt_view_2.csb";

namespace {
constexpr int kHpNumberTag = 1000;
constexpr int kHpNumberZ = 1000;
constexpr float kHpBarDx = 90.0f;
constexpr float kHpBarDy = 100.0f;
constexpr int kKnockOutZ = 90000;
const char* const kKnockOut = "ui_ko";
// The armature a file holds for the fighter: the file's base name.
std::string armatureName(const std::string& file) {
    std::string base = file.substr(0, file.rfind(".csb"));
    size_t slash = base.rfind('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}
}  // namespace

eng::Armature* FightScene::armatureOf(const CCharacterData* fighter) const {
    for (const Display& d : m_displays)
        if (d.fighter == fighter) return d.armature;
    return nullptr;
}

CHpProgress* FightScene::hpBarOf(const CCharacterData* fighter) const {
    for (const Display& d : m_displays)
        if (d.fighter == fighter) return d.hpBar;
    return nullptr;
}

void FightScene::addRoleArmature(CCharacterData* fighter, int slot, bool hpVisible) {
    if (!fighter || armatureOf(fighter)) return;
    eng::ui::Widget* layer = find("cardlayer");
    if (!layer) return;
    // A boss stands in the middle of its side. Its seat is the battle's: the view moves only the
    // display, so that a battle plays the same with and without a screen.
    if (static_cast<int>(fighter->m_heroId) >= kBossHeroId) slot = kBossSlot;
    if (slot < 0 || slot >= kSlots) slot = fighter->m_side == 0 ? 0 : 3;
    std::string file = fighterArmatureFile(fighter);
    // A fighter without an animation file gets no display at all.
    if (file.empty()) {
        tw::Log("FightScene: no animation for hero %u", fighter->m_heroId);
        return;
    }
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (!m->isArmatureFileLoaded(file)) {
        if (!m->addArmatureFileInfo(file)) return;
        addArmResNames(file);
    }
    eng::Armature* a = eng::Armature::create(armatureName(file));
    if (!a) return;
    a->setPosition(m_slots[slot]);
    a->setTag(slot + kFighterTagBase);
    a->setName("fighter" + std::to_string(slot));
    if (fighter->m_side == 1) a->setScaleX(-1.0f);
    a->getAnimation()->setMovementEventCallFunc(
        [this, fighter](eng::Armature*, eng::MovementEventType type, const std::string& movement) {
            if (type == eng::MovementEventType::COMPLETE) onFighterMovementComplete(fighter, movement);
        });
    a->getAnimation()->setFrameEventCallFunc(
        [this, fighter](eng::Bone*, const std::string& payload, int, int) {
            if (m_controller) m_controller->onFrameEvent(fighter, payload);
        });
    layer->addChild(a, fighter->m_seat + 1);
    Display d;
    d.fighter = fighter;
    d.armature = a;
    d.hpBar = CHpProgress::create(slot > 2 ? 1 : 0);
    if (d.hpBar) {
        d.hpBar->setPosition(m_slots[slot] + eng::Vec2(slot > 2 ? kHpBarDx : -kHpBarDx, kHpBarDy));
        d.hpBar->setName("hp" + std::to_string(slot));
        int max = fighter->m_maxHp > 0 ? fighter->m_maxHp : 1;
        d.hpBar->setPercentage(fighter->getCurHp() * 100 / max, false);
        d.hpBar->setVisible(hpVisible);
        d.shownHp = fighter->getCurHp();
        layer->addChild(d.hpBar, fighter->m_seat + 2);
    }
    m_displays.push_back(d);
    addStatusTip(fighter, a);
}

void FightScene::onFighterMovementComplete(CCharacterData* fighter, const std::string& movement) {
    if (m_controller) m_controller->onMovementComplete(fighter, movement);
}

void FightScene::removeDisplay(const CCharacterData* fighter) {
    for (size_t i = 0; i < m_displays.size(); ++i) {
        if (m_displays[i].fighter != fighter) continue;
        // Its buff icons go with it (its bones go with its armature).
        for (size_t b = m_shownBuffs.size(); b-- > 0;) {
            if (m_shownBuffs[b].fighter != fighter) continue;
            if (m_shownBuffs[b].icon) m_shownBuffs[b].icon->removeFromParent();
            m_shownBuffs.erase(m_shownBuffs.begin() + static_cast<std::ptrdiff_t>(b));
        }
        if (eng::ui::Widget* touch = m_displays[i].touch) {
            touch->removeFromParent();
            m_statusTips.erase(
                std::remove_if(m_statusTips.begin(), m_statusTips.end(),
                               [touch](const eng::RefPtr<TouchTip>& t) { return t->getWidget() == touch; }),
                m_statusTips.end());
        }
        m_displays[i].armature->removeFromParent();
        if (m_displays[i].hpBar) m_displays[i].hpBar->removeFromParent();
        m_displays.erase(m_displays.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void FightScene::placeFighters() {
    if (!m_controller) return;
    // Fighters that left the line (an earlier wave's enemies) leave the screen.
    for (size_t i = m_displays.size(); i-- > 0;) {
        Display& d = m_displays[i];
        const auto& line = m_controller->team(d.fighter->m_side).m_roles;
        if (std::find(line.begin(), line.end(), d.fighter) != line.end()) continue;
        if (m_controller->team(d.fighter->m_side).m_assist == d.fighter) continue;
        removeDisplay(d.fighter);
    }
    for (int side = 0; side < 2; ++side)
        for (CCharacterData* f : m_controller->team(side).m_roles)
            if (!armatureOf(f)) addRoleArmature(f, f->m_seat + 3 * side, true);
}

std::string FightScene::hpEffectText(int value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%d", value > 0 ? "+" : "", value);
    return buf;
}

void FightScene::addHpEffect(const CCharacterData* fighter, int value, int kind) {
    eng::ui::Widget* layer = find("cardlayer");
    eng::Armature* a = armatureOf(fighter);
    if (!layer || !a || kind < 0 || kind >= battlenames::HpKinds) return;
    auto* view = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kHpNumberLayout));
    if (!view) return;
    view->setTag(kHpNumberTag);
    view->setName("hp_number");
    if (auto* label = eng::ui::Helper::seekByName<eng::ui::TextBMFont*>(view, "BitmapLabel_1")) {
        label->setFntFile(battlenames::kDamageFonts[kind]);
        label->setString(hpEffectText(value));
    }
    // Numbers scatter a little (the display's own draws, never the battle's sequence).
    float x =
        a->getPositionX() - view->getContentSize().width / 2 - 20 + static_cast<float>(Tools::getRand(40));
    float y = a->getPositionY() - 20 + static_cast<float>(Tools::getRand(40));
    view->setPosition(eng::Vec2(x, y));
    view->setRotation(static_cast<float>(Tools::getRand(20) - 10));
    layer->addChild(view, kHpNumberZ);
    eng::ui::ActionTimeline* timeline = eng::ui::LayoutReader::createTimeline(kHpNumberLayout);
    if (!timeline) {
        view->runAction(eng::RemoveSelf::create());
        return;
    }
    view->runAction(timeline);
    timeline->setAnimationEndCallFunc("Animation2", [view] { view->runAction(eng::RemoveSelf::create()); });
    timeline->play("Animation2", false);
}

void FightScene::refreshHpBars() {
    for (Display& d : m_displays) {
        int now = d.fighter->getCurHp();
        if (now != d.shownHp) {
            if (d.shownHp > 0 && now <= 0) checkFinalBlow(d.fighter->m_side);
            addHpEffect(d.fighter, now - d.shownHp,
                        now < d.shownHp ? battlenames::HpDamage : battlenames::HpHealing);
            d.shownHp = now;
        }
        if (!d.hpBar) continue;
        int max = d.fighter->m_maxHp > 0 ? d.fighter->m_maxHp : 1;
        int hp = std::max(now, 0);
        int percent = static_cast<int>(static_cast<long long>(hp) * 100 / max);
        if (percent != d.hpBar->percentage()) d.hpBar->setPercentage(percent, true);
    }
}

bool FightScene::play(CCharacterData* fighter, const std::string& movement, int loop) {
    if (!fighter) return false;
    eng::Armature* a = armatureOf(fighter);
    if (!a) {
        addRoleArmature(fighter, fighter->m_seat + 3 * (fighter->m_side & 1), true);
        a = armatureOf(fighter);
    }
    return a && a->getAnimation()->play(movement, -1, loop);
}

void FightScene::checkFinalBlow(int side) {
    if (m_knockOutShown || !m_controller || m_mode == FightModeStory) return;
    const __CBattleTeam& team = m_controller->team(side);
    for (CCharacterData* f : team.m_roles)
        if (f && !f->isDead()) return;
    if (team.m_assist && !team.m_assist->isDead()) return;
    if (!BattleEffectRules::showsKnockOut(1 - side, m_controller->wave(), m_controller->waveCount())) return;
    m_knockOutShown = true;
    setTimeScale(0.2f);
    runAction(eng::Sequence::createWithTwoActions(
        eng::DelayTime::create(0.3f), eng::CallFunc::create([this] {
            setTimeScale(1.0f);
            playSound("sound/KO4.mp3");
            std::string file = std::string(kKnockOut) + ".csb";
            eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
            if (!eng::FileUtils::getInstance()->isFileExist(file + ".json")) return;
            if (!m->isArmatureFileLoaded(file)) {
                if (!m->addArmatureFileInfo(file)) return;
                addArmResNames(file);
            }
            if (eng::Armature* ko = eng::Armature::create(kKnockOut)) {
                ko->setName(kKnockOut);
                ko->setPosition(
                    eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
                m_root->addChild(ko, kKnockOutZ);
                ko->getAnimation()->playWithIndex(0, -1, -1);
            }
        })));
}
