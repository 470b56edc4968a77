// The battle view's built-in animation names: the three target arrows and the card glows (glow
// then overlay for red, green, purple and yellow), each loaded from "effect/" + name + ".csb".
#pragma once

namespace battlenames {
constexpr int kArrowCount = 3;
constexpr int kCardEffectCount = 8;
constexpr const char* g_strArrowNames[kArrowCount] = {"jiantou_1", "jiantou_2", "jiantou_3"};
constexpr const char* g_strCardEffectNames[kCardEffectCount] = {
    "test_redcard",    "test_redcard_fx",    "test_greencard",  "test_greencard_fx",
    "test_purplecard", "test_purplecard_fx", "test_yellowcard", "test_yellowcard_fx"};
// The bitmap fonts of flying numbers by kind: damage, healing, critical, block, poison.
enum FntHpEffect { HpDamage = 0, HpHealing = 1, HpCritical = 2, HpBlock = 3, HpPoison = 4, HpKinds = 5 };
constexpr const char* g_strDamageFonts[HpKinds] = {
    "FightScene/0-fightscene-num-hurt.fnt", "FightScene/0-fightscene-num-medic.fnt",
    "FightScene/0-fightscene-num-bao.fnt", "FightScene/0-fightscene-num-dang.fnt",
    "FightScene/0-fightscene-num-du.fnt"};
// The frame colour of a card from its image name's second character ('1' to '4'; else red).
inline int cardColour(const char* imageName) {
    if (!imageName || !imageName[0]) return 0;
    char c = imageName[1];
    return c >= '1' && c <= '4' ? c - '1' : 0;
}
}  // namespace battlenames
