#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"

#include <rapidjson/document.h>

#include <unordered_map>
#include <vector>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/skills/SkillEffectTable.h"
#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/SkillRules.h"
#include "Classes/battle/model/TargetSelector.h"

using namespace battlemath;

namespace {

// What a fighter does while its skill runs: acting at its place, walking to its target,
// attacking there, walking back.
constexpr int kActing = 41;
constexpr int kWalking = 43;
constexpr int kAttacking = 44;
constexpr int kReturning = 46;

int intOf(const rapidjson::Value& entry, const char* key) {
    if (!entry.IsObject()) return 0;
    auto it = entry.FindMember(key);
    return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

}  // namespace

std::string TimelineSkillExecutor::movementOf(const CSkill* skill) {
    return skill && skill->m_action.size() >= 2 ? skill->m_action : std::string();
}

namespace {

// Single-target attacks walk up to their target first.
bool walksUp(const CSkill* skill) {
    if (!skill || !SkillRules::isAttack(skill)) return false;
    switch (skill->m_targetType) {
        case TargetOneEnemy:
        case TargetRandomEnemy:
        case TargetEnemyFrom0:
        case TargetEnemyFrom1:
        case TargetEnemyFrom2:
        case TargetWeakestEnemy:
            return true;
        default:
            return false;
    }
}

}  // namespace

void TimelineSkillExecutor::startDoingSkill(FightController& battle, CCharacterData* actor, int skillId) {
    const BattleTables& tables = BattleTables::get();
    tw::Ref<CSkill> card;
    if (const CSkill* row = tables.getSkill(skillId)) {
        // An open-skill card plays the fighter's first open skill instead.
        if (SkillRules::firstEffect(row, EffectOpenSkill)) {
            card = actor->getOpenSkill(0);
            if (!card) row = tables.getSkill(kFallbackSkill);
        }
        if (!card && row) card = SkillRules::clone(row);
    }
    TargetSelector::Battle where{battle.teams(), battle.currentSide(), battle.actor()};
    tw::Ref<CSkill> current = card ? actor->changeSkill(card.Get()) : tw::Ref<CSkill>();
    if (current) {
        const CSkill* change = actor->getChangeTargetSkill(static_cast<int>(current->m_id));
        if (change) current->m_targetType = change->m_targetType;
        TargetSelector::getTargets(where, actor, current->m_targetType, actor->m_targets,
                                   &BattleRandom::shared());
        if (change && !actor->m_targets.empty()) battle.addSkillEffect(actor, EffectChangeTarget, change);
    }
    if (!current || actor->m_targets.empty()) {
        if (const CSkill* fallback = tables.getSkill(kFallbackSkill)) {
            current = SkillRules::clone(fallback);
            TargetSelector::getTargets(where, actor, current->m_targetType, actor->m_targets,
                                       &BattleRandom::shared());
        }
    }
    if (current) current = actor->strengthenPassiveSkill(current.Get());
    actor->setDoingSkill(current.Get());
    const CSkill* skill = actor->getDoingSkill();
    if (walksUp(skill) && !actor->m_targets.empty() &&
        battle.play(actor, "move", IFighterAnimator::LoopOnce)) {
        actor->m_state = kWalking;
        return;
    }
    actor->m_state = kActing;
    playSkill(battle, actor);
}

void TimelineSkillExecutor::playSkill(FightController& battle, CCharacterData* actor) {
    if (battle.play(actor, movementOf(actor->getDoingSkill()), IFighterAnimator::LoopOnce)) return;
    // No timeline: one hit, the effects and the whole damage at once.
    doHit(battle, actor);
    SkillEffectTable::finalDoSkill(battle, actor);
    doHurt(actor, 100, true);
    skillDone(battle, actor);
}

void TimelineSkillExecutor::skillDone(FightController& battle, CCharacterData* actor) {
    // A strip roll or a line shuffle the skill started ends the action itself.
    if (battle.isActionEndPending()) {
        actor->m_state = RolesActionIdle;
        return;
    }
    if (actor->m_state == kAttacking && !actor->isDead()) {
        // Walk back home; the deaths of the targets are processed on the way.
        actor->m_state = kReturning;
        battle.processTargetDeaths(actor);
        actor->m_targets.clear();
        if (battle.play(actor, "move", IFighterAnimator::LoopOnce)) return;
    }
    battle.doActionEnd(actor, true);
}

namespace {

// A frame event's JSON payload, read once: the entries this executor acts on.
struct TimelineEntry {
    enum Kind { Hit, Hurt } kind;
    int percent;
    bool last;
};
struct TimelinePayload {
    bool valid = false;
    bool hasBlowEntries = false;
    std::vector<TimelineEntry> entries, blowEntries;  // "eff", "eff1"
};

void readEntries(const rapidjson::Document& doc, const char* key, std::vector<TimelineEntry>& out) {
    auto list = doc.FindMember(key);
    if (list == doc.MemberEnd() || !list->value.IsArray()) return;
    for (const rapidjson::Value& entry : list->value.GetArray()) {
        if (!entry.IsObject()) continue;
        auto type = entry.FindMember("type");
        if (type == entry.MemberEnd() || !type->value.IsString()) continue;
        std::string t = type->value.GetString();
        if (t == "hit")
            out.push_back(TimelineEntry{TimelineEntry::Hit, 0, false});
        else if (t == "hurt")
            out.push_back(TimelineEntry{TimelineEntry::Hurt, intOf(entry, "pe"), intOf(entry, "end") == 1});
    }
}

// Payloads repeat with every play of a movement: each text is parsed once per thread.
const TimelinePayload& payloadOf(const std::string& text) {
    thread_local std::unordered_map<std::string, TimelinePayload> cache;
    auto found = cache.find(text);
    if (found != cache.end()) return found->second;
    TimelinePayload& p = cache[text];
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return p;
    p.valid = true;
    p.hasBlowEntries = doc.HasMember("eff1");
    readEntries(doc, "eff", p.entries);
    readEntries(doc, "eff1", p.blowEntries);
    return p;
}

}  // namespace

void TimelineSkillExecutor::onFrameEvent(FightController& battle, CCharacterData* fighter,
                                         const std::string& payload) {
    if (!fighter) return;
    if (payload == "buff") {
        SkillEffectTable::finalDoSkill(battle, fighter);
        return;
    }
    if (payload[0] != '{') return;
    const TimelinePayload& p = payloadOf(payload);
    if (!p.valid) return;
    const std::vector<TimelineEntry>& entries =
        p.hasBlowEntries && fighter->isBlowAtk() ? p.blowEntries : p.entries;
    for (const TimelineEntry& e : entries) {
        if (e.kind == TimelineEntry::Hit) {
            doHit(battle, fighter);
            continue;
        }
        if (e.last) SkillEffectTable::finalDoSkill(battle, fighter);
        doHurt(fighter, e.percent, e.last);
    }
}

bool TimelineSkillExecutor::onMovementComplete(FightController& battle, CCharacterData* fighter,
                                               const std::string& movement) {
    if (!fighter) return false;
    int state = fighter->m_state;
    if (movement == "move" && state == kWalking) {
        fighter->m_state = kAttacking;
        playSkill(battle, fighter);
        return true;
    }
    if (movement == "move" && state == kReturning) {
        battle.doActionEnd(fighter, true);
        return true;
    }
    if (state == kActing && (movement == "revival" || movement == "undead")) {
        // Back on its feet: the last fighter to become idle ends the action.
        fighter->m_state = RolesActionIdle;
        battle.doActionEnd(fighter, true);
        return true;
    }
    if ((state != kActing && state != kAttacking) || movement != movementOf(fighter->getDoingSkill()))
        return false;
    skillDone(battle, fighter);
    return true;
}

void TimelineSkillExecutor::doHit(FightController& battle, CCharacterData* fighter) {
    const CSkill* skill = fighter->getDoingSkill();
    if (fighter->m_extraBytes[0] == 0) {
        for (CCharacterData* target : fighter->m_targets) {
            target->setHurtValue(0);
            target->m_bHit = target->m_bBlocked = target->m_bCritical = false;
        }
    }
    // Only a skill with a damage effect hurts; the others' effects are not applied here yet.
    if (fighter->m_extraBytes[0] == 0 && SkillRules::isAttack(skill)) {
        for (CCharacterData* target : fighter->m_targets) {
            if (!fighter->isHit(target)) continue;
            target->m_bHit = true;
            target->m_bBlocked = target->isBlock();
            target->m_bCritical = fighter->isCri(target);
            int flags = (target->m_bCritical ? 2 : 1) | (target->m_bBlocked ? 4 : 0);
            int damage = fighter->getAtkHurt(target, skill, flags, battle.round());
            fighter->m_totalDamage = add(fighter->m_totalDamage, damage);
            if (damage > fighter->m_maxHit) fighter->m_maxHit = damage;
            target->setHurtValue(damage);
        }
    }
    if (fighter->m_extraBytes[0] < 255) ++fighter->m_extraBytes[0];
}

void TimelineSkillExecutor::doHurt(CCharacterData* fighter, int percent, bool last) {
    for (CCharacterData* target : fighter->m_targets) {
        if (!target->m_bHit) continue;
        int part = last ? target->m_hurtValue[1] : mulDiv(target->m_hurtValue[0], percent, 100);
        target->m_hurtValue[1] = sub(target->m_hurtValue[1], part);
        if (part != 0) target->addHp(-part);
    }
}
