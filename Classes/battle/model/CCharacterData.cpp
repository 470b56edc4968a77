#include "Classes/battle/model/CCharacterData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/CCharacterDataInternal.h"
#include "Classes/battle/model/IFightScene.h"
#include "Classes/battle/model/KeptBlocks.h"
#include "Classes/battle/model/SkillRules.h"
#include "Classes/battle/model/SpareVectors.h"
#include "framework/core/Log.h"

using namespace battlemath;

namespace {

FormationData* s_defaultPlayerData = nullptr;

// The own skill copies of freed fighters: a new fighter starts with one as its spare, so that its
// first card is copied into it (see changeSkill) instead of into a new one, and a battle's end
// frees no copies. Two per fighter of a battle's two sides.
KeptObjects<CSkill, 16> s_keptSkillCopies;

const int kMaxLevel = 80;
const int kTiers[15] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
const int kSteps[15] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 3, 4};

// The attribute bonuses and the signed buff: good or bad by their value.
bool isSignedBuffType(unsigned t) { return t >= EffectAttrHp && t <= EffectSignedBuff; }

// Damage reduction and the damage multiplier do not stack and keep their rounds.
bool keepsRounds(unsigned t) { return t == EffectDamageReduction || t == EffectDamageMultiplier; }

constexpr size_t kTypicalBuffs = 4;

// Stun, action-power lock, badly injured and poison: bad whatever their value.
bool isControlBuffType(unsigned t) { return t >= EffectStun && t <= EffectPoison; }

}  // namespace

CCharacterData::CCharacterData() : CCharacterData(Ungraded{}) { setGrade(0); }

CCharacterData::CCharacterData(Ungraded) {
    m_star = -1;
    m_attackKind = AttackFist;
    m_playerData = s_defaultPlayerData;
    m_spareSkill = s_keptSkillCopies.take();
}

CCharacterData::CCharacterData(Ungraded, const CCharacterDataBase& row) : CCharacterDataBase(row, FromRow{}) {
    m_playerData = s_defaultPlayerData;
    m_spareSkill = s_keptSkillCopies.take();
    keysChanged();
}

CCharacterData::~CCharacterData() {
    s_keptSkillCopies.give(m_doingSkill);
    s_keptSkillCopies.give(m_spareSkill);
    // The next battle's fighters take the lists' storage.
    SpareVectors<CCharacterData*>::give(m_targets);
    SpareVectors<tw::Ref<CSkillEffect>>::give(m_buffs);
    SpareVectors<Member>::give(m_battleAttributes.members);
}

void CCharacterData::setDefaultPlayerData(FormationData* data) { s_defaultPlayerData = data; }

bool CCharacterData::s_battleIndexing = true;

void CCharacterData::setBattleIndexing(bool on) {
    s_battleIndexing = on;
    KeptEpoch::changed();  // what fighters found with the other setting no longer holds
}

tw::Ref<CCharacterData> CCharacterData::create() {
    tw::Ref<CCharacterData> c(new CCharacterData());
    if (!c->init()) return nullptr;
    return c;
}

tw::Ref<CCharacterData> CCharacterData::createRoleById(int heroId) {
    const CCharacterDataBase* base = BattleTables::get().getCharacterBase(heroId);
    if (!base) return nullptr;
    // The definition brings the grade and its equipment: the grade-0 row is not looked up first.
    tw::Ref<CCharacterData> c(new CCharacterData(Ungraded{}, *base));
    if (!c->init()) return nullptr;
    return c;
}

tw::Ref<CCharacterData> CCharacterData::createEnemyById(int enemyId) {
    const CCharacterDataBase* row = BattleTables::get().getEnemyData(enemyId);
    if (!row) return nullptr;
    tw::Ref<CCharacterData> c = createRoleById(static_cast<int>(row->m_heroId));
    if (!c) return nullptr;
    c->m_level = row->m_level;
    c->m_star = row->m_star;
    c->m_grade = row->m_grade;  // stored as it is, grade equipment untouched
    c->m_enemyRow = row;
    c->keysChanged();
    return c;
}

tw::Ref<CCharacterData> CCharacterData::clone() const {
    tw::Ref<CCharacterData> c = create();
    c->clonePro(this);
    return c;
}

void CCharacterData::cloneBase(const CCharacterDataBase* b) {
    if (!b) return;
    m_instance = b->m_instance;
    // The row's texts lean on one hold of its block.
    m_textHold.copy(m_name, b->m_name);
    m_textHold.copy(m_desc, b->m_desc);
    m_textHold.copy(m_desc2, b->m_desc2);
    m_textHold.copy(m_desc3, b->m_desc3);
    m_textHold.copy(m_image, b->m_image);
    m_textHold.copy(m_texts[0], b->m_texts[0]);
    m_defValue = b->m_defValue;
    std::copy(b->m_attrs, b->m_attrs + kCharacterAttrCount, m_attrs);
    m_role = b->m_role;
    m_heroId = b->m_heroId;
    m_attackKind = b->m_attackKind;
    m_spare = b->m_spare;
    m_startStar = b->m_startStar;
    m_level = b->m_level;
    m_style = b->m_style;
    m_jobClass = b->m_jobClass;
    m_star = b->m_star;
    m_enemyId = b->m_enemyId;
    m_gradeCount = b->m_gradeCount;
    m_grade = b->m_grade;
    m_experience = b->m_experience;
    m_nextExperience = b->m_nextExperience;
    std::copy(b->m_skillIds, b->m_skillIds + 4, m_skillIds);
    std::copy(b->m_relationIds, b->m_relationIds + 4, m_relationIds);
    std::copy(b->m_gradeEquipIds, b->m_gradeEquipIds + 6, m_gradeEquipIds);
    for (int i = 0; i < 4; ++i) m_textHold.copy(m_extraTexts[i], b->m_extraTexts[i]);
    keysChanged();
}

// Definition and battle set-up fields. Lists, buffs, the chance buff, the enemy row, the opponent
// data, the team, the skill in execution, the death outcome and the statistics are not copied.
void CCharacterData::clonePro(const CCharacterData* o) {
    if (!o || o == this) return;
    cloneBase(o);
    std::copy(o->m_skillLevels, o->m_skillLevels + 4, m_skillLevels);
    std::copy(o->m_equipIds, o->m_equipIds + 6, m_equipIds);
    std::copy(o->m_equipLevels, o->m_equipLevels + 6, m_equipLevels);
    m_godWeaponId = o->m_godWeaponId;
    keysChanged();
    m_seat = o->m_seat;
    m_state = o->m_state;
    m_side = o->m_side;
    m_maxHp = o->m_maxHp;
    m_bAssist = o->m_bAssist;
    m_bActed = o->m_bActed;
    m_bRebirthAllowed = o->m_bRebirthAllowed;
    m_spare2 = o->m_spare2;
    m_words[0] = o->m_words[0];
    m_words[1] = o->m_words[1];
    m_playerData = o->m_playerData;
    m_bDeathHandled = o->m_bDeathHandled;
    m_extraBytes[0] = o->m_extraBytes[0];
    m_extraBytes[1] = o->m_extraBytes[1];
}

// ---- resolved table rows ----

namespace {

// A few ids compared eight bytes at a time, in place: a call to the library's compare costs more
// than the ids.
template <class T, size_t N>
bool sameIds(const T (&a)[N], const T (&b)[N]) {
    static_assert(sizeof(a) % sizeof(uint64_t) == 0, "whole words of ids");
    const char* x = reinterpret_cast<const char*>(a);
    const char* y = reinterpret_cast<const char*>(b);
    for (size_t i = 0; i < sizeof(a); i += sizeof(uint64_t)) {
        uint64_t u, v;
        std::memcpy(&u, x + i, sizeof u);
        std::memcpy(&v, y + i, sizeof v);
        if (u != v) return false;
    }
    return true;
}

}  // namespace

const CCharacterData::RowCache& CCharacterData::resolveRows() const {
    RowCache& c = m_rows;
    uint32_t generation = BattleTables::rowsGeneration();
    auto sameKeys = [this, generation](const RowCache& k) {
        return k.valid && k.generation == generation && k.heroId == m_heroId && k.role == m_role &&
               k.level == m_level && k.grade == m_grade && k.star == m_star &&
               k.godWeaponId == m_godWeaponId && sameIds(m_skillIds, k.skillIds) &&
               sameIds(m_equipIds, k.equipIds);
    };
    // A battle's start compares the keys once (they may have been written directly before) and
    // keeps the rows when the tables did not change.
    c.checked = BattleTables::generation();
    if (!m_keysDirty && sameKeys(c)) return c;
    // Every battle makes its fighters anew, mostly of the heroes the battle before had: the rows
    // of the last few key sets resolved on this thread are kept for the next fighters with them.
    // A battle's fighters mostly come in the order of the battle before: the search starts after
    // the last set taken.
    struct KeptRowSets {
        size_t next = 0;
        size_t taken = kKeptRowSets - 1;
        RowCache sets[kKeptRowSets];
    };
    thread_local KeptRowSets kept;
    for (size_t i = 1; i <= kKeptRowSets; ++i) {
        const size_t at = (kept.taken + i) % kKeptRowSets;
        const RowCache& k = kept.sets[at];
        if (!sameKeys(k)) continue;
        kept.taken = at;
        const uint32_t serial = c.serial;
        const uint32_t checked = c.checked;
        c = k;
        c.serial = serial + 1;
        c.checked = checked;
        m_keysDirty = false;
        return c;
    }
    const BattleTables& tables = BattleTables::get();
    c.generation = generation;
    c.heroId = m_heroId;
    c.role = m_role;
    c.level = m_level;
    c.grade = m_grade;
    c.star = m_star;
    c.godWeaponId = m_godWeaponId;
    std::copy(m_skillIds, m_skillIds + 4, c.skillIds);
    std::copy(m_equipIds, m_equipIds + 6, c.equipIds);
    tw::Ref<RowHold> hold(new RowHold);
    RowHold& h = *hold;
    c.levelRow = h.keep(tables.getRoleLevelData(static_cast<unsigned>(m_role), static_cast<int>(m_level)));
    c.definition = h.keep(tables.getCharacterBase(static_cast<int>(m_heroId)));
    c.gradeRow = h.keep(tables.getRoleGradeData(static_cast<int>(m_heroId), static_cast<int>(m_grade)));
    c.starRow = h.keep(tables.getStarData(m_star));
    for (int i = 0; i < 6; ++i) c.equips[i] = h.keep(tables.getEquipItemData(m_equipIds[i]));
    c.godRow = m_godWeaponId > 0 ? h.keep(tables.getEquipItemData(m_godWeaponId)) : nullptr;
    // Slot id 0 is an empty slot.
    for (int i = 0; i < 4; ++i)
        c.skills[i] = m_skillIds[i] ? h.keep(tables.getSkill(static_cast<int>(m_skillIds[i]))) : nullptr;
    c.godSkill = c.godRow ? h.keep(tables.getSkill(static_cast<int>(c.godRow->m_godSkillId))) : nullptr;
    c.hold = std::move(hold);
    c.valid = true;
    ++c.serial;
    m_keysDirty = false;
    kept.sets[kept.next] = c;
    kept.next = (kept.next + 1) % kKeptRowSets;
    return c;
}

const PassiveIndex* CCharacterData::findPassives() const {
    if (!trustKeys()) return nullptr;
    const RowCache& r = rows();
    const PassiveIndex* index = m_passives.isBuiltFor(rowsKey(r)) ? &m_passives : buildPassives(r);
    m_passivesStamp.take();
    return index;
}

const PassiveIndex* CCharacterData::buildPassives(const RowCache& r) const {
    // The open slots of forOpenSkills, the badly-injured state aside.
    const CSkill* open[5];
    int levels[5];
    int tier = getQuality();
    for (int slot = 0; slot < 4; ++slot) {
        open[slot] = slot <= tier ? r.skills[slot].Get() : nullptr;
        levels[slot] = m_skillLevels[slot];
    }
    open[4] = r.godSkill.Get();
    levels[4] = 0;
    m_passives.build(open, levels, rowsKey(r));
    return &m_passives;
}

// ---- growth and state ----

void CCharacterData::setGrade(int grade) {
    if (grade < 0 || grade > 15) return;
    m_grade = static_cast<unsigned>(grade);
    keysChanged();
    const CCharacterGradeData* row = BattleTables::get().getRoleGradeData(static_cast<int>(m_heroId), grade);
    if (row) std::copy(row->m_equipIds, row->m_equipIds + 6, m_gradeEquipIds);
}

void CCharacterData::addExp(int n) {
    m_experience = static_cast<unsigned>(static_cast<int64_t>(m_experience) + n);
    if (m_experience < m_nextExperience) return;
    m_experience -= m_nextExperience;
    if (m_level < static_cast<unsigned>(kMaxLevel)) {
        ++m_level;
        keysChanged();
        const CRoleLevelData* row =
            BattleTables::get().getRoleLevelData(static_cast<unsigned>(m_role), static_cast<int>(m_level));
        if (row) m_nextExperience = row->m_exp;
    } else {
        m_experience = m_nextExperience;
    }
}

void CCharacterData::setDoingSkill(const CSkill* skill) {
    tw::Ref<CSkill> copy = SkillRules::clone(skill);  // before the retirement: `skill` may be the doing one
    retireDoingSkill();
    m_doingSkill = std::move(copy);
}

void CCharacterData::notice(int code, const CSkill* skill) {
    if (IFightScene* scene = IFightScene::getInstance()) scene->addSkillEffect(this, code, skill);
}

int CCharacterData::getEquipCount(unsigned id) const {
    int n = 0;
    for (int e : m_equipIds)
        if (static_cast<unsigned>(e) == id) ++n;
    return n;
}

int CCharacterData::getQuality() const { return m_grade < 15 ? kTiers[m_grade] : 0; }

int CCharacterData::getQualityGrade() const { return m_grade < 15 ? kSteps[m_grade] : 0; }

// ---- hit points and death ----

void CCharacterData::showHp(IFightScene& scene) { scene.setHpPercentage(this, mulDiv(m_attrs[ProHp], 100, m_maxHp)); }

void CCharacterData::decideDeath() {
    m_outcomeValue = 0;
    if (isNoDie())
        m_deathOutcome = DeathNoDie;
    else if (isReborn(m_outcomeValue))
        m_deathOutcome = DeathReborn;
    else if (isDeadReplaceHelper(m_outcomeValue))
        m_deathOutcome = DeathReplaced;
    else
        m_deathOutcome = DeathDead;
}

void CCharacterData::hpRecover(int share) {
    int v = mulDiv(share, add(10000, getHpRecoverSkillPercent()), 10000);
    addHp(mulDiv(v, m_maxHp, 10000));
}

bool CCharacterData::isHpLow(int threshold) const { return share(m_attrs[ProHp], m_maxHp) < threshold; }

// ---- live buffs ----

// One application attempt; every call draws at least once. The effect is copied only where the
// copy is kept: a buff of the type already held takes the new figures instead.
bool CCharacterData::addBuff(const CSkillEffect* effect) {
    if (!effect) return false;
    BattleRandom& rnd = BattleRandom::shared();
    int r = rnd.getRand(10000);
    if (r >= sub(effect->m_chance, getImmuneBuffChance(effect->m_type))) return false;
    unsigned type = effect->m_type;
    if (type == EffectDamageStun) {
        type = EffectStun;
        r = rnd.getRand(10000);
        if (r >= sub(effect->m_chance, getImmuneBuffChance(EffectStun))) return false;
    }
    auto keep = [this, effect](unsigned asType, int rounds) {
        tw::Ref<CSkillEffect> copy = SkillRules::buffCopy(effect);
        copy->m_type = asType;
        copy->m_rounds = rounds;
        // A few buffs at a time: one block for them rather than one per doubling.
        if (m_buffs.capacity() == 0) SpareVectors<tw::Ref<CSkillEffect>>::reserve(m_buffs, kTypicalBuffs);
        m_buffs.push_back(std::move(copy));
    };
    if (type == EffectFistAndLegAttack) {
        keep(EffectAttrPhyAttack, effect->m_rounds);
        keep(EffectAttrMagAttack, effect->m_rounds);
        buffsChanged(EffectAttrPhyAttack);
        buffsChanged(EffectAttrMagAttack);
        return true;
    }
    if (keepsRounds(type)) {
        if (hasBuff(type)) return true;
        keep(type, 1);
        buffsChanged(type);
        return true;
    }
    for (const tw::Ref<CSkillEffect>& b : m_buffs) {
        if (b->m_type != type) continue;
        b->m_rounds = std::max(b->m_rounds, effect->m_rounds);
        b->m_value = std::max(b->m_value, effect->m_value);
        buffsChanged(type);
        return true;
    }
    keep(type, effect->m_rounds);
    buffsChanged(type);
    return true;
}

void CCharacterData::appendBuff(const CSkillEffect* effect) {
    if (!effect) return;
    m_buffs.push_back(SkillRules::buffCopy(effect));
    buffsChanged(effect->m_type);
}

void CCharacterData::eraseBuffAt(size_t index) {
    tw::Ref<CSkillEffect> keep = std::move(m_buffs[index]);  // alive for the scene's call below
    m_buffs.erase(m_buffs.begin() + static_cast<std::ptrdiff_t>(index));
    buffsChanged(keep->m_type);
    if (IFightScene* scene = IFightScene::getInstance()) scene->onBuffRemoved(this, keep.Get());
}

void CCharacterData::removeBuff(CSkillEffect* buff) {
    for (size_t i = 0; i < m_buffs.size(); ++i) {
        if (m_buffs[i].Get() == buff) {
            eraseBuffAt(i);
            return;
        }
    }
}

// The multiplier is consumed by the hits themselves.
bool CCharacterData::updateBuff() {
    bool removed = false;
    for (size_t i = m_buffs.size(); i-- > 0;) {
        CSkillEffect* b = m_buffs[i].Get();
        if (!keepsRounds(b->m_type)) b->m_rounds = sub(b->m_rounds, 1);
        if (b->m_rounds < 1) {
            eraseBuffAt(i);
            removed = true;
        }
    }
    return removed;
}

void CCharacterData::clearBuff(int buffType) {
    if (buffType != BuffGood && buffType != BuffBad) {
        m_buffs.clear();
        allBuffsChanged();
        if (IFightScene* scene = IFightScene::getInstance()) scene->onAllBuffsRemoved(this);
        return;
    }
    for (size_t i = m_buffs.size(); i-- > 0;) {
        const CSkillEffect* b = m_buffs[i].Get();
        unsigned t = b->m_type;
        bool valued = isSignedBuffType(t) || t == EffectDamageBonusBuff;
        bool hit;
        if (buffType == BuffGood)
            hit = (valued && b->m_value > 0) || t == EffectMock || t == EffectDamageMultiplier ||
                  t == EffectHealOverTime;
        else
            hit = (valued && b->m_value < 0) || isControlBuffType(t);
        if (hit) eraseBuffAt(i);
    }
}

int CCharacterData::getBuffRound(int buffType) const {
    int sum = 0;
    for (const tw::Ref<CSkillEffect>& b : m_buffs) {
        unsigned t = b->m_type;
        bool counted;
        bool signedRounds = t >= EffectAttrHp && t <= EffectBadlyInjury;
        if (buffType == BuffGood)
            counted = signedRounds && b->m_value > 0;
        else if (buffType == BuffBad)
            counted = (signedRounds && b->m_value < 0) || t == EffectPoison;
        else
            counted = t >= EffectAttrHp && t <= EffectPoison;
        if (counted) sum = add(sum, b->m_rounds);
    }
    return sum;
}

void CCharacterData::cleanRes() {
    clearBuff(BuffAll);
    m_chanceBuff = nullptr;
    m_doingSkill = nullptr;
    m_doingNote = kNoDoingNote;
}

bool CCharacterData::isPoisoning(int& value) const {
    if (!mayHoldBuff(EffectPoison)) return false;
    for (const tw::Ref<CSkillEffect>& b : m_buffs) {
        if (b->m_type == EffectPoison) {
            value = b->m_value;
            return true;
        }
    }
    return false;
}

bool CCharacterData::isBlowAtk() const {
    if (!mayHoldBuff(EffectAttrPhyAttack) && !mayHoldBuff(EffectAttrMagAttack) &&
        !mayHoldBuff(EffectDamageBonusBuff))
        return false;
    for (const tw::Ref<CSkillEffect>& b : m_buffs)
        if ((b->m_type == EffectAttrPhyAttack || b->m_type == EffectAttrMagAttack ||
             b->m_type == EffectDamageBonusBuff) &&
            b->m_value > 0)
            return true;
    return false;
}

int CCharacterData::getBuffHpRe() const {
    if (!mayHoldBuff(EffectHealOverTime)) return 0;
    int sum = 0;
    for (const tw::Ref<CSkillEffect>& b : m_buffs)
        if (b->m_type == EffectHealOverTime) sum = add(sum, b->m_value);
    return mulDiv(sum, m_maxHp, 10000);
}

int CCharacterData::getBuffPassive(unsigned type, int& percent) const {
    int flat = 0;
    if (!mayHoldBuff(type)) return flat;
    for (const tw::Ref<CSkillEffect>& b : m_buffs) {
        if (b->m_type != type) continue;
        if (isBuffPercent(b->m_valueKind))
            percent = add(percent, b->m_value);
        else if (isBuffFlat(b->m_valueKind))
            flat = add(flat, b->m_value);
    }
    return flat;
}
