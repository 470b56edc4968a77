// Skills of a fighter, the passive queries with their draws, and the effects that apply buffs.
// Draw discipline: a query that draws makes one draw per qualifying effect, in the order open
// skill 0, 1, 2, 3, 4 (god weapon) and effect list order, and stops at the first success.
#include <vector>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/CCharacterDataInternal.h"
#include "Classes/battle/model/IFightScene.h"
#include "Classes/battle/model/SkillRules.h"

using namespace battlemath;
using fighter::effChance;
using fighter::effValue;

namespace {

// The three normal attack cards, the ones passives may change.
bool isNormalAttackCard(unsigned id) { return id >= 3001 && id <= 3003; }

// rollEffects: effects of every trigger.
const int kAnyTrigger = -1;

}  // namespace

// Gives the shared table row, or null for a slot outside 0 to 3 or one holding no skill. Changes
// belong on a copy, as in getSkill and changeOpenSkill.
const CSkill* CCharacterData::slotRow(int slot) const {
    if (slot < 0 || slot > 3 || m_skillIds[slot] == 0) return nullptr;
    return BattleTables::get().getSkill(static_cast<int>(m_skillIds[slot]));
}

tw::Ref<CSkill> CCharacterData::atSlotLevel(tw::Ref<CSkill> c, int slot) const {
    if (!c) return c;
    int level = m_skillLevels[slot];
    // The levelled numbers overwrite the ones they are computed from, so c must be a private copy
    // and may pass through here only once; a second pass would apply the level to values that
    // already contain it.
    for (const tw::Ref<CSkillEffect>& e : c->m_effects) {
        e->m_chance = effChance(*e, level);
        e->m_value = effValue(*e, level);
    }
    return c;
}

// Ignores injury and grade tier; getOpenSkill is the variant that respects them.
tw::Ref<CSkill> CCharacterData::getSkill(int slot) const {
    return atSlotLevel(SkillRules::clone(slotRow(slot)), slot);
}

tw::Ref<CSkill> CCharacterData::getOpenSkill(int slot) const {
    if (slot >= 0 && slot <= 3) return !isBadlyInjury() && isSkillOpen(slot) ? getSkill(slot) : nullptr;
    // Slot 4 skips atSlotLevel because the god weapon's skill has no level growth, and
    // m_skillLevels is not read for it.
    if (slot == 4) return SkillRules::clone(getGodSkill());
    return nullptr;
}

const CSkill* CCharacterData::getGodSkill() const { return rows().godSkill.Get(); }

int CCharacterData::costAction(const CSkill* card, int cost) const {
    if (cost == 0) return 0;
    // Flat reductions come off the cost at once and stop at 0, while percent reductions add up and
    // are applied once at the end, so the order of the effects does not matter between the two
    // kinds. Cost 5 with a flat 1 and a percent effect of 2500 gives 4 * 7500 / 10000 = 3.
    int percent = 10000;
    if (card) {
        forOpenSkills([&](const CSkill& s, int level, int) {
            // Only skills linked to this card make it cheaper. Without a card the walk is skipped
            // and the cost comes back unchanged.
            if (!SkillRules::hasLink(&s, static_cast<int>(card->m_id))) return true;
            for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
                if (e->m_type != EffectCardCost) continue;
                int v = effValue(*e, level);
                if (isBuffFlat(e->m_valueKind)) {
                    cost = sub(cost, v);
                    if (cost < 0) cost = 0;
                } else {
                    percent = sub(percent, v);
                }
            }
            return true;
        });
    }
    return mulDiv(cost, percent, 10000);
}

// The passives edit a copy, since the card is const and may be a shared row. Not const itself, as
// withCardPassives may raise notices.
tw::Ref<CSkill> CCharacterData::changeSkill(const CSkill* card) {
    return withCardPassives(SkillRules::cloneReusing(card, m_spareSkill));
}

tw::Ref<CSkill> CCharacterData::changeSkillRow(const CSkill* row) {
    return withCardPassives(SkillRules::keptCopy(row));
}

// Tells whether the open skills would alter the card, without making a copy. It joins the tests of
// strengthenOwnSkill (skills boosting this card) and withCardPassives (the three target effects,
// normal attack cards only). A new kind of card change must be added here too, in both the indexed
// and the plain walk, or the two would disagree.
bool CCharacterData::looksForCardChange(const CSkill& card, const PassiveIndex* index) const {
    const bool normal = isNormalAttackCard(card.m_id);
    bool changes = false;
    if (index) {
        // Asked every action: the card-boosting skills and the three effect types alone.
        const bool injured = isBadlyInjury();
        index->forCardBoosts(injured, [&](const CSkill& s) {
            changes = SkillRules::hasLink(&s, static_cast<int>(card.m_id));
            // Returning false ends the walk at the first match, which also keeps a later skill
            // from overwriting changes with false.
            return !changes;
        });
        if (changes || !normal) return changes;
        auto found = [&](const PassiveIndex::Entry&) {
            changes = true;
            return false;
        };
        // Only the existence of an effect matters here, so the order of the three types is free.
        index->forType(EffectCardWeakestTarget, injured, found);
        if (!changes) index->forType(EffectCardAllTargets, injured, found);
        if (!changes) index->forType(EffectCardTwoTargets, injured, found);
        return changes;
    }
    forOpenSkills([&](const CSkill& s, int, int) {
        changes = SkillRules::isPassiveDestinyCard(&s, card.m_id);
        // For other cards the effects are not scanned at all, and a match by the skill itself ends
        // the loop before it starts.
        for (size_t i = 0; normal && !changes && i < s.m_effects.size(); ++i) {
            unsigned t = s.m_effects[i]->m_type;
            changes = t == EffectCardWeakestTarget || t == EffectCardAllTargets || t == EffectCardTwoTargets;
        }
        return !changes;
    });
    return changes;
}

tw::Ref<CSkill> CCharacterData::changeOpenSkill(int slot) {
    const CSkill* row = slotRow(slot);
    // The row is checked before anything is copied. Slot 4 yields null here, because slotRow knows
    // only slots 0 to 3.
    if (!row || isBadlyInjury() || !isSkillOpen(slot)) return nullptr;
    // The level goes in first, so that the passives' bonus is added to damage already grown to the
    // slot's level.
    return withCardPassives(atSlotLevel(SkillRules::keptCopy(row), slot));
}

tw::Ref<CSkill> CCharacterData::withCardPassives(tw::Ref<CSkill> own) {
    // Cards other than the three normal attacks pass through untouched.
    if (!own || !isNormalAttackCard(own->m_id)) return own;
    // The walk is not stopped early: damage bonuses of several effects add up, while the target
    // type is overwritten, so the last matching effect decides it. Bonuses of 2000 and 1500 on a
    // damage value of 10000 make 13500.
    forOpenSkills([&](const CSkill& s, int level, int) {
        for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
            bool matched = true;
            switch (e->m_type) {
                case EffectCardWeakestTarget:
                    own->m_targetType = TargetWeakestEnemy;
                    notice(EffectCardWeakestTarget, &s);
                    break;
                case EffectCardAllTargets:
                    own->m_targetType = TargetAllEnemies;
                    // Unlike its two neighbours, this change raises no notice.
                    break;
                case EffectCardTwoTargets:
                    own->m_targetType = TargetTwoEnemies;
                    notice(EffectCardTwoTargets, &s);
                    break;
                default:
                    matched = false;
                    break;
            }
            if (!matched) continue;
            for (const tw::Ref<CSkillEffect>& ce : own->m_effects) {
                if (ce->m_type == EffectDamage) {
                    ce->m_value = add(ce->m_value, effValue(*e, level));
                    // Only the card's first damage effect receives the bonus; without the break a
                    // card with two of them would gain it twice.
                    break;
                }
            }
        }
        return true;
    });
    return own;
}

// The copying form of strengthenOwnSkill: the card stays as it is and no notice is raised.
tw::Ref<CSkill> CCharacterData::strengthenPassiveSkill(const CSkill* card, const CCharacterData*) const {
    tw::Ref<CSkill> own = SkillRules::clone(card);
    if (own) strengthenOwnSkill(*own);
    return own;
}

// Changes own in place, so it must be the caller's copy, and a second call would add the boosts
// again. Returns the first boosting skill, or null if none applied, which the caller can hand to
// showStrengthening.
const CSkill* CCharacterData::strengthenOwnSkill(CSkill& own) const {
    const CSkill* first = nullptr;
    forOpenSkills([&](const CSkill& s, int level, int) {
        if (!SkillRules::isPassiveDestinyCard(&s, own.m_id)) return true;
        if (!first) first = &s;
        int values = 0;
        int chances = 0;
        for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
            // All effects of the boosting skill are pooled, whatever their type, and the totals go
            // to each effect of the card. A skill with values 100 and 200 raises every effect of
            // the card by 300.
            values = add(values, effValue(*e, level));
            chances = add(chances, effChance(*e, level));
        }
        for (const tw::Ref<CSkillEffect>& ce : own.m_effects) {
            ce->m_value = add(ce->m_value, values);
            ce->m_chance = add(ce->m_chance, chances);
        }
        return true;
    });
    return first;
}

void CCharacterData::showStrengthening(const CSkill* by) { notice(NoticeBanner, by); }

// Asks the same question as strengthenOwnSkill but changes no card; a yes also raises the banner,
// so asking twice shows it twice.
bool CCharacterData::isStrengthenPassiveSkill(unsigned cardId) {
    const CSkill* found = nullptr;
    forOpenSkills([&](const CSkill& s, int, int) {
        if (!SkillRules::isPassiveDestinyCard(&s, cardId)) return true;
        found = &s;
        return false;
    });
    if (!found) return false;
    notice(NoticeBanner, found);
    return true;
}

// One draw per effect of the type (and trigger, when not negative) until one succeeds.
bool CCharacterData::rollEffects(unsigned type, int trigger, int* value, const CSkill** which) {
    // Leaves before any draw, so a fighter without the effect does not advance the shared random
    // sequence.
    if (!mayHaveOpenEffect(type)) return false;
    bool success = false;
    // Most fighters have no effect of the type: the sequence is fetched only for a draw.
    forOpenEffects(type, [&](const CSkill& s, const CSkillEffect& e, int level) {
        // Effects with another trigger are passed over before the draw and cost none.
        if (trigger >= 0 && e.m_trigger != static_cast<unsigned>(trigger)) return true;
        // Chances count in ten-thousandths: at 2500 a draw of 2499 succeeds and 2500 fails.
        if (BattleRandom::shared().getRand(10000) >= effChance(e, level)) return true;
        // The outputs are written only on success; otherwise the caller keeps what it put there.
        if (value) *value = effValue(e, level);
        if (which) *which = &s;
        success = true;
        return false;
    });
    return success;
}

// Each call rolls anew and moves the random sequence on, so the answer should be taken once per
// event and kept. The same goes for the other queries built on rollEffects.
bool CCharacterData::isNoDie() { return rollEffects(EffectNoDie, kAnyTrigger, nullptr, nullptr); }

bool CCharacterData::isReborn(int& value) {
    // Tested before rolling, so a fighter that may not be reborn uses up no draw.
    if (!m_bRebirthAllowed) return false;
    return rollEffects(EffectReborn, TriggerRebirth, &value, nullptr);
}

const CSkill* CCharacterData::isDeadReplaceHelper(int& value) {
    const CSkill* s = nullptr;
    return rollEffects(EffectDeadReplaceHelper, kAnyTrigger, &value, &s) ? s : nullptr;
}

const CSkill* CCharacterData::isSwapPositionInStart() {
    const CSkill* s = nullptr;
    return rollEffects(EffectSwapPosition, kAnyTrigger, nullptr, &s) ? s : nullptr;
}

bool CCharacterData::isDeadSkill() {
    // The effect's value names the skill the fighter casts as it dies.
    int value = 0;
    if (!rollEffects(EffectDeathSkill, kAnyTrigger, &value, nullptr)) return false;
    // Stored only when the roll succeeds; a failed one leaves the earlier id standing.
    m_deathSkillId = value;
    return true;
}

int CCharacterData::getReboundInjury(int damage) {
    if (!mayHaveOpenEffect(EffectRebound)) return 0;  // asked at every hit: most have none
    int value = 0;
    const CSkill* s = nullptr;
    if (!rollEffects(EffectRebound, kAnyTrigger, &value, &s)) return 0;
    notice(EffectRebound, s);
    // The value is a share of the damage in ten-thousandths: 800 damage at 1500 throws back 120.
    return mulDiv(damage, value, 10000);
}

int CCharacterData::getActionPowerByInjury() {
    if (!mayHaveOpenEffect(EffectActionPower)) return 0;  // asked at every hit: most have none
    int value = 0;
    const CSkill* s = nullptr;
    // Only effects with the hurt trigger are rolled; unlike the rebound, the value is returned as
    // it is, not scaled by damage.
    if (!rollEffects(EffectActionPower, TriggerHurt, &value, &s)) return 0;
    notice(EffectActionPower, s);
    return value;
}

// Looks at the given skill's own effects, not at the fighter's passives, and takes m_chance as it
// stands, so any level growth must already be in it. The type is compared first, so other effects
// cost no draw.
bool CCharacterData::isActionAgain(const CSkill* skill) {
    if (!skill) return false;
    BattleRandom& rnd = BattleRandom::shared();
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects)
        if (e->m_type == EffectActAgain && rnd.getRand(10000) < e->m_chance) return true;
    return false;
}

int CCharacterData::getImmuneBuffChance(unsigned type) const {
    if (!mayHaveOpenEffect(EffectImmuneBuff)) return 0;
    int chance = 0;
    forOpenEffects(EffectImmuneBuff, [&](const CSkill& s, const CSkillEffect& e, int level) {
        // The skill's links are matched against the buff type here, not against a card id.
        if (s.m_kind != SkillPassive || !SkillRules::hasLink(&s, static_cast<int>(type))) return true;
        // The first matching passive decides; chances of several are not added up. No draw happens
        // here, the caller gets the bare chance.
        chance = effValue(e, level);
        return false;
    });
    return chance;
}

int CCharacterData::getHpRecoverSkillPercent() const {
    if (!mayHaveOpenEffect(EffectHealBonus)) return 0;
    int sum = 0;
    forOpenEffects(EffectHealBonus, [&](const CSkill& s, const CSkillEffect& e, int level) {
        // In contrast to the immunity chance, the bonuses of all open passives add up.
        if (s.m_kind == SkillPassive) sum = add(sum, effValue(e, level));
        return true;
    });
    return sum;
}

// The heal is the sum over all open skills with the effect, but targetType comes from the last of
// them. It is left untouched when there is none, so the caller needs a value of its own in it.
int CCharacterData::getActionStarHpRe(int& targetType) {
    if (!mayHaveOpenEffect(EffectActionStartHeal)) return 0;  // asked every action: most have none
    int sum = 0;
    std::vector<const CSkill*> fired;
    forOpenSkills([&](const CSkill& s, int level, int) {
        bool any = false;
        for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
            if (e->m_type != EffectActionStartHeal) continue;
            sum = add(sum, effValue(*e, level));
            any = true;
        }
        if (any) {
            targetType = static_cast<int>(s.m_targetType);
            // One entry per skill, however many such effects it has, so each skill is announced at
            // most once.
            fired.push_back(&s);
        }
        return true;
    });
    for (const CSkill* s : fired) {
        // Skills with other target types still count in the sum but are not announced.
        if (s->m_targetType == TargetWeakestAlly)
            notice(NoticeActionHealWeakestAlly, s);
        else if (s->m_targetType == TargetAllAllies)
            notice(NoticeActionHealTeam, s);
    }
    return sum;
}

// First effect of the type over the open skills, with its skill and the skill's level.
const CSkill* CCharacterData::findOpenEffect(unsigned type, const CSkillEffect** effect, int* level) const {
    // The shared lookup without a draw. On a miss effect and level stay unwritten, so callers must
    // test the returned skill first. The effect handed out is the skill's own, not a copy, and its
    // level still has to be applied with effValue or effChance.
    if (!mayHaveOpenEffect(type)) return nullptr;
    const CSkill* found = nullptr;
    forOpenEffects(type, [&](const CSkill& s, const CSkillEffect& e, int lv) {
        found = &s;
        if (effect) *effect = &e;
        if (level) *level = lv;
        return false;
    });
    return found;
}

int CCharacterData::getDeathHpRe() {
    const CSkillEffect* e = nullptr;
    int level = 0;
    const CSkill* s = findOpenEffect(EffectDeathHeal, &e, &level);
    if (!s) return 0;
    // No roll is made: having the effect is enough, and each call announces it.
    notice(EffectDeathHeal, s);
    return effValue(*e, level);
}

// Names the first open skill with the effect without rolling, whatever its trigger and whether or
// not rebirth is allowed at the moment.
const CSkill* CCharacterData::getRebornSkill() const {
    return findOpenEffect(EffectReborn, nullptr, nullptr);
}

const CSkill* CCharacterData::getNoDieSkill() const { return findOpenEffect(EffectNoDie, nullptr, nullptr); }

const CSkill* CCharacterData::getApRoundReduce(int& value) const {
    if (!mayHaveOpenEffect(EffectApRoundReduce)) return nullptr;  // asked every action: most have none
    const CSkillEffect* e = nullptr;
    int level = 0;
    const CSkill* s = findOpenEffect(EffectApRoundReduce, &e, &level);
    // value is set only together with a returned skill.
    if (s) value = effValue(*e, level);
    return s;
}

const CSkill* CCharacterData::findShareTeamDamageSkill(int& chance, int& value) const {
    const CSkillEffect* e = nullptr;
    int level = 0;
    const CSkill* s = findOpenEffect(EffectShareTeamDamage, &e, &level);
    if (s) {
        // The chance is only reported; rolling it is left to the caller.
        chance = effChance(*e, level);
        value = effValue(*e, level);
    }
    return s;
}

// The queries below ask every action: the effects of their type (seldom any) are walked instead
// of the open skills; a skill's first effect of the type comes first, as a walk finds it.
const CSkill* CCharacterData::findChangeTargetSkill(int cardId) const {
    const CSkill* found = nullptr;
    forOpenEffects(EffectChangeTarget, [&](const CSkill& s, const CSkillEffect&, int) {
        // A skill not linked to the card is passed over and the search goes on, so the first
        // linked one wins.
        if (!SkillRules::hasLink(&s, cardId)) return true;
        found = &s;
        return false;
    });
    return found;
}

const CSkill* CCharacterData::getUseSpecialSkillBuff(int cardId, CSkillEffect* out) const {
    if (!mayHaveOpenEffect(EffectSpecialSkillBuff)) return nullptr;
    const CSkill* found = nullptr;
    forOpenEffects(EffectSpecialSkillBuff, [&](const CSkill& s, const CSkillEffect& first, int level) {
        if (!SkillRules::hasLink(&s, cardId)) return true;
        const CSkillEffect* e = &first;
        found = &s;
        // out may be null when only the skill is wanted. Just these four fields are filled, with
        // the value already at the skill's level; the rest of out keeps what the caller had there.
        if (out) {
            out->m_type = EffectSpecialSkillBuff;
            out->m_rounds = e->m_rounds;
            out->m_value = effValue(*e, level);
            out->m_valueKind = e->m_valueKind;
        }
        return false;
    });
    return found;
}

bool CCharacterData::isFirstSkill() {
    const CSkill* found = nullptr;
    forOpenSkills([&](const CSkill& s, int, int) {
        if (s.m_kind != SkillPassive) return true;
        for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
            // The trigger alone decides, whatever the effect's type, and nothing is drawn.
            if (e->m_trigger == TriggerFirst) {
                found = &s;
                return false;
            }
        }
        return true;
    });
    if (!found) return false;
    notice(NoticeFirstSkill, found);
    return true;
}

const CSkill* CCharacterData::getNoDamageChaseSkill() const {
    // Asked at every action's end: mostly no open skill has such an effect, and then the doing
    // skill's effects need not be read.
    if (!mayHaveOpenEffect(EffectChaseNoDamage)) return nullptr;
    // With no skill being done there is nothing to rule the chase out, and the lookup goes ahead.
    if (m_doingSkill) {
        for (const tw::Ref<CSkillEffect>& e : m_doingSkill->m_effects) {
            // One damaging effect is enough to refuse. EffectChaseNoDamage is in the list as well,
            // so a skill carrying it cannot set off another such chase.
            unsigned t = e->m_type;
            if (t == EffectDamage || t == EffectDamageLeg || t == EffectDamagePlain || t == EffectKill ||
                t == EffectDamageStun || t == EffectChaseNoDamage)
                return nullptr;
        }
    }
    return findOpenEffect(EffectChaseNoDamage, nullptr, nullptr);
}

bool CCharacterData::isChase() const {
    return m_doingSkill && SkillRules::firstEffect(m_doingSkill.Get(), EffectChase) != nullptr;
}

// ---- effects that apply buffs ----

void CCharacterData::addDeathBuff() {
    // Buffs are gathered during the walk and applied after it, so adding one cannot disturb the
    // skills and effects still being walked.
    std::vector<std::pair<tw::Ref<CSkillEffect>, const CSkill*>> pending;
    forOpenSkills([&](const CSkill& s, int level, int) {
        if (s.m_kind != SkillPassive) return true;
        for (const tw::Ref<CSkillEffect>& e : s.m_effects) {
            if (e->m_trigger != TriggerDeath || !isAttributeEffect(e->m_type)) continue;
            tw::Ref<CSkillEffect> c = SkillRules::clone(e.Get());
            // addBuff receives only the effect and no level, so the levelled chance and value are
            // written into the copy beforehand.
            c->m_chance = effChance(*e, level);
            c->m_value = effValue(*e, level);
            pending.emplace_back(c, &s);
        }
        return true;
    });
    for (auto& p : pending) {
        if (addBuff(p.first.Get())) {
            if (IFightScene* scene = IFightScene::getInstance()) scene->addBuffEffect(this);
        }
        // Raised even if addBuff refused the buff; only the scene's display depends on its result.
        notice(NoticeDeathBuff, p.second);
    }
}

void CCharacterData::addHurtBuff(const CSkill* skill) {
    if (!skill) return;
    // One draw decides for the whole skill, before its effects are looked at, so it is spent even
    // if none of them is EffectDamagePlain.
    if (BattleRandom::shared().getRand(10000) >= static_cast<int>(skill->m_hurtChance)) return;
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects) {
        if (e->m_type != EffectDamagePlain) continue;
        // The new buff replaces an older one of its type instead of stacking. The break is needed
        // because erase shifts the elements behind i.
        for (size_t i = 0; i < m_buffs.size(); ++i) {
            if (m_buffs[i]->m_type == EffectDamagePlain) {
                m_buffs.erase(m_buffs.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        m_buffs.push_back(SkillRules::clone(e.Get()));
        // The list is edited directly, without addBuff, so the change has to be reported here.
        buffsChanged(EffectDamagePlain);
    }
}

void CCharacterData::addNormalAtkBuf(CCharacterData* target) {
    if (!target) return;
    // Asked at every normal attack's target: most fighters have no passive skill.
    const OpenEffects open = openEffects();
    if (!open.mayHavePassives()) return;
    struct Roll {
        tw::Ref<CSkillEffect> buff;
        int chance;
        // Keeps the passive's original effect type for the notice, since the buff's own type is
        // rewritten below.
        int code;
        const CSkill* skill;
    };
    std::vector<Roll> rolls;
    forOpenPassiveEffects(open, [&](const CSkill& s, const CSkillEffect& e, int level) {
        unsigned buffType;
        int chance;
        switch (e.m_type) {
            case EffectHitBadlyInjury:
                buffType = EffectBadlyInjury;
                // For this effect and the stun, the passive's value is the chance to hit; its
                // m_chance goes into the buff copy instead. EffectHitNoActionPower has a fixed
                // 10000, which is certain.
                chance = effValue(e, level);
                break;
            case EffectHitNoActionPower:
                buffType = EffectNoActionPower;
                chance = 10000;
                break;
            case EffectHitStun:
                buffType = EffectStun;
                chance = effValue(e, level);
                break;
            default:
                return true;
        }
        tw::Ref<CSkillEffect> c = SkillRules::clone(&e);
        c->m_chance = effChance(e, level);
        c->m_value = effValue(e, level);
        // The copy turns from an on-hit passive into the buff the target will carry, for example
        // EffectHitStun into EffectStun.
        c->m_type = buffType;
        rolls.push_back(Roll{c, chance, static_cast<int>(e.m_type), &s});
        return true;
    });
    BattleRandom& rnd = BattleRandom::shared();
    for (Roll& r : rolls) {
        // Every gathered buff takes one draw in walk order, even a certain one, and a success does
        // not stop the rest, so one attack can apply several.
        if (rnd.getRand(10000) >= r.chance) continue;
        // Comes before the target's own attempt, so the passive is announced even when the buff
        // does not take hold.
        notice(r.code, r.skill);
        // The scene's buff application: the target's own application attempt, then the display.
        if (target->addBuff(r.buff.Get())) {
            if (IFightScene* scene = IFightScene::getInstance()) scene->addBuffEffect(target);
        }
    }
}
