// Skills and action cards ("dat/skill.dat") with their effects. The battle adds the behaviour of
// skills and live buffs on top of these records.
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"
#include "Classes/data/TableText.h"

class CSkillEffect : public DataRecordBase {
  public:
    unsigned m_type = 0;
    unsigned m_trigger = 0;
    int m_chance = 0;  // 1/10000
    int m_rounds = 0;
    unsigned m_valueKind = 0;
    int m_value = 0;
    int m_chanceGrowth = 0;  // per skill level
    int m_valueGrowth = 0;   // per skill level
};

class CSkill : public DataRecordBase {
  public:
    unsigned m_id = 0;
    TableText m_name;
    unsigned m_kind = 0;  // 0 active skill or card, 1 passive, 3 card-boosting passive
    unsigned m_targetType = 0;
    unsigned m_hurtChance = 0;  // 1/10000
    unsigned m_value16 = 0;
    unsigned m_effectCount = 0;
    unsigned m_linkCount = 0;
    unsigned char m_targetMarker = 0;
    TableText m_text;
    RowVector<int> m_links;  // card ids or buff types, by effect type
    RowList<CSkillEffect> m_effects;
    // names the battle plays by (movements, armatures, effects) stay plain strings
    std::string m_image;
    std::string m_action;
    std::string m_effectArmature;
    std::string m_hitReaction;
    std::string m_hitEffect;
    std::string m_text6;  // not in the file
    std::string m_cardName;
    TableText m_descTemplate;

    static bool loadSkills(const std::string& name);
    static const DataList<CSkill>& getDatas();
    // The table's own skill (not a copy); null (logged) when absent.
    static CSkill* getSkill(int id);
};
