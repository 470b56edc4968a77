// The table rows the battle model reads, behind one lookup interface: in the game the loaded
// tables answer, a headless test or benchmark hands in rows of its own.
#pragma once

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CDestinyCardGroup.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/DataRecord.h"
#include "Classes/data/RelationShip.h"

class BattleTables {
  public:
    virtual ~BattleTables() {}

    virtual const CRoleLevelData* getRoleLevelData(unsigned roleId, int level) const = 0;
    virtual const CCharacterDataBase* getCharacterBase(int heroId) const = 0;
    virtual const CCharacterGradeData* getRoleGradeData(int heroId, int grade) const = 0;
    virtual const CCharacterDataBase* getEnemyData(int enemyId) const = 0;
    // Null for a star without a row (an unowned hero has star -1).
    virtual const CharacterStarData* getStarData(int star) const = 0;
    virtual const CEquipItemData* getEquipItemData(int equipId) const = 0;
    virtual const CSkill* getSkill(int skillId) const = 0;
    virtual const RelationShip* getRelationShipData(unsigned id) const = 0;
    virtual const CDestinyCardGroup* getGroupCardByGroupId(int groupId) const = 0;

    // The tables in use: the game's loaded tables unless a caller installed others.
    static const BattleTables& get();
    // Installs other tables (null: back to the game's tables). The caller keeps them alive.
    static void set(const BattleTables* tables);
    // Fighters keep the rows they resolved; a test editing rows announces the change here so that
    // they resolve again (a table load is counted by the data layer itself).
    static void tablesChanged();
    // Changes with the rows: another set of tables, an announced change, a table load.
    static uint32_t rowsGeneration() { return s_rowsGeneration + tableLoads(); }
    // Changes with the rows and with each battle's start and end: for what a fighter keeps while
    // a battle runs only.
    static uint32_t generation() { return s_generation + tableLoads(); }
    // Set while a battle runs (from set-up to the end): formations and rosters do not change then,
    // so fighters also keep their relationship sums. Each call starts a new generation.
    static void setBattleRunning(bool running);
    static bool isBattleRunning() { return s_battleRunning; }

  private:
    static uint32_t s_rowsGeneration;
    static uint32_t s_generation;
    static bool s_battleRunning;
};

// The game's loaded tables.
class GameBattleTables : public BattleTables {
  public:
    const CRoleLevelData* getRoleLevelData(unsigned roleId, int level) const override;
    const CCharacterDataBase* getCharacterBase(int heroId) const override;
    const CCharacterGradeData* getRoleGradeData(int heroId, int grade) const override;
    const CCharacterDataBase* getEnemyData(int enemyId) const override;
    const CharacterStarData* getStarData(int star) const override;
    const CEquipItemData* getEquipItemData(int equipId) const override;
    const CSkill* getSkill(int skillId) const override;
    const RelationShip* getRelationShipData(unsigned id) const override;
    const CDestinyCardGroup* getGroupCardByGroupId(int groupId) const override;
};

// Rows held in memory, searched like the loaded tables (file order, first match).
class MemoryBattleTables : public BattleTables {
  public:
    DataList<CRoleData> m_roles;
    DataList<CCharacterDataBase> m_heroes;
    DataList<CCharacterDataBase> m_enemies;
    DataList<CharacterStarData> m_stars;
    DataList<CEquipItemData> m_equips;
    DataList<CSkill> m_skills;
    DataList<RelationShip> m_relations;
    DataList<CDestinyCardGroup> m_groups;

    const CRoleLevelData* getRoleLevelData(unsigned roleId, int level) const override;
    const CCharacterDataBase* getCharacterBase(int heroId) const override;
    const CCharacterGradeData* getRoleGradeData(int heroId, int grade) const override;
    const CCharacterDataBase* getEnemyData(int enemyId) const override;
    const CharacterStarData* getStarData(int star) const override;
    const CEquipItemData* getEquipItemData(int equipId) const override;
    const CSkill* getSkill(int skillId) const override;
    const RelationShip* getRelationShipData(unsigned id) const override;
    const CDestinyCardGroup* getGroupCardByGroupId(int groupId) const override;
};
