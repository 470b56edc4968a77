#include "Classes/battle/model/SkillRules.h"

#include <string>
#include <utility>
#include <vector>

namespace {

void copyEffect(CSkillEffect& c, const CSkillEffect& effect) {
    c.m_type = effect.m_type;
    c.m_trigger = effect.m_trigger;
    c.m_chance = effect.m_chance;
    c.m_rounds = effect.m_rounds;
    c.m_valueKind = effect.m_valueKind;
    c.m_value = effect.m_value;
    c.m_chanceGrowth = effect.m_chanceGrowth;
    c.m_valueGrowth = effect.m_valueGrowth;
}

bool heldByUsAlone(const tw::BaseRefObject* o) { return o && o->GetRefCount() == 1; }

// A reused copy mostly held the same skill before (a fighter's normal attack comes again and
// again): comparing a text is cheaper than copying it.
template <class Text>
void copyText(Text& to, const Text& from) {
    if (to != from) to = from;
}

// The numbers, links and effects of a copy; `c` is held by the caller alone.
void copyValues(CSkill& c, const CSkill& skill) {
    c.m_id = skill.m_id;
    c.m_kind = skill.m_kind;
    c.m_targetType = skill.m_targetType;
    c.m_hurtChance = skill.m_hurtChance;
    c.m_value16 = 0;
    c.m_effectCount = skill.m_effectCount;
    c.m_linkCount = 0;
    c.m_targetMarker = 0;
    c.m_links = skill.m_links;
    const size_t n = skill.m_effects.size();
    if (c.m_effects.size() > n) c.m_effects.resize(n);
    c.m_effects.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const CSkillEffect* e = skill.m_effects[i].Get();
        if (i == c.m_effects.size()) {
            c.m_effects.push_back(SkillRules::clone(e));
        } else if (!e) {
            c.m_effects[i] = nullptr;
        } else if (heldByUsAlone(c.m_effects[i].Get())) {
            copyEffect(*c.m_effects[i], *e);
        } else {
            c.m_effects[i] = SkillRules::clone(e);
        }
    }
}

// `c` is new or held by the caller alone; the fields a copy leaves out go back to their defaults.
void copySkill(CSkill& c, const CSkill& skill) {
    copyValues(c, skill);
    c.m_text.clear();
    copyText(c.m_name, skill.m_name);
    copyText(c.m_image, skill.m_image);
    copyText(c.m_action, skill.m_action);
    copyText(c.m_effectArmature, skill.m_effectArmature);
    copyText(c.m_hitReaction, skill.m_hitReaction);
    copyText(c.m_hitEffect, skill.m_hitEffect);
    copyText(c.m_text6, skill.m_text6);
    copyText(c.m_cardName, skill.m_cardName);
    copyText(c.m_descTemplate, skill.m_descTemplate);
}

struct KeptCopy {
    tw::Ref<CSkill> row;  // held: its address names no other row while the copy is kept
    tw::Ref<CSkill> copy;
};
// A battle plays a handful of rows; more are seldom in use at once.
constexpr size_t kKeptCopies = 64;
// Buffs in force at once: a few on each fighter of both sides.
constexpr size_t kKeptBuffCopies = 32;

}  // namespace

tw::Ref<CSkill> SkillRules::clone(const CSkill* skill) {
    if (!skill) return nullptr;
    tw::Ref<CSkill> c(new CSkill());
    copySkill(*c, *skill);
    return c;
}

tw::Ref<CSkill> SkillRules::cloneReusing(const CSkill* skill, tw::Ref<CSkill>& spare) {
    if (!skill) return nullptr;
    tw::Ref<CSkill> c = std::move(spare);  // the spare is used up either way
    if (!heldByUsAlone(c.Get()) || c.Get() == skill) return clone(skill);
    copySkill(*c, *skill);
    return c;
}

tw::Ref<CSkill> SkillRules::keptCopy(const CSkill* row) {
    if (!row) return nullptr;
    thread_local std::vector<KeptCopy> kept;
    KeptCopy* spare = nullptr;
    for (KeptCopy& k : kept) {
        if (!heldByUsAlone(k.copy.Get())) continue;
        if (k.row.Get() == row) {
            copyValues(*k.copy, *row);
            return k.copy;
        }
        if (!spare) spare = &k;
    }
    if (kept.size() < kKeptCopies) {
        kept.reserve(kKeptCopies);
        kept.push_back(KeptCopy{});
        spare = &kept.back();
        spare->copy = new CSkill();
    }
    if (!spare) return clone(row);
    spare->row = const_cast<CSkill*>(row);
    copySkill(*spare->copy, *row);
    return spare->copy;
}

tw::Ref<CSkillEffect> SkillRules::clone(const CSkillEffect* effect) {
    if (!effect) return nullptr;
    tw::Ref<CSkillEffect> c(new CSkillEffect());
    copyEffect(*c, *effect);
    return c;
}

tw::Ref<CSkillEffect> SkillRules::buffCopy(const CSkillEffect* effect) {
    if (!effect) return nullptr;
    struct KeptEffects {
        size_t count = 0;
        tw::Ref<CSkillEffect> copies[kKeptBuffCopies];
    };
    thread_local KeptEffects kept;
    for (size_t i = 0; i < kept.count; ++i) {
        tw::Ref<CSkillEffect>& c = kept.copies[i];
        if (!heldByUsAlone(c.Get()) || c.Get() == effect) continue;
        copyEffect(*c, *effect);
        return c;
    }
    if (kept.count == kKeptBuffCopies) return clone(effect);
    tw::Ref<CSkillEffect>& c = kept.copies[kept.count++];
    c = clone(effect);
    return c;
}

bool SkillRules::isAttack(const CSkill* skill) {
    if (!skill) return false;
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects)
        if (e->m_type == EffectDamage || e->m_type == EffectDamageStun || e->m_type == EffectChaseNoDamage)
            return true;
    return false;
}

int SkillRules::countLinks(const CSkill* skill, int id) {
    if (!skill) return 0;
    int n = 0;
    for (int link : skill->m_links)
        if (link == id) ++n;
    return n;
}

bool SkillRules::isPassiveDestinyCard(const CSkill* skill, unsigned cardId) {
    return skill && skill->m_kind == SkillCardBoost && hasLink(skill, static_cast<int>(cardId));
}

const CSkillEffect* SkillRules::firstEffect(const CSkill* skill, unsigned type) {
    if (!skill) return nullptr;
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects)
        if (e->m_type == type) return e.Get();
    return nullptr;
}
