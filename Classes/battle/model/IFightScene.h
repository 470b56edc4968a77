// What the battle model tells its scene. The battle view implements it and registers itself while
// a battle scene exists; a headless run registers nothing and every notice is dropped.
#pragma once

class CCharacterData;
class CSkill;
class CSkillEffect;

// Codes of addSkillEffect: a skill effect type stands for itself; these mark the rest.
enum SkillNoticeCode {
    NoticeBanner = 0,  // the skill's banner only
    NoticeDeathBuff = 61440,
    NoticeFirstSkill = 61441,
    NoticeActionHealTeam = 61442,
    NoticeActionHealWeakestAlly = 61443,
};

class IFightScene {
  public:
    // A scene that shows hit points says so: the model works out no percentages for the others.
    explicit IFightScene(bool showsHp = false) : m_showsHp(showsHp) {}
    virtual ~IFightScene() {}

    // A passive fired (effect code, the passive skill): the view shows its banner or effect.
    virtual void addSkillEffect(CCharacterData* fighter, int code, const CSkill* skill) = 0;
    // True (1) when the side's action power is greater than the other side's.
    virtual int compareActionPower(int side) = 0;
    // The fighter's hit points changed; percent = hit points x 100 / maximum (0 without maximum).
    // Told only to a scene made with showsHp.
    virtual void setHpPercentage(CCharacterData* /*fighter*/, int /*percent*/) {}
    bool showsHp() const { return m_showsHp; }
    // The model added a buff to the fighter: the view shows the buffs it does not show yet.
    virtual void addBuffEffect(CCharacterData* /*fighter*/) {}
    // A live buff left the fighter's list: the view drops its armatures and icon.
    virtual void onBuffRemoved(CCharacterData* /*fighter*/, CSkillEffect* /*buff*/) {}
    // Every buff of the fighter was cleared at once.
    virtual void onAllBuffsRemoved(CCharacterData* /*fighter*/) {}

    // The scene in charge, or null when no battle scene exists.
    static IFightScene* getInstance();
    static void setInstance(IFightScene* scene);

  private:
    bool m_showsHp;
};
