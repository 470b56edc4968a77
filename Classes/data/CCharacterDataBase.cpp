/*
 * Reads the hero and enemy tables into two separate lists and answers lookups from them. Both
 * kinds share one record type, but an enemy row fills only its ids, level, star, grade and
 * attributes. Lookups take the first matching row and return a pointer to the table's own record,
 * or null, so callers must not delete it. The FromRow constructor builds a separate record from
 * such a row.
 */
#include "Classes/data/CCharacterDataBase.h"

#include "Classes/data/TableReader.h"

namespace {

DataList<CCharacterDataBase> s_heroes;
DataList<CCharacterDataBase> s_enemies;

// The 28 four-byte numbers of a row make 112 bytes; with 4 and 12 more the minimum is 128.
const unsigned kMinHeroBytes = 4 * (1 + 3 + 13 + 1 + 1 + 4 + 1 + 4) + 2 * 2 + 2 * 6;
// 13 attributes and 6 equipment ids of four bytes each, 76 bytes in all.
const unsigned kGradeRowBytes = 4 * 19;

}  // namespace

// The texts are built on this record's own m_textHold, which must therefore be constructed before
// them. Only the first of m_texts is carried over; the other three start empty. m_gradeCount is
// copied, but m_grades is not in this list: getRoleGradeData reads the grade rows from the table
// instead.
CCharacterDataBase::CCharacterDataBase(const CCharacterDataBase& row, FromRow)
    : CRoleLevelData(row),
      m_instance(row.m_instance),
      m_name(m_textHold, row.m_name),
      m_defValue(row.m_defValue),
      m_desc(m_textHold, row.m_desc),
      m_desc2(m_textHold, row.m_desc2),
      m_desc3(m_textHold, row.m_desc3),
      m_image(m_textHold, row.m_image),
      m_texts{TableText(m_textHold, row.m_texts[0]), TableText(), TableText(), TableText()},
      m_role(row.m_role),
      m_heroId(row.m_heroId),
      m_attackKind(row.m_attackKind),
      m_spare(row.m_spare),
      m_startStar(row.m_startStar),
      m_level(row.m_level),
      m_style(row.m_style),
      m_jobClass(row.m_jobClass),
      m_star(row.m_star),
      m_enemyId(row.m_enemyId),
      m_gradeCount(row.m_gradeCount),
      m_grade(row.m_grade),
      m_experience(row.m_experience),
      m_nextExperience(row.m_nextExperience),
      m_skillIds{row.m_skillIds[0], row.m_skillIds[1], row.m_skillIds[2], row.m_skillIds[3]},
      m_relationIds{row.m_relationIds[0], row.m_relationIds[1], row.m_relationIds[2], row.m_relationIds[3]},
      m_gradeEquipIds{row.m_gradeEquipIds[0], row.m_gradeEquipIds[1], row.m_gradeEquipIds[2],
                      row.m_gradeEquipIds[3], row.m_gradeEquipIds[4], row.m_gradeEquipIds[5]},
      m_extraTexts{TableText(m_textHold, row.m_extraTexts[0]), TableText(m_textHold, row.m_extraTexts[1]),
                   TableText(m_textHold, row.m_extraTexts[2]), TableText(m_textHold, row.m_extraTexts[3])} {
    m_exp = 0;
}

bool CCharacterDataBase::loadCharacterData(const std::string& name) {
    return loadList(name, s_heroes, kMinHeroBytes, [](TableReader& r, CCharacterDataBase& d) {
        d.m_heroId = r.u32();
        r.str(d.m_name);
        // Narrowed to a signed byte, so a stored 255 or 0xFFFFFFFF becomes -1.
        d.m_role = static_cast<int8_t>(r.u32());
        d.m_attackKind = static_cast<int8_t>(r.u32());
        d.m_defValue = r.u32();
        r.str(d.m_desc);  // "first;second": split in place
        d.m_desc.splitAt(';', d.m_desc2);
        r.u32s(d.m_attrs);
        d.m_startStar = r.u32();
        d.m_style = r.u8();
        d.m_jobClass = r.u32();
        r.u32s(d.m_skillIds);
        r.str(d.m_image);
        for (TableText& t : d.m_texts) r.str(t);
        d.m_defByte = r.u8();
        d.m_gradeCount = r.count32(kGradeRowBytes);
        d.m_grades.reserve(r.reservable(d.m_gradeCount));
        // Ends at the first reader failure and drops the half-read row, so m_grades can be shorter
        // than m_gradeCount.
        for (uint32_t g = 0; g < d.m_gradeCount && r.ok(); ++g) {
            tw::Ref<CCharacterGradeData> row(newRecord<CCharacterGradeData>());
            r.u32s(row->m_attrs);
            r.u32s(row->m_equipIds);
            if (r.ok()) d.m_grades.push_back(std::move(row));
        }
        r.u32s(d.m_relationIds);
    });
}

bool CCharacterDataBase::loadEnmeys(const std::string& name) {
    // Five numbers and 13 attributes make the 18 four-byte fields of a row.
    return loadList(name, s_enemies, 4 * 18, [](TableReader& r, CCharacterDataBase& d) {
        d.m_enemyId = r.u32();
        d.m_heroId = r.u32();
        d.m_level = r.u32();
        d.m_star = static_cast<int>(r.u32());
        d.m_grade = r.u32();
        r.u32s(d.m_attrs);
    });
}

const DataList<CCharacterDataBase>& CCharacterDataBase::getAllRoles() { return s_heroes; }

const DataList<CCharacterDataBase>& CCharacterDataBase::getAllEnemies() { return s_enemies; }

CCharacterDataBase* CCharacterDataBase::getCharacterBase(int heroId) {
    return findFirstRecord(
        s_heroes, [&](const CCharacterDataBase& d) { return d.m_heroId == static_cast<unsigned>(heroId); });
}

CCharacterGradeData* CCharacterDataBase::getRoleGradeData(int heroId, int grade) {
    CCharacterDataBase* d = getCharacterBase(heroId);
    // Compared with the rows really stored, not with m_gradeCount. A negative grade is refused
    // before the cast, which would turn it into a huge index.
    if (!d || grade < 0 || static_cast<size_t>(grade) >= d->m_grades.size()) return nullptr;
    return d->m_grades[static_cast<size_t>(grade)].Get();
}

CCharacterDataBase* CCharacterDataBase::getEnemyData(int enemyId) {
    return findFirstRecord(s_enemies, [&](const CCharacterDataBase& d) {
        return d.m_enemyId == static_cast<unsigned>(enemyId);
    });
}

// Depends only on the hero's starting star: 0, 1 and 2 give 8, 18 and 36. An unknown hero or
// another star gives -1, which must not be used as a count.
int CCharacterDataBase::getFragPieceCount(int heroId) {
    CCharacterDataBase* d = getCharacterBase(heroId);
    if (!d) return -1;
    switch (d->m_startStar) {
        case 0:
            return 8;
        case 1:
            return 18;
        case 2:
            return 36;
        default:
            return -1;
    }
}
