// The non-damage effects of a fighter's skill in execution (`finalDoSkill`): first the special
// skill buff, then each effect in order by its kind. Run by the "buff" frame event and first
// thing by the skill's last "hurt".
#pragma once

class CCharacterData;
class FightController;

struct SkillEffectTable {
    static void finalDoSkill(FightController& battle, CCharacterData* fighter);
};
