#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"

#include <rapidjson/document.h>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/skills/SkillEffectTable.h"
#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/FighterListCopy.h"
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
// A gang member attacking from slot 0, 1 or 2 ("attack-all-3", "attack-all-2", "attack-all-1").
constexpr int kGangAttacking = 26;
constexpr int kGangSlots = 3;

// Cards with a fixed role.
constexpr int kSuperSkill = 3028;
constexpr int kFirstNormalAttack = 3001;
constexpr int kLastNormalAttack = 3003;

bool isGangAttacking(int state) { return state >= kGangAttacking && state < kGangAttacking + kGangSlots; }

// A payload against a name: the lengths first, most names differ in them.
template <size_t N>
bool named(const std::string& s, const char (&name)[N]) {
    return s.size() == N - 1 && std::memcmp(s.data(), name, N - 1) == 0;
}

int intOf(const rapidjson::Value& entry, const char* key) {
    if (!entry.IsObject()) return 0;
    auto it = entry.FindMember(key);
    return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

}  // namespace

FighterMovement TimelineSkillExecutor::movementOf(const CSkill* skill) {
    // A card without a movement of its own plays the empty name, which no armature is meant to have.
    static const FighterMovement none = movementCode("");
    return skill && skill->m_action.size() >= 2 ? movementCode(skill->m_action) : none;
}

namespace {

// Single-target attacks walk up to their target first. The target kind first: it is one load,
// the attack check a walk of the effects.
bool walksUp(const CSkill* skill) {
    if (!skill) return false;
    switch (skill->m_targetType) {
        case TargetOneEnemy:
        case TargetRandomEnemy:
        case TargetEnemyFrom0:
        case TargetEnemyFrom1:
        case TargetEnemyFrom2:
        case TargetWeakestEnemy:
            return SkillRules::isAttack(skill);
        default:
            return false;
    }
}

// A card whose effects name a damage: what a movement without frame events still hits with.
bool dealsDamage(const CSkill* skill) {
    if (!skill) return false;
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects) {
        unsigned t = e->m_type;
        if (t == EffectDamage || t == EffectDamageLeg || t == EffectDamagePlain || t == EffectDamageStun)
            return true;
    }
    return false;
}

}  // namespace

void TimelineSkillExecutor::startDoingSkill(FightController& battle, CCharacterData* actor, int skillId) {
    begin(battle, actor, skillId);
}

void TimelineSkillExecutor::begin(FightController& battle, CCharacterData* actor, int skillId) {
    // The super skill shows its cut-in first, unless the fighter is badly injured.
    if (skillId == kSuperSkill && !actor->isBadlyInjury() && battle.view().showSuperSkill(actor)) return;
    doSkill(battle, actor, skillId);
}

void TimelineSkillExecutor::onCutInComplete(FightController& battle, CCharacterData* fighter) {
    doSkill(battle, fighter, battle.chosenSkillId());
}

bool TimelineSkillExecutor::callAssist(FightController& battle, CCharacterData* actor,
                                       const CSkillEffect& e) {
    CCharacterData* helper = battle.team(actor->m_side).m_assist;
    if (!helper) return false;
    if (e.m_type == EffectCallAssist) {
        battle.setChosenSkillId(kFallbackSkill);
        // The helper comes with a sure critical.
        tw::Ref<CSkillEffect> buff(new CSkillEffect(e));
        buff->m_type = EffectAttrCri;
        buff->m_valueKind = ValuePassiveFlat;
        buff->m_value = 10000;
        buff->m_rounds = 10000;
        helper->addBuff(buff.Get());
    } else {
        battle.setChosenSkillId(kSuperSkill);
    }
    helper->m_side = actor->m_side;
    battle.initMainState(StateAssistEntering);
    actor->m_state = kActing;
    if (!battle.play(actor, MoveGoOut, IFighterAnimator::LoopOwn)) assistEnters(battle, actor->m_side);
    return true;
}

void TimelineSkillExecutor::assistEnters(FightController& battle, int side) {
    CCharacterData* helper = battle.team(side).m_assist;
    if (!helper) return;
    if (!battle.play(helper, MoveGoIn2, IFighterAnimator::LoopOwn))
        begin(battle, helper, battle.chosenSkillId());
}

void TimelineSkillExecutor::assistDone(FightController& battle, CCharacterData* helper) {
    battle.doActionEnd(helper, true);
    helper->clearBuff(BuffAll);
    if (!battle.play(helper, MoveGoOut, IFighterAnimator::LoopOwn)) assistLeft(battle, helper);
}

void TimelineSkillExecutor::assistLeft(FightController& battle, CCharacterData* helper) {
    // The caller comes back; its entry ends the action.
    CCharacterData* caller = battle.actor();
    if (!caller) return;
    caller->m_state = kActing;
    if (!battle.play(caller, MoveGoIn2, IFighterAnimator::LoopOwn)) {
        caller->m_state = RolesActionIdle;
        battle.doActionEnd(caller, true);
    }
    (void)helper;
}

bool TimelineSkillExecutor::gangAttack(FightController& battle, CCharacterData* actor, const CSkill* card) {
    TargetSelector::Battle where{battle.teams(), battle.currentSide(), battle.actor()};
    battle.setChosenSkillId(kFallbackSkill);
    TargetSelector::getTargets(where, actor, card->m_targetType, actor->m_targets, &BattleRandom::shared());
    if (actor->m_targets.empty()) return false;
    battle.initMainState(StateGangAttack);
    // Every member that can act joins, in line order; only the starter chose the targets.
    std::vector<CCharacterData*> members;
    for (CCharacterData* f : battle.team(actor->m_side).m_roles)
        if (!f->isDead() && f->isAction()) members.push_back(f);
    int slot = 0;
    for (CCharacterData* f : members) {
        if (f != actor) f->m_targets = actor->m_targets;
        f->m_extraBytes[1] = static_cast<unsigned char>(slot < kGangSlots - 1 ? slot : kGangSlots - 1);
        ++slot;
    }
    // All are busy before the first starts: a member that ends at once must not end the action.
    for (CCharacterData* f : members) f->m_state = kActing;
    for (CCharacterData* f : members) {
        f->m_bKill = false;
        f->m_extraBytes[0] = 0;
        doSkill(battle, f, kFallbackSkill);
    }
    return true;
}

void TimelineSkillExecutor::doSkill(FightController& battle, CCharacterData* actor, int skillId) {
    actor->m_bKill = false;
    actor->m_extraBytes[0] = 0;
    bool gang = battle.mainState() == StateGangAttack;
    const CSkill* row = battle.skillRow(skillId);
    // The card the fighter plays: its own copy (changeSkillRow) or the row itself.
    tw::Ref<CSkill> current;
    bool openSkill = false;
    if (row && !gang) {
        for (const tw::Ref<CSkillEffect>& ref : row->m_effects) {
            unsigned type = ref->m_type;
            if (type == EffectCallAssist || type == EffectCallAssistCard) {
                if (callAssist(battle, actor, *ref)) return;
                row = battle.skillRow(kFallbackSkill);
            } else if (type == EffectGangAttack) {
                if (gangAttack(battle, actor, row)) return;
            } else if (type == EffectOpenSkill) {
                // An open-skill card plays the fighter's first open skill instead.
                current = actor->changeOpenSkill(0);
                openSkill = current.Get() != nullptr;
                if (!current) row = battle.skillRow(kFallbackSkill);
                break;
            }
        }
    }
    // A card that nothing changes is played as its table row, without a copy.
    bool owned = openSkill;
    const CSkill* change = nullptr;
    if (!openSkill && row) {
        if (!gang) change = actor->getChangeTargetSkill(static_cast<int>(row->m_id));
        owned = change || actor->changesCard(*row);
        current = owned ? actor->changeSkillRow(row) : tw::Ref<CSkill>(const_cast<CSkill*>(row));
    }
    TargetSelector::Battle where{battle.teams(), battle.currentSide(), battle.actor()};
    if (gang) {
        // The members attack the starter's targets.
    } else if (current) {
        if (openSkill) change = actor->getChangeTargetSkill(static_cast<int>(current->m_id));
        if (change) current->m_targetType = change->m_targetType;
        TargetSelector::getTargets(where, actor, current->m_targetType, actor->m_targets,
                                   &BattleRandom::shared());
        if (change && !actor->m_targets.empty()) battle.addSkillEffect(actor, EffectChangeTarget, change);
    }
    const CSkill* fallback = nullptr;
    if (!gang && (!current || actor->m_targets.empty())) {
        fallback = battle.skillRow(kFallbackSkill);
        if (fallback)
            TargetSelector::getTargets(where, actor, fallback->m_targetType, actor->m_targets,
                                       &BattleRandom::shared());
    }
    // The card, its own copy strengthened, becomes the fighter's doing skill as it is.
    if (fallback) {
        owned = actor->changesCard(*fallback);
        current = owned ? SkillRules::keptCopy(fallback) : tw::Ref<CSkill>(const_cast<CSkill*>(fallback));
    }
    const CSkill* strengthenedBy = current && owned ? actor->strengthenOwnSkill(*current) : nullptr;
    actor->adoptDoingSkill(std::move(current));
    // The blow-attack choice of the timeline entries holds for the whole skill.
    actor->m_bBlowAtk = actor->isBlowAtk();
    actor->m_state = kActing;
    if (strengthenedBy) {
        // The strengthening shows first; the fighter sets off once it has.
        actor->showStrengthening(strengthenedBy);
        battle.play(actor, MoveStrengthen, IFighterAnimator::LoopOnce);
        battle.afterSeconds(kStrengthenSeconds, [&battle, actor] { approach(battle, actor); });
        return;
    }
    approach(battle, actor);
}

void TimelineSkillExecutor::approach(FightController& battle, CCharacterData* actor) {
    const CSkill* skill = actor->getDoingSkill();
    if (walksUp(skill) && !actor->m_targets.empty() &&
        battle.play(actor, MoveWalk, IFighterAnimator::LoopOnce)) {
        actor->m_state = kWalking;
        return;
    }
    actor->m_state = kActing;
    playSkill(battle, actor);
}

FighterMovement TimelineSkillExecutor::movementPlayed(const CCharacterData* actor) {
    // By slot: slot 0 plays "attack-all-3", the next ones follow it in the list.
    if (isGangAttacking(actor->m_state))
        return static_cast<FighterMovement>(MoveGangAll3 + (actor->m_state - kGangAttacking));
    // Asked as the skill's movement starts and as each movement ends: looked up once per skill.
    int kept = actor->doingSkillNote();
    if (kept != CCharacterData::kNoDoingNote) return static_cast<FighterMovement>(kept);
    const FighterMovement movement = movementOf(actor->getDoingSkill());
    actor->keepDoingSkillNote(movement);
    return movement;
}

void TimelineSkillExecutor::playSkill(FightController& battle, CCharacterData* actor) {
    if (battle.play(actor, movementPlayed(actor), IFighterAnimator::LoopOnce)) return;
    // No timeline: a card that deals damage hits once; the effects and the whole damage at once.
    if (dealsDamage(actor->getDoingSkill())) doHit(battle, actor);
    SkillEffectTable::finalDoSkill(battle, actor);
    doHurt(actor, 100, true, &battle);
    skillDone(battle, actor);
}

void TimelineSkillExecutor::skillDone(FightController& battle, CCharacterData* actor) {
    // A strip roll or a line shuffle the skill started ends the action itself.
    if (battle.isActionEndPending()) {
        actor->m_state = RolesActionIdle;
        return;
    }
    bool helper = actor == battle.team(actor->m_side).m_assist;
    if ((actor->m_state == kAttacking || isGangAttacking(actor->m_state)) && !actor->isDead()) {
        // Walk back home; the deaths of the targets are processed on the way.
        actor->m_state = kReturning;
        battle.processTargetDeaths(actor);
        actor->m_targets.clear();
        if (battle.play(actor, MoveWalk, IFighterAnimator::LoopOnce)) return;
    }
    if (helper)
        assistDone(battle, actor);
    else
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

// Payloads repeat with every play of a movement: each text is parsed once per thread. The map's
// nodes stay where they are, so its entries can be pointed at.
using ParsedPayload = std::pair<const std::string, TimelinePayload>;
const ParsedPayload& parsedPayload(const std::string& text) {
    thread_local std::unordered_map<std::string, TimelinePayload> cache;
    auto found = cache.find(text);
    if (found != cache.end()) return *found;
    auto& entry = *cache.emplace(text, TimelinePayload{}).first;
    TimelinePayload& p = entry.second;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return entry;
    p.valid = true;
    p.hasBlowEntries = doc.HasMember("eff1");
    readEntries(doc, "eff", p.entries);
    readEntries(doc, "eff1", p.blowEntries);
    return entry;
}

// A payload mostly comes from where the armature keeps it, the same string at every play: the
// parse found for that place is taken after a compare of the text, without hashing it again.
// Another text at a known place (the armature changed, a caller's own string) is looked up anew.
const TimelinePayload& payloadOf(const std::string& text) {
    struct Place {
        const std::string* where;
        const ParsedPayload* parsed;
    };
    constexpr size_t kPlaces = 16;
    thread_local Place places[kPlaces] = {};
    thread_local size_t nextPlace = 0;
    for (const Place& p : places)
        if (p.where == &text && p.parsed->first == text) return p.parsed->second;
    const ParsedPayload& parsed = parsedPayload(text);
    places[nextPlace++ % kPlaces] = Place{&text, &parsed};
    return parsed.second;
}

// The last hurt: the skill's effects, then the rest of the damage.
[[gnu::noinline]] void lastHurtEntry(FightController& battle, CCharacterData* fighter, int percent) {
    SkillEffectTable::finalDoSkill(battle, fighter);
    TimelineSkillExecutor::doHurt(fighter, percent, true, &battle);
}

void runEntries(FightController& battle, CCharacterData* fighter, const TimelinePayload& p) {
    const std::vector<TimelineEntry>& entries =
        p.hasBlowEntries && fighter->m_bBlowAtk ? p.blowEntries : p.entries;
    // Most events carry one entry: its call is the step's last, and the loop's frame is not needed.
    if (entries.size() == 1) {
        const TimelineEntry& e = entries[0];
        if (e.kind == TimelineEntry::Hit)
            TimelineSkillExecutor::doHit(battle, fighter);
        else if (!e.last)
            TimelineSkillExecutor::doHurt(fighter, e.percent, false, &battle);
        else
            lastHurtEntry(battle, fighter, e.percent);
        return;
    }
    for (const TimelineEntry& e : entries) {
        if (e.kind == TimelineEntry::Hit) {
            TimelineSkillExecutor::doHit(battle, fighter);
            continue;
        }
        if (e.last)
            lastHurtEntry(battle, fighter, e.percent);
        else
            TimelineSkillExecutor::doHurt(fighter, e.percent, false, &battle);
    }
}

}  // namespace

void TimelineSkillExecutor::onFrameEvent(FightController& battle, CCharacterData* fighter,
                                         const std::string& payload) {
    if (!fighter) return;
    if (named(payload, "buff")) {
        SkillEffectTable::finalDoSkill(battle, fighter);
        return;
    }
    if (payload[0] != '{') return;
    const TimelinePayload& p = payloadOf(payload);
    if (p.valid) runEntries(battle, fighter, p);
}

BattleFrameEvent TimelineSkillExecutor::resolveFrameEvent(const std::string& payload) const {
    if (named(payload, "buff")) return BattleFrameEvent{BattleFrameEvent::Buff, &payload, nullptr};
    // The parse stays where parsedPayload keeps it, for the thread's life.
    const TimelinePayload* p = payload[0] == '{' ? &parsedPayload(payload).second : nullptr;
    if (!p || !p->valid) return BattleFrameEvent{BattleFrameEvent::Ignored, &payload, nullptr};
    return BattleFrameEvent{BattleFrameEvent::Timeline, &payload, p};
}

void TimelineSkillExecutor::onResolvedFrameEvent(FightController& battle, CCharacterData* fighter,
                                                 const BattleFrameEvent& event) {
    if (!fighter) return;
    switch (event.kind) {
        case BattleFrameEvent::Buff:
            SkillEffectTable::finalDoSkill(battle, fighter);
            return;
        case BattleFrameEvent::Timeline:
            runEntries(battle, fighter, *static_cast<const TimelinePayload*>(event.parsed));
            return;
        case BattleFrameEvent::Text:
            if (event.text) onFrameEvent(battle, fighter, *event.text);
            return;
        default:
            return;
    }
}

bool TimelineSkillExecutor::onMovementComplete(FightController& battle, CCharacterData* fighter,
                                               FighterMovement movement) {
    if (!fighter) return false;
    int state = fighter->m_state;
    // Most ends are of a skill's own movement, which none of the cases before the last concern:
    // those are the walk's, the entries', the call's, revival's and undead's.
    static_assert(
        MoveGoIn11 < MoveWalk && MoveGoIn2 < MoveWalk && MoveGoOut < MoveWalk && MoveRevival < MoveWalk,
        "the movements the cases below look for come before the walk");
    if (movement > MoveWalk && movement != MoveUndead &&
        (state == kActing || state == kAttacking || isGangAttacking(state)) &&
        movement == movementPlayed(fighter)) {
        skillDone(battle, fighter);
        return true;
    }
    bool helper = fighter == battle.team(fighter->m_side).m_assist;
    bool assisting = battle.mainState() == StateAssistEntering;
    if (movement == MoveWalk && state == kWalking) {
        fighter->m_state = battle.mainState() == StateGangAttack && !helper
                               ? kGangAttacking + fighter->m_extraBytes[1] % kGangSlots
                               : kAttacking;
        playSkill(battle, fighter);
        return true;
    }
    if (movement == MoveWalk && state == kReturning) {
        if (helper)
            assistDone(battle, fighter);
        else
            battle.doActionEnd(fighter, true);
        return true;
    }
    if (movement == MoveGoOut && assisting) {
        if (helper)
            assistLeft(battle, fighter);
        else
            assistEnters(battle, fighter->m_side);
        return true;
    }
    if (helper && movement == MoveGoIn2) {
        begin(battle, fighter, battle.chosenSkillId());
        return true;
    }
    if (isEntryMovement(movement)) {
        // A fighter walking in, or coming back from a call, ends the action it entered in.
        if (state == RolesActionWalkIn) {
            fighter->m_state = RolesActionIdle;
            battle.play(fighter, MoveNormal, IFighterAnimator::LoopForever);
        } else if (assisting) {
            fighter->m_state = RolesActionIdle;
            battle.doActionEnd(fighter, true);
        }
        return true;
    }
    if (state == kActing && (movement == MoveRevival || movement == MoveUndead)) {
        // Back on its feet: the last fighter to become idle ends the action.
        fighter->m_state = RolesActionIdle;
        battle.doActionEnd(fighter, true);
        return true;
    }
    // A hit on the fighter itself (a card on its own side) replaces its movement by the injury:
    // that movement's end ends the skill as the skill's own would.
    if (state != kActing && state != kAttacking && !isGangAttacking(state)) return false;
    if (movement != MoveParry && movement != movementPlayed(fighter) && !isInjuryMovement(movement))
        return false;
    skillDone(battle, fighter);
    return true;
}

namespace {

// The first other living fighter of the target's side with the team-damage passive.
CCharacterData* damageSharer(FightController& battle, const CCharacterData* target, int& chance, int& value) {
    for (CCharacterData* f : battle.team(target->m_side).m_roles) {
        if (f == target || f->isDead()) continue;
        if (f->getShareTeamDamageSkill(chance, value)) return f;
    }
    return nullptr;
}

// damageSharer for the targets of one hit: the first two sharers of a side are found once, as
// nothing between the targets changes a fighter's hit points or skills.
class HitSharers {
  public:
    CCharacterData* of(FightController& battle, const CCharacterData* target, int& chance) {
        if (!m_read) read(battle, target->m_side);
        if (m_first.fighter && m_first.fighter != target) {
            chance = m_first.chance;
            return m_first.fighter;
        }
        chance = m_second.chance;
        return m_second.fighter;
    }

  private:
    struct Sharer {
        CCharacterData* fighter = nullptr;
        int chance = 0;
    };
    void read(FightController& battle, int side) {
        m_read = true;
        const std::vector<CCharacterData*>& roles = battle.team(side).m_roles;
        NoSharer& kept = noSharer()[side & 1];
        if (kept.holds(roles)) return;
        bool allAsked = true;
        for (CCharacterData* f : roles) {
            if (f->isDead()) {
                allAsked = false;
                continue;
            }
            Sharer& s = m_first.fighter ? m_second : m_first;
            int value = 0;
            if (f->getShareTeamDamageSkill(s.chance, value)) s.fighter = f;
            if (m_second.fighter) return;
        }
        if (allAsked && !m_first.fighter) kept.take(roles);
    }

    // A side whose every member was asked and none shares: most sides. The answer holds while
    // the epoch and the members stay (a member's open skills change the epoch; a death only
    // takes a sharer away, and a revived member was alive, and asked, when it was taken).
    struct NoSharer {
        static constexpr size_t kMembers = 4;
        const void* roles = nullptr;
        uint64_t epoch = 0;
        size_t count = 0;
        const CCharacterData* members[kMembers] = {};

        bool holds(const std::vector<CCharacterData*>& list) const {
            if (roles != &list || epoch != KeptEpoch::now() || count != list.size()) return false;
            for (size_t i = 0; i < count; ++i)
                if (members[i] != list[i]) return false;
            return true;
        }
        void take(const std::vector<CCharacterData*>& list) {
            roles = nullptr;
            if (list.size() > kMembers) return;
            roles = &list;
            epoch = KeptEpoch::now();
            count = list.size();
            for (size_t i = 0; i < count; ++i) members[i] = list[i];
        }
    };
    static NoSharer* noSharer() {
        thread_local NoSharer kept[2];
        return kept;
    }

    bool m_read = false;
    Sharer m_first, m_second;
};

}  // namespace

void TimelineSkillExecutor::doHit(FightController& battle, CCharacterData* fighter) {
    // The first hit of every skill computes its targets' damage, whatever its effects.
    if (fighter->m_extraBytes[0] == 0) {
        const CSkill* skill = fighter->getDoingSkill();
        const int round = battle.round();
        CCharacterData::HitReads reads;
        HitSharers sharers[2];
        for (CCharacterData* target : fighter->m_targets) {
            // A target listed twice is computed again from nothing, as the last computation holds.
            target->setHurtValue(0);
            target->m_sharedDamage = 0;
            target->m_bHit = target->m_bBlocked = target->m_bCritical = false;
            if (!fighter->isHit(target)) continue;
            target->m_bHit = true;
            target->m_bBlocked = target->isBlock();
            target->m_bCritical = fighter->isCri(target, reads);
            int flags = (target->m_bCritical ? 2 : 1) | (target->m_bBlocked ? 4 : 0);
            int damage = fighter->getAtkHurt(target, skill, flags, round, reads);
            int chance = 0;
            if (sharers[target->m_side & 1].of(battle, target, chance)) {
                int kept = mulDiv(damage, 10000 - chance, 10000);
                target->m_sharedDamage = sub(damage, kept);
                damage = kept;
            }
            fighter->m_totalDamage = add(fighter->m_totalDamage, damage);
            if (damage > fighter->m_maxHit) fighter->m_maxHit = damage;
            target->setHurtValue(damage);
            if (target->m_bBlocked) battle.play(target, MoveParry, IFighterAnimator::LoopOwn);
        }
    }
    if (fighter->m_extraBytes[0] < 255) ++fighter->m_extraBytes[0];
}

void TimelineSkillExecutor::afterLastHurt(FightController* battle, CCharacterData* fighter,
                                          CCharacterData* target, std::vector<CCharacterData*>& sharers,
                                          SkillAfterEffects& kinds) {
    int total = target->m_hurtValue[0];
    int rebound = target->getReboundInjury(total);
    if (rebound > 0) fighter->addHp(-rebound);
    const CSkill* skill = fighter->getDoingSkill();
    if (skill) {
        if (kinds.skill != skill) kinds = SkillAfterEffects::of(skill);
        if (kinds.stealsOrPoisons)
            for (const tw::Ref<CSkillEffect>& e : skill->m_effects) {
                if (e->m_type == EffectLifeSteal && !fighter->isDead())
                    fighter->addHp(mulDiv(total, e->m_value, 10000));
                if (e->m_type == EffectPoison) {
                    if (battle)
                        battle->addBuffAndEffect(target, e.Get());
                    else
                        target->addBuff(e.Get());
                }
            }
        if (kinds.normalAttack) fighter->addNormalAtkBuf(target);
    }
    if (battle && target->m_sharedDamage > 0) {
        int chance = 0, value = 0;
        if (CCharacterData* sharer = damageSharer(*battle, target, chance, value)) {
            battle->addSkillEffect(sharer, EffectShareTeamDamage,
                                   sharer->getShareTeamDamageSkill(chance, value));
            sharer->addHp(-mulDiv(target->m_sharedDamage, value, 10000));
            bool listed = false;
            for (CCharacterData* s : sharers) listed = listed || s == sharer;
            if (!listed) sharers.push_back(sharer);
        }
    }
    if (battle) {
        int power = target->getActionPowerByInjury();
        if (power > 0) battle->addActionPowerAndEffect(target->m_side, power, true);
    }
    // Damage reduction is spent one use per skill that lands.
    if (!target->mayHoldBuff(EffectDamageReduction)) return;
    std::vector<CSkillEffect*> spent;
    for (const tw::Ref<CSkillEffect>& b : target->getBuffs()) {
        if (b->m_type != EffectDamageReduction) continue;
        if (b->m_rounds < 2)
            spent.push_back(b.Get());
        else
            --b->m_rounds;
    }
    for (CSkillEffect* b : spent) target->removeBuff(b);
}

TimelineSkillExecutor::SkillAfterEffects TimelineSkillExecutor::SkillAfterEffects::of(const CSkill* skill) {
    SkillAfterEffects kinds;
    kinds.skill = skill;
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects)
        if (e->m_type == EffectLifeSteal || e->m_type == EffectPoison) kinds.stealsOrPoisons = true;
    int id = static_cast<int>(skill->m_id);
    kinds.normalAttack = id >= kFirstNormalAttack && id <= kLastNormalAttack;
    return kinds;
}

void TimelineSkillExecutor::doHurt(CCharacterData* fighter, int percent, bool last, FightController* battle) {
    if (last) {
        lastHurt(fighter, battle);
        return;
    }
    // A share of the damage changes hit points alone: the targets stay as they are.
    for (CCharacterData* target : fighter->m_targets) {
        if (!target->m_bHit) continue;
        int part = mulDiv(target->m_hurtValue[0], percent, 100);
        target->m_hurtValue[1] = sub(target->m_hurtValue[1], part);
        if (part != 0) target->addHp(-part);
    }
}

void TimelineSkillExecutor::lastHurt(CCharacterData* fighter, FightController* battle) {
    std::vector<CCharacterData*> sharers;
    SkillAfterEffects kinds;
    // The after-effects may add to the targets (sharers): walk the list as it stands.
    const FighterListCopy targets(fighter->m_targets);
    for (CCharacterData* target : targets) {
        if (!target->m_bHit) continue;
        afterLastHurt(battle, fighter, target, sharers, kinds);
        int part = target->m_hurtValue[1];
        target->m_hurtValue[1] = sub(target->m_hurtValue[1], part);
        if (part != 0) target->addHp(-part);
    }
    // Their deaths are processed with the targets' as the action ends.
    for (CCharacterData* s : sharers) {
        bool listed = false;
        for (CCharacterData* t : fighter->m_targets) listed = listed || t == s;
        if (!listed) fighter->m_targets.push_back(s);
    }
}
