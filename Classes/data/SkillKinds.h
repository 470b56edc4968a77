// The kinds that skill rows and live buffs carry as numbers: effect type, skill kind, trigger,
// value kind, target type and the buff families. The table file, the wire and saved records keep
// the numbers; code compares against these names.
#pragma once

// Type of a skill effect. A live buff carries the type of the effect that made it.
enum SkillEffectType : unsigned {
    EffectDamage = 1,       // damage by the fighter's attack kind; value = skill percentage
    EffectDamageLeg = 2,    // damage forcing the leg kind
    EffectDamagePlain = 3,  // damage without an attribute base; as a live buff, the hurt buff
    EffectHeal = 5,
    EffectActionPower = 6,  // with the hurt trigger: action power gained when hurt
    EffectLifeSteal = 7,    // the attacker heals by this share of the damage it deals
    EffectStealActionPower = 8,
    EffectMock = 9,  // taunt buff: single attacks go to this fighter
    // Attribute bonuses, in the attribute order (EffectAttrHp + attribute index).
    EffectAttrHp = 10,
    EffectAttrPhyAttack = 11,
    EffectAttrMagAttack = 12,
    EffectAttrPhyDef = 13,
    EffectAttrMagDef = 14,
    EffectAttrHpRe = 15,
    EffectAttrCri = 16,
    EffectAttrCriDam = 17,
    EffectAttrCriResist = 18,
    EffectAttrBlock = 19,
    EffectAttrActionSt = 20,
    EffectAttrActionMax = 21,
    EffectAttrActionRe = 22,
    EffectSignedBuff = 23,  // good or bad by the sign of its value
    EffectStun = 24,        // the fighter cannot act
    EffectNoActionPower = 25,
    EffectBadlyInjury = 26,  // skill slots 0 to 3 closed
    EffectPoison = 27,       // damage per round = value
    EffectIgnoreDefence = 28,
    EffectImmuneFist = 29,
    EffectImmuneLeg = 30,
    EffectBlock = 31,             // every hit is blocked
    EffectFistAndLegAttack = 33,  // applied as two buffs, fist and leg attack
    EffectCardDamageBonus = 34,   // card-boosting passive
    EffectHealBonus = 35,
    EffectRebound = 39,
    EffectDeathSkill = 40,
    EffectDeathHeal = 41,
    EffectCardTwoTargets = 42,   // normal attack cards reach two enemies
    EffectCardAllTargets = 43,   // normal attack cards reach all enemies
    EffectReborn = 44,           // with the rebirth trigger; on a card, revives its targets
    EffectDamageReduction = 45,  // live buff, does not stack, rounds not counted down
    EffectClearBadBuffs = 46,
    EffectClearGoodBuffs = 47,
    EffectClearAllBuffs = 48,
    EffectOpenSkill = 49,
    EffectCallAssist = 50,
    EffectCallAssistCard = 51,
    EffectKill = 52,
    EffectGangAttack = 53,
    EffectRollCards = 54,
    EffectLineShuffle = 55,
    EffectNoDie = 56,
    EffectChase = 57,
    EffectCardCost = 58,
    EffectBonusVsStyle2 = 59,
    EffectBonusVsStyle1 = 60,
    EffectActiveSkillBonus = 65,
    EffectCardDamageReduction = 66,  // card-boosting passive
    EffectDamageBonusBuff = 67,
    EffectBonusTargetLowHp = 69,
    EffectReductionLowHp = 70,  // the target's passive
    EffectBonusOwnLowHp = 71,
    EffectHitStun = 73,  // on-hit control passives: the buff they give the target
    EffectHitNoActionPower = 74,
    EffectHitBadlyInjury = 75,
    EffectActionStartHeal = 76,
    EffectReductionVsAreaCards = 77,  // the target's passive, against cards reaching all enemies
    EffectBonusVsJob3 = 78,
    EffectBonusVsJob1 = 79,
    EffectBonusVsJob2 = 80,
    EffectDamageStun = 81,        // as a buff it becomes a stun after a second roll
    EffectDamageMultiplier = 82,  // live buff consumed by active skills, does not stack
    EffectNothing = 83,
    EffectCardWeakestTarget = 84,  // normal attack cards reach the weakest enemy
    EffectHealOverTime = 85,
    EffectAddActionPower = 86,
    EffectImmuneBuff = 87,  // against the buff types in the skill's linked ids
    EffectConditionalBonus = 88,
    EffectChaseNoDamage = 89,
    EffectApRoundReduce = 90,
    EffectDeadReplaceHelper = 91,
    EffectSwapPosition = 92,
    EffectShareTeamDamage = 93,
    EffectLostHpBonus = 94,
    EffectSpecialSkillBuff = 95,
    EffectAssistFallbackBonus = 96,  // assist only, the fall-back card
    EffectAssistCardBonus = 97,      // assist only, the assist card
    EffectChangeTarget = 98,
    EffectActAgain = 99,
};

// The attribute bonus effect of an attribute index (0 to 12).
inline unsigned attributeEffect(int attr) { return EffectAttrHp + static_cast<unsigned>(attr); }
inline bool isAttributeEffect(unsigned type) { return type >= EffectAttrHp && type <= EffectAttrActionRe; }

// CSkill::m_kind.
enum SkillKind : unsigned {
    SkillActive = 0,  // an active skill or an action card
    SkillPassive = 1,
    SkillCardBoost = 3,  // a passive boosting the cards in its linked ids
};

// CSkillEffect::m_trigger.
enum EffectTrigger : unsigned {
    TriggerAlways = 0,  // an always-on passive value
    TriggerFirst = 1,   // acts first; on attribute bonuses, a skill-time bonus of the first round
    TriggerDeath = 2,   // a buff applied when the fighter dies
    TriggerRebirth = 3,
    TriggerHurt = 4,  // action power gained when hurt
    // Conditions of the conditional bonus.
    TriggerTargetStunned = 5,
    TriggerTargetNoActionPower = 6,
    TriggerTargetBadlyInjured = 7,
    TriggerTargetPoisoned = 8,
    TriggerTargetWeaker = 9,     // the target has fewer hit points than the attacker
    TriggerTargetStronger = 10,  // the target has more hit points than the attacker
    TriggerOwnPowerAhead = 11,   // the attacker's side has more action power
    TriggerEnemyPowerAhead = 12,
};

// CSkillEffect::m_valueKind. A live buff sums flat and percent kinds; a passive skill sums only
// the two passive kinds.
enum EffectValueKind : unsigned {
    ValueFlat = 0,
    ValuePercent = 1,         // 1/10000
    ValuePassivePercent = 2,  // 1/10000
    ValuePassiveFlat = 3,
};

inline bool isBuffPercent(unsigned kind) { return kind == ValuePercent || kind == ValuePassivePercent; }
inline bool isBuffFlat(unsigned kind) { return kind == ValueFlat || kind == ValuePassiveFlat; }

// CSkill::m_targetType: whom a skill reaches. For passives only the fighter itself (TargetActor)
// and its whole team (TargetAllAllies) are read.
enum SkillTargetType : unsigned {
    TargetActor = 0,
    TargetOneEnemy = 1,
    TargetAllEnemies = 2,
    TargetRandomEnemy = 3,
    TargetTwoEnemies = 4,
    TargetEnemyFrom0 = 5,
    TargetEnemyFrom1 = 6,
    TargetEnemyFrom2 = 7,
    TargetDeadAlly = 8,
    TargetAllAllies = 9,
    TargetWeakestEnemy = 10,
    TargetWeakestAlly = 11,
    TargetEnemiesStyle2 = 12,
    TargetEnemiesStyle1 = 13,
    TargetEnemiesJob1 = 14,
    TargetEnemiesJob2 = 15,
    TargetEnemiesJob3 = 16,
    TargetEveryone = 17,
    TargetRandomFighter = 18,
};

// Buff families that clear and count live buffs: 0 good, 1 bad, 2 (and any other value) all.
enum BuffType { BuffGood = 0, BuffBad = 1, BuffAll = 2 };
