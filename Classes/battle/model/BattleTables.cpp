/*
 * Answers the battle model's table lookups through one process-wide pointer, aimed either at the
 * adapter over the loaded data classes or at rows a caller holds in memory. Two counters tell
 * fighters when what they resolved is out of date: one moves with the rows, the other also with a
 * battle's start and end. Lookups detect no edits themselves, so a caller changing installed rows
 * has to announce it.
 */
#include "Classes/battle/model/BattleTables.h"

#include "Classes/battle/model/KeptEpoch.h"

namespace {

const GameBattleTables s_gameTables;
// Never null: set() puts the game's tables back for a null argument, so get() dereferences it
// unchecked.
const BattleTables* s_tables = &s_gameTables;

}  // namespace

uint32_t BattleTables::s_rowsGeneration = 1;
uint32_t BattleTables::s_generation = 1;
bool BattleTables::s_battleRunning = false;

const BattleTables& BattleTables::get() { return *s_tables; }

void BattleTables::set(const BattleTables* tables) {
    s_tables = tables ? tables : &s_gameTables;
    // Rows resolved from the former tables must not outlive the switch; even installing the same
    // object again makes fighters resolve anew.
    tablesChanged();
}

// What fighters keep in a battle compares the epoch alone: each new generation is counted there too.
void BattleTables::tablesChanged() {
    ++s_rowsGeneration;
    ++s_generation;
    KeptEpoch::changed();
}

void BattleTables::setBattleRunning(bool running) {
    s_battleRunning = running;
    // The row counter stays put, so a fighter whose keys are unchanged keeps its resolved rows
    // across a battle's start instead of looking them up again.
    ++s_generation;
    KeptEpoch::changed();
}

const CRoleLevelData* GameBattleTables::getRoleLevelData(unsigned roleId, int level) const {
    return CRoleData::getRoleLevelData(roleId, level);
}
const CCharacterDataBase* GameBattleTables::getCharacterBase(int heroId) const {
    return CCharacterDataBase::getCharacterBase(heroId);
}
const CCharacterGradeData* GameBattleTables::getRoleGradeData(int heroId, int grade) const {
    return CCharacterDataBase::getRoleGradeData(heroId, grade);
}
const CCharacterDataBase* GameBattleTables::getEnemyData(int enemyId) const {
    return CCharacterDataBase::getEnemyData(enemyId);
}
const CharacterStarData* GameBattleTables::getStarData(int star) const {
    return star < 0 ? nullptr : CharacterStarData::getData(static_cast<unsigned>(star));
}
const CEquipItemData* GameBattleTables::getEquipItemData(int equipId) const {
    return CEquipItemData::getEquipItemData(equipId);
}
const CSkill* GameBattleTables::getSkill(int skillId) const { return CSkill::getSkill(skillId); }
const RelationShip* GameBattleTables::getRelationShipData(unsigned id) const {
    return RelationShip::getRelationShipData(id);
}
const CDestinyCardGroup* GameBattleTables::getGroupCardByGroupId(int groupId) const {
    return CDestinyCardGroup::getGroupCardByGroupId(groupId);
}

const CRoleLevelData* MemoryBattleTables::getRoleLevelData(unsigned roleId, int level) const {
    const CRoleData* role =
        findFirstRecord(m_roles, [&](const CRoleData& r) { return r.m_roleId == roleId; });
    // The level is the index into the role's list: with three rows, levels 0 to 2 answer and 3
    // gives null.
    if (!role || level < 0 || static_cast<size_t>(level) >= role->m_levels.size()) return nullptr;
    return role->m_levels[static_cast<size_t>(level)].Get();
}
const CCharacterDataBase* MemoryBattleTables::getCharacterBase(int heroId) const {
    return findFirstRecord(
        m_heroes, [&](const CCharacterDataBase& d) { return d.m_heroId == static_cast<unsigned>(heroId); });
}
const CCharacterGradeData* MemoryBattleTables::getRoleGradeData(int heroId, int grade) const {
    // Grades hang on the hero rows, so an enemy's grade is found by its hero id; m_enemies is not
    // consulted.
    const CCharacterDataBase* d = getCharacterBase(heroId);
    if (!d || grade < 0 || static_cast<size_t>(grade) >= d->m_grades.size()) return nullptr;
    return d->m_grades[static_cast<size_t>(grade)].Get();
}
const CCharacterDataBase* MemoryBattleTables::getEnemyData(int enemyId) const {
    return findFirstRecord(m_enemies, [&](const CCharacterDataBase& d) {
        // Matches the enemy id alone; createEnemyById then needs the row's hero id to be in
        // m_heroes too.
        return d.m_enemyId == static_cast<unsigned>(enemyId);
    });
}
const CharacterStarData* MemoryBattleTables::getStarData(int star) const {
    if (star < 0) return nullptr;
    return findFirstRecord(
        m_stars, [&](const CharacterStarData& d) { return d.m_star == static_cast<unsigned>(star); });
}
const CEquipItemData* MemoryBattleTables::getEquipItemData(int equipId) const {
    // Fighters pass all six equipment slots untested, so an empty slot's 0 ends here before the
    // search.
    if (equipId <= 0) return nullptr;
    return findFirstRecord(m_equips,
                           [&](const CEquipItemData& d) { return d.m_id == static_cast<unsigned>(equipId); });
}
const CSkill* MemoryBattleTables::getSkill(int skillId) const {
    return findFirstRecord(m_skills,
                           [&](const CSkill& s) { return s.m_id == static_cast<unsigned>(skillId); });
}
const RelationShip* MemoryBattleTables::getRelationShipData(unsigned id) const {
    return findFirstRecord(m_relations, [&](const RelationShip& r) { return r.m_id == id; });
}
const CDestinyCardGroup* MemoryBattleTables::getGroupCardByGroupId(int groupId) const {
    return findFirstRecord(
        m_groups, [&](const CDestinyCardGroup& g) { return g.m_groupId == static_cast<unsigned>(groupId); });
}
