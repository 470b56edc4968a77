// The rules behind the battle's effect visuals, without engine types: which armature an effect
// kind shows, which buffs show an icon or an armature, where icons and banners stack, which target
// arrow or marker a card's skill draws, the chance card's pictures, the super-skill portrait and
// the shake's offsets.
#pragma once

#include <string>
#include <vector>

class CSkillEffect;

class BattleEffectRules {
  public:
    // The effect armature of a skill-effect kind or notice code shown on the fighter ("" none).
    static const char* effectArmature(int code);
    // Kinds whose armature hangs as a looping bone on the fighter instead of playing once.
    static bool isBoneEffect(int code);

    // How a buff shows: an icon of the buff-icon table, or an armature on the fighter, or nothing.
    struct BuffShow {
        int icon = -1;
        const char* armature = nullptr;
        bool shows() const { return icon >= 0 || armature; }
    };
    static BuffShow buffShow(int type, int value);
    // The y of a fighter's buff icon under its HP bar, after `shownBefore` icons.
    static float buffIconY(float hpBarY, float hpBarHeight, float iconHeight, int shownBefore);

    // The y of a skill banner on a slot, after `stacked` banners still up on that slot.
    static float bannerY(float slotY, float bannerHeight, int stacked);
    static constexpr float kBannerRise = 160.0f;
    static constexpr float kBannerGap = 4.0f;

    // Whether a hit shows the skill's reaction animation or its hit effect (kind 0 both, 1
    // reaction, 2 effect): names shorter than two characters (and "0" for the effect) show nothing.
    static bool hitShowsReaction(int kind, const std::string& reaction);
    static bool hitShowsEffect(int kind, const std::string& effect);

    // The target arrow from an actor's seat to an enemy's: 0 straight, 1 and 2 by the seats apart.
    static int arrowIndex(int actorSeat, int targetSeat);
    // The bouncing marker over a target (marker 1 green, 2 purple; others none).
    static const char* markerImage(int marker);

    // The chance card of a kind (1 attack, 2 defence, 3 both): its face and the fighters' effect.
    static const char* chanceCardFace(int kind);
    static const char* chanceCardFighterEffect(int kind);

    // The portrait number of a fighter's super-skill cut-in (bosses share their hero's picture).
    static int superSkillPortrait(unsigned heroId);

    // The final blow is shown when side 1 won, or side 0 won on the last wave.
    static bool showsKnockOut(int winner, int waveIndex, int waveCount);

    // A shake's offset on one axis: a display draw in [0, range) moved by the strength.
    static int shakeRange(float strength);
    static float shakeOffset(float strength, int draw);
};

// The fighter status tip's texts: the job and one line per live buff that has one.
class FighterStatusLines {
  public:
    struct Line {
        std::string text;
        std::string icon;  // "icon/buff/" + icon + ".png"
    };
    static std::vector<Line> lines(const std::vector<const CSkillEffect*>& buffs);
    // The line of one buff; false for a type without one.
    static bool lineOf(const CSkillEffect& buff, Line& out);
    static const char* jobName(int role);
    // The three job icons ("touxiang/job-s%d.png") the tip shows for a role (1-4; else role 1's).
    static void jobIcons(int role, int out[3]);
};
