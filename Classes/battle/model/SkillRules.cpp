#include "Classes/battle/model/SkillRules.h"

tw::Ref<CSkill> SkillRules::clone(const CSkill* skill) {
    if (!skill) return nullptr;
    tw::Ref<CSkill> c(new CSkill());
    c->m_id = skill->m_id;
    c->m_name = skill->m_name;
    c->m_kind = skill->m_kind;
    c->m_targetType = skill->m_targetType;
    c->m_hurtChance = skill->m_hurtChance;
    c->m_effectCount = skill->m_effectCount;
    c->m_links = skill->m_links;
    c->m_image = skill->m_image;
    c->m_action = skill->m_action;
    c->m_effectArmature = skill->m_effectArmature;
    c->m_hitReaction = skill->m_hitReaction;
    c->m_hitEffect = skill->m_hitEffect;
    c->m_text6 = skill->m_text6;
    c->m_cardName = skill->m_cardName;
    c->m_descTemplate = skill->m_descTemplate;
    c->m_effects.reserve(skill->m_effects.size());
    for (const tw::Ref<CSkillEffect>& e : skill->m_effects) c->m_effects.push_back(clone(e.Get()));
    return c;
}

tw::Ref<CSkillEffect> SkillRules::clone(const CSkillEffect* effect) {
    if (!effect) return nullptr;
    tw::Ref<CSkillEffect> c(new CSkillEffect());
    c->m_type = effect->m_type;
    c->m_trigger = effect->m_trigger;
    c->m_chance = effect->m_chance;
    c->m_rounds = effect->m_rounds;
    c->m_valueKind = effect->m_valueKind;
    c->m_value = effect->m_value;
    c->m_chanceGrowth = effect->m_chanceGrowth;
    c->m_valueGrowth = effect->m_valueGrowth;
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
