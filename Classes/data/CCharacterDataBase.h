// Hero definitions ("dat/char.dat") with their grade rows, and enemy rows ("dat/enemy.dat").
// The battle's fighter derives from CCharacterDataBase, so the tables answer through it as well
// (CCharacterData::getCharacterBase, CCharacterData::loadCharacterData, ...).
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"
#include "Classes/data/TableText.h"

// Attribute values in the hero attribute order (hp, fist attack, leg attack, ...).
const int kCharacterAttrCount = 13;

// A row of attributes: a job's level row ("dat/role.dat"), a hero's grade row, and the part of a
// hero every such row adds to. The rows hold no texts: a load makes hundreds of them.
class CRoleLevelData : public DataRecordBase {
  public:
    int32_t m_attrs[kCharacterAttrCount] = {};
    unsigned m_exp = 0;  // on role level rows: experience to pass this level
};

// Grade k of a hero: flat attributes and the six equipment ids it calls for.
class CCharacterGradeData : public CRoleLevelData {
  public:
    unsigned m_equipIds[6] = {};
};

class CCharacterDataBase : public CRoleLevelData {
  public:
    // The block the texts below lean on when copied out of a row (cloneBase); a table's own rows
    // leave it empty. Declared first: it goes after the texts.
    TextHold m_textHold;
    unsigned m_instance = 0;
    TableText m_name;
    unsigned m_defValue = 0;
    TableText m_desc;   // part of the description column before the first ';'
    TableText m_desc2;  // the rest
    TableText m_desc3;  // stays empty
    TableText m_image;  // base name of the hero's art
    TableText m_texts[4];
    int8_t m_role = 1;  // job 1-4; selects the level rows of "dat/role.dat"
    uint8_t m_defByte = 0;
    unsigned m_heroId = 0;
    int8_t m_attackKind = 1;  // 1 fist, 2 leg
    unsigned m_spare = 0;
    unsigned m_startStar = 0;  // 0, 1 or 2
    unsigned m_level = 0;
    unsigned m_style = 1;
    unsigned m_jobClass = 1;
    int m_star = -1;  // -1: not owned
    unsigned m_enemyId = 0;
    unsigned m_gradeCount = 0;
    unsigned m_grade = 0;
    unsigned m_experience = 0;
    unsigned m_nextExperience = 0;
    unsigned m_skillIds[4] = {};
    unsigned m_relationIds[4] = {};
    unsigned m_gradeEquipIds[6] = {};
    TableText m_extraTexts[4];
    RowList<CCharacterGradeData> m_grades;  // row k is grade k

    CCharacterDataBase() = default;
    // The definition of a fighter made from the row: its attributes, texts (leaning on
    // m_textHold), ids and figures; the attribute row's experience, the other texts, the defence
    // byte and the grade rows stay as a new record has them. Each field is written once.
    struct FromRow {};
    CCharacterDataBase(const CCharacterDataBase& row, FromRow);

    static bool loadCharacterData(const std::string& name);
    static bool loadEnmeys(const std::string& name);
    static const DataList<CCharacterDataBase>& getAllRoles();
    static const DataList<CCharacterDataBase>& getAllEnemies();
    static CCharacterDataBase* getCharacterBase(int heroId);
    // Null when the hero is absent or the grade is not below its number of grade rows.
    static CCharacterGradeData* getRoleGradeData(int heroId, int grade);
    static CCharacterDataBase* getEnemyData(int enemyId);
    // Soul fragments to recruit the hero, by its starting star: 8, 18, 36; -1 otherwise.
    static int getFragPieceCount(int heroId);
};
