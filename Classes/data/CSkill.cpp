/*
 * Parses each skill row, with its variable-length link and effect lists, into a private table and
 * finds skills by id. Records are handed out directly, so callers share them with the table.
 */
#include "Classes/data/CSkill.h"

#include "Classes/data/TableReader.h"
#include "framework/core/Log.h"

namespace {
DataList<CSkill> s_skills;
}

bool CSkill::loadSkills(const std::string& name) {
    // The smallest possible row is 43 bytes: five 32-bit values, two 16-bit ones, one byte and
    // nine strings at 2 bytes each, with both lists empty.
    return loadList(name, s_skills, 4 * 5 + 2 * 2 + 1 + 2 * 9, [](TableReader& r, CSkill& d) {
        d.m_id = r.u32();
        r.str(d.m_name);
        d.m_kind = r.u32();
        d.m_targetType = r.u32();
        d.m_hurtChance = r.u32();
        d.m_value16 = r.u16();
        d.m_linkCount = r.count16(4);
        d.m_links.reserve(r.reservable(d.m_linkCount));
        for (unsigned i = 0; i < d.m_linkCount && r.ok(); ++i) d.m_links.push_back(r.i32());
        r.str(d.m_image);
        r.str(d.m_action);
        r.str(d.m_effectArmature);
        r.str(d.m_hitReaction);
        r.str(d.m_hitEffect);
        r.str(d.m_cardName);
        r.str(d.m_descTemplate);
        d.m_targetMarker = r.u8();
        r.str(d.m_text);
        // Eight 32-bit fields make an effect, 32 bytes. The count is stored before the loop, so it
        // can exceed m_effects.size() if a read fails partway.
        d.m_effectCount = r.count32(4 * 8);
        d.m_effects.reserve(r.reservable(d.m_effectCount));
        for (unsigned i = 0; i < d.m_effectCount && r.ok(); ++i) {
            tw::Ref<CSkillEffect> e(newRecord<CSkillEffect>());
            e->m_type = r.u32();
            e->m_trigger = r.u32();
            e->m_chance = r.i32();
            e->m_rounds = r.i32();
            e->m_valueKind = r.u32();
            e->m_value = r.i32();
            e->m_chanceGrowth = r.i32();
            e->m_valueGrowth = r.i32();
            if (r.ok()) d.m_effects.push_back(std::move(e));
        }
    });
}

const DataList<CSkill>& CSkill::getDatas() { return s_skills; }

CSkill* CSkill::getSkill(int id) {
    CSkill* s =
        findFirstRecord(s_skills, [&](const CSkill& k) { return k.m_id == static_cast<unsigned>(id); });
    if (!s) tw::Log("CSkill::getSkill(%d) no exist!", id);
    return s;
}
