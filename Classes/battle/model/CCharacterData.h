// One fighter: a hero's definition with its growth state (level, grade, stars, equipment, skill
// levels, relationships) and, while a battle runs, its battle state (side, seat, hit points, live
// buffs, the skill in execution). The attribute getters, the damage rule, the skills and the
// passive queries are here too; every random draw goes through the shared battle sequence in a
// fixed order. No engine types: the battle view keeps its own nodes and hears the model through
// IFightScene.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/FormationData.h"
#include "Classes/battle/model/IFightScene.h"
#include "Classes/battle/model/PassiveIndex.h"
#include "Classes/battle/model/TeamList.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/SkillKinds.h"
#include "framework/core/Ref.h"

// Animation slot or state of a fighter: 0-39 animation slots, 40 idle, 41 reviving, 45 walking in.
enum RolesActionIndex {
    RolesActionNormal = 0,
    RolesActionDead = 1,
    RolesActionIdle = 40,
    RolesActionReviving = 41,
    RolesActionWalkIn = 45,
};

// Attribute index in the attribute order.
enum CharacterProType {
    ProHp = 0,
    ProPhyAttack,
    ProMagAttack,
    ProPhyDef,
    ProMagDef,
    ProHpRe,
    ProCri,
    ProCriDam,
    ProCriResist,
    ProBlock,
    ProActionSt,
    ProActionMax,
    ProActionRe,
};

// CCharacterDataBase::m_attackKind, and the damage kind a skill's damage effect may force.
enum AttackKind { AttackFist = 1, AttackLeg = 2, AttackPlain = 3 };

// Death outcome of a lethal hit.
enum DeathOutcome {
    DeathNone = 0,
    DeathNoDie = 1,
    DeathReborn = 2,
    DeathDead = 3,
    DeathReplaced = 6,
};

class CCharacterData : public CCharacterDataBase {
  public:
    // Selector of the attribute getters: 1 adds formation bonuses and team relationships.
    enum RGN_ATTRIBUTE_TYPE { RGN_SELF = 0, RGN_BATTLE = 1 };
    using Team = TeamList<CCharacterData>;

    // ---- creation ----
    static tw::Ref<CCharacterData> create();
    // Every battle makes and frees its fighters: their storage is kept for the next (KeptBlocks).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    // Definition fields copied from the hero table; null for an unknown hero.
    static tw::Ref<CCharacterData> createRoleById(int heroId);
    // The enemy row's hero with the row's level, star and grade; null when the row or hero is absent.
    static tw::Ref<CCharacterData> createEnemyById(int enemyId);
    tw::Ref<CCharacterData> clone() const;
    // Copies the definition fields and the battle set-up fields of `other` (see the .cpp).
    void clonePro(const CCharacterData* other);
    // Copies the definition fields of a hero row.
    void cloneBase(const CCharacterDataBase* base);
    virtual bool init() { return true; }

    // The player record every new fighter takes (the application sets it once logged in).
    static void setDefaultPlayerData(FormationData* data);

    // While a battle runs a fighter trusts the rows it resolved, the index of its open skills and
    // the parts of its attributes they give, until one of its setters (setGrade, addExp, the
    // clones) changes a key: hero, role, level, grade, star, skill ids and levels, equipment ids
    // and levels, god weapon. Code that writes those fields directly during a battle calls this.
    // Outside a battle every look-up compares the keys, so direct writes need nothing.
    void keysChanged() {
        m_keysDirty = true;
        KeptEpoch::changed();
    }
    // On by default. Off, a running battle also compares the keys on every look-up and walks the
    // open skills as outside a battle: the reference the hit benchmark measures against.
    static void setBattleIndexing(bool on);

    // ---- growth and state ----
    void setGrade(int grade);
    void addExp(int n);
    void setState(int state) { m_state = state; }
    void setDoingSkill(const CSkill* skill);
    // Takes a copy made for this fighter alone (no one else may hold or change it) as it is, or a
    // table row that nothing changes (nobody changes a doing skill).
    void adoptDoingSkill(const tw::Ref<CSkill>& own) {
        retireDoingSkill();
        m_doingSkill = own;
    }
    void adoptDoingSkill(tw::Ref<CSkill>&& own) {
        retireDoingSkill();
        m_doingSkill = std::move(own);
    }
    const CSkill* getDoingSkill() const { return m_doingSkill.Get(); }
    // A number the skill executor works out from the doing skill (its movement) and keeps with it
    // while it stays the doing skill; kNoDoingNote until then.
    static constexpr int kNoDoingNote = -1;
    int doingSkillNote() const { return m_doingNote; }
    void keepDoingSkillNote(int note) const { m_doingNote = note; }
    void setChanceBuff(ChanceCardBuff* buff) { m_chanceBuff = buff; }
    void setHurtValue(int v) { m_hurtValue[0] = m_hurtValue[1] = v; }
    int getEquipCount(unsigned id) const;
    int getQuality() const;
    int getQualityGrade() const;

    // ---- hit points and death ----
    int getCurHp() const { return m_attrs[ProHp]; }
    void setCurHp(int hp) { m_attrs[ProHp] = hp; }
    // Clamped to 0 and the maximum. Called on every hurt and heal: in line, the death's outcome
    // and a scene's bar out of it.
    void addHp(int delta) {
        const int old = m_attrs[ProHp];
        int64_t v = static_cast<int64_t>(old) + delta;
        if (v > m_maxHp) v = m_maxHp;
        if (v < 0) v = 0;
        m_attrs[ProHp] = static_cast<int>(v);
        IFightScene* scene = IFightScene::getInstance();
        if (scene && scene->showsHp()) showHp(*scene);
        if (m_deathOutcome == DeathNone && old >= 1 && v < 1) decideDeath();
    }
    void hpRecover(int share);
    bool isDead() const { return m_attrs[ProHp] < 1; }
    bool isDoDead() const { return isDead() && !m_bDeathHandled; }
    bool isHpLow(int threshold) const;

    // ---- live buffs ----
    bool addBuff(const CSkillEffect* effect);
    void removeBuff(CSkillEffect* buff);
    // Appends a copy as it is, without a draw or merging (resynchronisation from a live record).
    void appendBuff(const CSkillEffect* effect);
    bool updateBuff();
    void clearBuff(int buffType);
    int getBuffRound(int buffType) const;
    bool isAction() const { return !hasBuff(EffectStun); }
    bool isUseActionPower() const { return !hasBuff(EffectNoActionPower); }
    bool isBadlyInjury() const { return hasBuff(EffectBadlyInjury); }
    bool isPoisoning(int& value) const;
    bool isMock() const { return hasBuff(EffectMock); }
    bool isBlowAtk() const;
    int getBuffHpRe() const;
    int getBuffPassive(unsigned type, int& percent) const;
    bool hasBuff(unsigned type) const {
        if (!mayHoldBuff(type)) return false;
        for (const tw::Ref<CSkillEffect>& b : m_buffs)
            if (b->m_type == type) return true;
        return false;
    }
    // False when no live buff is of the type (true may still find none: types share the bits).
    // Most of the buff queries a hit makes find none: they skip the walk.
    bool mayHoldBuff(unsigned type) const { return (m_buffTypes & buffTypeBit(type)) != 0; }
    void removeGoodBuffs() {}
    void removeBadBuffs() {}
    void removeAllBuffs() {}
    const DataList<CSkillEffect>& getBuffs() const { return m_buffs; }
    // Clears every buff and releases the chance buff and the skill in execution (the view drops
    // its own nodes).
    void cleanRes();

    // ---- attributes ----
    int getHp(int selector) { return attribute(ProHp, selector); }
    int getPhyAttack(int selector) { return attribute(ProPhyAttack, selector); }
    int getMagAttack(int selector) { return attribute(ProMagAttack, selector); }
    int getPhyDef(int selector) { return attribute(ProPhyDef, selector); }
    int getMagDef(int selector) { return attribute(ProMagDef, selector); }
    int getHpRe(int selector) { return attribute(ProHpRe, selector); }
    int getCri(int selector) { return attribute(ProCri, selector); }
    int getCriDam(int selector) { return attribute(ProCriDam, selector); }
    int getCriResist(int selector);
    int getBlock(int selector) { return attribute(ProBlock, selector); }
    int getActionSt(int selector) { return attribute(ProActionSt, selector); }
    int getActionMax(int selector) { return attribute(ProActionMax, selector); }
    int getActionRe(int selector) { return attribute(ProActionRe, selector); }
    int getFightPower();
    // The attribute as the getters give it (and m_attrs[attr] set to it). The kept value holds
    // while a battle runs: read here without a call.
    int attribute(int attr, int selector) {
        BattleAttribute& kept = m_battleAttributes.values[selector == RGN_BATTLE ? 1 : 0][attr];
        // Scaled for the attribute's buffs as they are (a known value only: else scaledAt is 0).
        if (kept.scaledAt == m_attributeBuffChanges[attr] && m_battleAttributes.stamp.holds() && !m_chanceBuff) {
            m_attrs[attr] = kept.withRow;
            return kept.withRow;
        }
        return computeAttribute(attr, selector);
    }
    int getProEquipAddition(int pro) const;

    int getPassiveByEffectId(unsigned type, int& percent, unsigned targetType) const;
    int getTeamPassiveByEffectId(unsigned type, int& percent, int selector) const;
    int getTeamRelationShipAttByEffectId(unsigned type, int& percent, int selector) const;

    // ---- relationships ----
    bool isOpenRelationShip(int slot) const;
    const CSkill* getOpenRelationShipSkill(int slot) const;
    bool isRecommendedShip(unsigned heroId) const;

    // ---- damage ----
    int getAtkBaseHurt(CCharacterData* target, bool ignoreDefence, int round, const CSkill* skill);
    // flags = (critical ? 2 : 1) | (blocked ? 4 : 0). Makes exactly one draw.
    int getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round);
    bool isHit(const CCharacterData* target) const;
    bool isBlock();
    bool isCri(const CCharacterData* target);
    // What a hit on several targets reads of its fighter and its skill for each of them, read at
    // the first target that needs it (nothing a hit does between its targets changes these).
    struct HitReads {
        bool criRead = false;
        bool attackerRead = false;
        bool criDamRead = false;
        int cri = 0;
        int criDam = 0;
        int kind = 0;  // what the skill's effects give (skillDamage)
        bool ignoreDefence = false;
        int percent = 0;
        int atk = 0;         // the attack of the skill's damage kind, with the first round's bonus
        int defBonus = 0;    // the first round's bonus to the target's defence
        int percentAdd = 0;  // the damage percent's additions that depend on the attacker alone
        const PassiveIndex* ownPassives = nullptr;  // the attacker's openEffects()
        bool ownInjured = false;
    };
    // isCri and getAtkHurt for one target of such a hit, with the same draws.
    bool isCri(const CCharacterData* target, HitReads& reads);
    int getAtkHurt(CCharacterData* target, const CSkill* skill, int flags, int round, HitReads& reads);

    // ---- skills ----
    // Clone of the slot's table skill with the slot's level growth (slots 0 to 3).
    tw::Ref<CSkill> getSkill(int slot) const;
    tw::Ref<CSkill> getOpenSkill(int slot) const;
    bool isSkillOpen(int slot) const { return getQuality() >= slot; }
    const CSkill* getGodSkill() const;
    int costAction(const CSkill* card, int cost) const;
    // The fighter's own copy of the card with its passives applied; the table row is not touched.
    tw::Ref<CSkill> changeSkill(const CSkill* card);
    // The same for a row of the tables in use, from the copies kept for the row (SkillRules::keptCopy).
    tw::Ref<CSkill> changeSkillRow(const CSkill* row);
    // Whether changeSkill's passives or a card-boosting passive would change the card (then the
    // fighter needs a copy of its own to play it).
    // Asked every action; most fighters have no such passive, which the index answers at once.
    bool changesCard(const CSkill& card) const {
        const PassiveIndex* index = passives();
        return (!index || index->mayChangeCards()) && looksForCardChange(card, index);
    }
    // changeSkill(getOpenSkill(slot)) for slots 0 to 3 from a kept copy; null when closed or empty.
    tw::Ref<CSkill> changeOpenSkill(int slot);
    tw::Ref<CSkill> strengthenPassiveSkill(const CSkill* card, const CCharacterData* other = nullptr) const;
    // The same strengthening applied to a copy of the card the fighter already owns; the first
    // passive that strengthened it (the one isStrengthenPassiveSkill finds), or null.
    const CSkill* strengthenOwnSkill(CSkill& own) const;
    bool isStrengthenPassiveSkill(unsigned cardId);
    // The banner isStrengthenPassiveSkill shows, for a passive already found.
    void showStrengthening(const CSkill* by);

    // ---- passive queries (draws as noted in the .cpp) ----
    bool isNoDie();
    bool isReborn(int& value);
    const CSkill* isDeadReplaceHelper(int& value);
    const CSkill* isSwapPositionInStart();
    bool isDeadSkill();
    int getReboundInjury(int damage);
    int getActionPowerByInjury();
    int getImmuneBuffChance(unsigned type) const;
    int getHpRecoverSkillPercent() const;
    int getActionStarHpRe(int& targetType);
    int getDeathHpRe();
    const CSkill* getRebornSkill() const;
    const CSkill* getNoDieSkill() const;
    const CSkill* getApRoundReduce(int& value) const;
    // Asked of every teammate at every hit: most have no such passive, which the index answers.
    const CSkill* getShareTeamDamageSkill(int& chance, int& value) const {
        return mayHaveOpenEffect(EffectShareTeamDamage) ? findShareTeamDamageSkill(chance, value) : nullptr;
    }
    const CSkill* getChangeTargetSkill(int cardId) const {
        return mayHaveOpenEffect(EffectChangeTarget) ? findChangeTargetSkill(cardId) : nullptr;
    }
    const CSkill* getUseSpecialSkillBuff(int cardId, CSkillEffect* out) const;
    bool isFirstSkill();
    const CSkill* getNoDamageChaseSkill() const;
    bool isChase() const;
    bool isActionAgain(const CSkill* skill);

    // ---- effects that apply buffs ----
    void addDeathBuff();
    void addHurtBuff(const CSkill* skill);
    void addNormalAtkBuf(CCharacterData* target);

    // ---- fields (in addition to the definition) ----
    unsigned m_spare2 = 0;
    int m_hurtValue[2] = {0, 0};
    bool m_bHit = false;
    bool m_bActed = false;
    bool m_bRebirthAllowed = true;
    bool m_bKill = false;
    unsigned m_words[2] = {0, 0};
    int m_seat = 0;
    int m_deathOutcome = DeathNone;
    int m_outcomeValue = 0;
    bool m_relationFlags[4] = {false, false, false, false};
    int m_skillLevels[4] = {0, 0, 0, 0};
    int m_equipIds[6] = {0, 0, 0, 0, 0, 0};
    int m_equipLevels[6] = {0, 0, 0, 0, 0, 0};
    int m_state = RolesActionIdle;
    int m_side = 0;
    int m_maxHp = 0;
    bool m_bAssist = false;
    bool m_bBlocked = false;
    bool m_bCritical = false;
    int m_totalDamage = 0;
    int m_curDamage = 0;
    int m_maxHit = 0;
    int m_kills = 0;
    bool m_bDeathHandled = false;
    unsigned char m_extraBytes[2] = {0, 0};  // hit counter of the skill in execution; gang slot
    bool m_bBlowAtk = false;                 // isBlowAtk as the skill in execution started
    int m_sharedDamage = 0;                  // the part of the last computed hit a teammate takes
    int m_deathSkillId = 0;                  // the skill isDeadSkill chose
    int m_godWeaponId = 0;
    tw::Ref<ChanceCardBuff> m_chanceBuff;
    std::vector<CCharacterData*> m_targets;

  protected:
    CCharacterData();
    // Without the grade-0 row's equipment: for a fighter whose definition is copied at once.
    struct Ungraded {};
    explicit CCharacterData(Ungraded);
    // Ungraded, its definition copied from the row as cloneBase copies it.
    CCharacterData(Ungraded, const CCharacterDataBase& row);
    ~CCharacterData() override;

  private:
    // A row of a resolved set, read through the set's hold on it.
    template <class T>
    class HeldRow {
      public:
        HeldRow() = default;
        HeldRow(const T* row) : m_row(const_cast<T*>(row)) {}  // NOLINT: reads as the row
        T* Get() const { return m_row; }
        T& operator*() const { return *m_row; }
        T* operator->() const { return m_row; }
        explicit operator bool() const { return m_row != nullptr; }

      private:
        T* m_row = nullptr;
    };
    // Retains the rows of one resolution: the fighters that resolved the same keys and the sets
    // kept for the next ones share it, so that taking a kept set counts one hold, not each row.
    struct RowHold : tw::BaseRefObject {
        static constexpr int kRows = 16;  // level, definition, grade, star, 6 equipment, god weapon, 5 skills
        tw::Ref<tw::BaseRefObject> rows[kRows];
        int count = 0;
        template <class T>
        const T* keep(const T* row) {
            if (row && count < kRows) rows[count++] = const_cast<T*>(row);
            return row;
        }
    };
    // The table rows this fighter reads, resolved once and kept (retained) until the fighter's
    // keys (hero, role, level, grade, star, skill and equipment ids) or the tables change.
    struct RowCache {
        uint32_t generation = 0;  // BattleTables::rowsGeneration() as resolved
        uint32_t checked = 0;     // BattleTables::generation() as the keys were last compared
        uint32_t serial = 0;      // counts the resolutions
        bool valid = false;
        unsigned heroId = 0;
        int role = 0;
        unsigned level = 0;
        unsigned grade = 0;
        int star = 0;
        unsigned skillIds[4] = {0, 0, 0, 0};
        int equipIds[6] = {0, 0, 0, 0, 0, 0};
        int godWeaponId = 0;
        HeldRow<CRoleLevelData> levelRow;
        HeldRow<CCharacterDataBase> definition;
        HeldRow<CCharacterGradeData> gradeRow;
        HeldRow<CharacterStarData> starRow;
        HeldRow<CEquipItemData> equips[6];
        HeldRow<CEquipItemData> godRow;
        HeldRow<CSkill> skills[4];
        HeldRow<CSkill> godSkill;
        tw::Ref<RowHold> hold;
    };
    // A running battle changes no fighter's keys behind its setters.
    static bool trustKeys() { return s_battleIndexing && BattleTables::isBattleRunning(); }
    const RowCache& rows() const {
        const RowCache& c = m_rows;
        if (!m_keysDirty && c.valid && c.checked == BattleTables::generation() && trustKeys()) return c;
        return resolveRows();
    }
    const RowCache& resolveRows() const;
    // Key sets whose rows resolveRows keeps for the next fighters: both sides of a battle and more.
    static constexpr size_t kKeptRowSets = 16;
    // What the passive index and the kept attributes are made for: the rows as resolved, in this
    // generation (a new one each battle: skill levels may be written directly between battles).
    static uint64_t rowsKey(const RowCache& r) {
        return static_cast<uint64_t>(BattleTables::generation()) << 32 | r.serial;
    }

    // Relationship sums per attribute type (10 to 22), kept while a battle runs.
    struct RelationCache {
        uint32_t generation = 0;
        const FormationData* player = nullptr;
        const FormationData* opponent = nullptr;
        uint32_t ownKnown = 0;
        uint32_t teamKnown = 0;
        // Read only where the known bits say written: a fighter's making need not clear them.
        int ownFlat[13];
        int ownPercent[13];
        int teamFlat[13];
        int teamPercent[13];
    };
    // The cache for the type, or null when the sums are not kept (no battle, other types).
    RelationCache* relationCache(unsigned type) const;
    int relationOwnSum(unsigned type, int& percent) const;
    int relationTeamSumOf(unsigned type, int& percent) const;

    // The open skills 0 to 4 as table rows with their level (no copies); `fn` returns false to stop.
    template <class Fn>
    void forOpenSkills(Fn fn) const;
    // The same over rows just resolved.
    template <class Fn>
    void forOpenSkills(const RowCache& r, Fn fn) const;
    // The effects of one type, or every effect of the passive skills, of the open skills in walk
    // order: fn(const CSkill&, const CSkillEffect&, int level) -> bool, false stops. Read from the
    // index while a battle runs.
    template <class Fn>
    void forOpenEffects(unsigned type, Fn fn) const;
    template <class Fn>
    void forOpenPassiveEffects(Fn fn) const;
    // The index and the badly-injured state, read once for a step that walks the open effects
    // several times (a hit) and changes neither.
    struct OpenEffects {
        const PassiveIndex* index;
        bool injured;
        // False when the open skills have no passive effect (without an index: unknown).
        bool mayHavePassives() const { return !index || index->hasPassives(); }
    };
    OpenEffects openEffects() const { return OpenEffects{passives(), isBadlyInjury()}; }
    template <class Fn>
    void forOpenEffects(const OpenEffects& open, unsigned type, Fn fn) const;
    template <class Fn>
    void forOpenPassiveEffects(const OpenEffects& open, Fn fn) const;
    // What a fighter found while a battle runs, stamped with the epoch it was found in: it holds
    // while the epoch stays (it counts every change of the keys, the badly-injured states, the
    // sides' members, the tables and the battle's start and end). The kept attributes' stamp is
    // also forgotten by a write of the fighter's side, formations or enemy row (KeptField).
    struct Stamp {
        uint64_t epoch = KeptField<const void*>::kForgotten;
        bool holds() const { return epoch == KeptEpoch::now(); }
        void take() { epoch = KeptEpoch::now(); }
    };
    // The index of the open skills, or null outside a battle (then the walks above are used).
    const PassiveIndex* passives() const { return m_passivesStamp.holds() ? &m_passives : findPassives(); }
    const PassiveIndex* findPassives() const;
    // False when the index shows no open effect of the type: the queries that ask on every hit
    // mostly find none, and then need not read the buffs.
    bool mayHaveOpenEffect(unsigned type) const {
        const PassiveIndex* index = passives();
        return !index || index->mayHaveType(type);
    }
    const PassiveIndex* buildPassives(const RowCache& r) const;
    void showHp(IFightScene& scene);
    // The outcome of hit points falling to 0 (no-die, rebirth, replacement by the assist, death).
    void decideDeath();
    // changesCard past the index's answer (index: passives(), null outside a battle).
    bool looksForCardChange(const CSkill& card, const PassiveIndex* index) const;
    const CSkill* findChangeTargetSkill(int cardId) const;
    const CSkill* findShareTeamDamageSkill(int& chance, int& value) const;
    const CSkill* findOpenEffect(unsigned type, const CSkillEffect** effect, int* level) const;
    // The damage kind, the defence rule and the damage percent a skill gives this fighter's hits.
    struct SkillDamage {
        int kind;
        bool ignoreDefence;
        int percent;
    };
    SkillDamage skillDamage(const CSkill* skill) const;
    // The parts of the damage percent from the attacker's and from the target's passive skills.
    int passiveBonus(const CCharacterData* target, const CSkill* skill, const OpenEffects& own);
    int passiveReduction(const CSkill* skill, const OpenEffects& own);
    // The hit's reads of the attacker (readAttack: kind given), and the damage from them.
    void readAttack(int round, HitReads& reads);
    void readAttacker(const CSkill* skill, int round, HitReads& reads);
    int baseHurt(CCharacterData* target, bool ignoreDefence, const HitReads& reads);
    int atkHurt(CCharacterData* target, const CSkill* skill, int flags, int round, HitReads& reads);
    int computeAttribute(int attr, int selector);
    // Level, grade, star growth and equipment of the attribute (the rows must exist).
    int baseAttribute(int attr, const RowCache& r);
    void baseAttributes(const RowCache& r, int base[kCharacterAttrCount]);
    // The sums and scaled forms are read only once known and scaled: a fighter's making need not
    // clear them.
    struct BattleAttribute {
        bool known = false;
        int flat;
        int percent;
        uint32_t scaledAt = 0;  // m_attributeBuffChanges[attr] as `scaled` was made (0: not made or unknown)
        int scaled;             // with the buffs, before the enemy row and the chance buff
        int withRow;            // scaled with the enemy row's part
    };
    // A side member's team passives as they stand while the kept values hold: its index and
    // badly-injured state change only with the epoch (KeptEpoch).
    struct Member {
        const CCharacterData* fighter = nullptr;
        const PassiveIndex* passives = nullptr;
        bool injured = false;
    };
    struct BattleAttributes {
        uint64_t rowsKey = 0;
        Stamp stamp;
        std::vector<Member> members;
        bool teamSummed = false;                          // teamSums hold (every member has an index)
        PassiveIndex::Sum teamSums[kCharacterAttrCount];  // the members' team passives
        BattleAttribute values[2][13];                    // [selector][attribute]
        bool anyKnown = false;                            // some value was made since they were cleared
    };
    // The kept value, summed when unknown; the passive index must be built (passives()).
    const BattleAttribute& battleAttribute(int attr, int selector, const RowCache& r);
    void sumBattleAttributes(int selector, const RowCache& r);
    // computeAttribute without a passive index (outside a battle): base, passives and team
    // passives into sum and percent; the rows must exist.
    void sumWithoutIndex(int attr, int selector, const RowCache& r, int& sum, int& percent);
    // The attribute from that sum and percent with the buffs, before the enemy row's part and the
    // chance buff.
    int scaledAttribute(int attr, int sum, int percent) const;
    int enemyRowPart(int attr) const { return m_enemyRow ? m_enemyRow->m_attrs[attr] : 0; }
    void rescale(BattleAttribute& kept, int attr) {
        kept.scaled = scaledAttribute(attr, kept.flat, kept.percent);
        kept.withRow = static_cast<int32_t>(static_cast<uint32_t>(kept.scaled) +
                                            static_cast<uint32_t>(enemyRowPart(attr)));
        kept.scaledAt = m_attributeBuffChanges[attr];
    }
    // The passive skills' part of getPassiveByEffectId and getTeamPassiveByEffectId.
    int skillPassiveSum(unsigned type, int& percent, unsigned targetType) const;
    int teamSkillPassiveSum(unsigned type, int& percent) const;
    // teamSkillPassiveSum over the members kept with the values.
    int keptTeamSkillPassiveSum(unsigned type, int& percent) const;
    void sumTeamPassives();
    int walkPassiveSum(unsigned type, int& percent, unsigned targetType) const;
    void notice(int code, const CSkill* skill);
    bool rollEffects(unsigned type, int trigger, int* value, const CSkill** which);
    void eraseBuffAt(size_t index);

    tw::Ref<CSkill> m_doingSkill;
    mutable int m_doingNote = kNoDoingNote;
    // The last doing skill, whose storage the next own copy of a card reuses (see changeSkill).
    tw::Ref<CSkill> m_spareSkill;
    // A copy also held elsewhere (a kept copy) is not the fighter's to reuse.
    void retireDoingSkill() {
        m_doingNote = kNoDoingNote;
        if (m_doingSkill && m_doingSkill->GetRefCount() == 1)
            m_spareSkill = std::move(m_doingSkill);
        else
            m_doingSkill = nullptr;
    }
    // changeSkill's passives on the fighter's own copy.
    tw::Ref<CSkill> withCardPassives(tw::Ref<CSkill> own);
    // The table row of a slot's skill (slots 0 to 3), or null when the slot is empty.
    const CSkill* slotRow(int slot) const;
    // A copy of a slot's row with the slot's level growth in its effects.
    tw::Ref<CSkill> atSlotLevel(tw::Ref<CSkill> copy, int slot) const;
    DataList<CSkillEffect> m_buffs;
    static bool s_battleIndexing;
    // Called on every change of a buff of the type (a new figure in a held one too), or of every
    // buff. Of the buffs only the badly-injured one changes what the kept sums hold (it closes
    // skill slots); the others are in the scaled values of their attribute, made again after a
    // change.
    void buffsChanged(unsigned type) {
        if (isAttributeEffect(type)) countBuffChange(type - EffectAttrHp);
        buffTypesChanged();
        injuryChecked();
    }
    void allBuffsChanged() {
        for (unsigned a = 0; a < static_cast<unsigned>(kCharacterAttrCount); ++a) countBuffChange(a);
        buffTypesChanged();
        injuryChecked();
    }
    static uint64_t buffTypeBit(unsigned type) { return uint64_t(1) << (type % 64u); }
    void buffTypesChanged() {
        uint64_t types = 0;
        for (const tw::Ref<CSkillEffect>& b : m_buffs) types |= buffTypeBit(b->m_type);
        m_buffTypes = types;
    }
    void countBuffChange(unsigned attr) {
        if (++m_attributeBuffChanges[attr] == 0) m_attributeBuffChanges[attr] = 1;
    }
    void injuryChecked() {
        bool injured = isBadlyInjury();
        if (injured == m_injuredKept) return;
        m_injuredKept = injured;
        KeptEpoch::changed();
    }
    // The types of the live buffs as of the last buff change, one bit per type modulo 64.
    uint64_t m_buffTypes = 0;
    bool m_injuredKept = false;  // isBadlyInjury() as of the last buff change
    // Counts the changes of the buffs of each attribute's type (never 0).
    uint32_t m_attributeBuffChanges[kCharacterAttrCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool m_starMissLogged = false;
    mutable bool m_keysDirty = true;
    mutable RowCache m_rows;
    mutable PassiveIndex m_passives;
    mutable Stamp m_passivesStamp;
    BattleAttributes m_battleAttributes;
    mutable RelationCache m_relationCache;

  public:
    // The side and the formations: the kept attributes depend on them (a write forgets them).
    // Declared after the kept attributes, whose stamp they are made with.
    KeptField<tw::Ref<FormationData>> m_opponentData{&m_battleAttributes.stamp.epoch};
    KeptField<FormationData*> m_playerData{&m_battleAttributes.stamp.epoch};  // the player's record, not owned
    // An enemy's row of fixed parts, added to its attributes (the kept ones hold it: a write forgets them).
    KeptField<const CCharacterDataBase*> m_enemyRow{&m_battleAttributes.stamp.epoch};
    KeptField<const Team*> m_team{&m_battleAttributes.stamp.epoch};  // the fighter's side, not owned
};
