/*
 * Answers the battle view's display questions with table lookups and plain arithmetic, keeping no
 * state between calls. The first part maps effect codes, buffs, seats and chance-card kinds to
 * picture names, icon indexes and positions; an input without an entry gets an empty string, null,
 * a negative icon or a default index. The second part builds the status tip: lines walks the
 * buffs, and lineOf finds the rule for a buff's type and fills that rule's text format with the
 * buff's value.
 */
#include "Classes/battle/scene/BattleEffectRules.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/data/CSkill.h"
#include "Classes/data/TextTables.h"

namespace {
struct CodeName {
    int code;
    const char* name;
};
constexpr CodeName kEffectArmatures[] = {
    {6, "b2011"},       {39, "b2007"},    {41, "b2119"},    {42, "b2037"}, {56, "b2033"}, {69, "b2032"},
    {70, "b2015"},      {71, "b2039"},    {76, "b2034"},    {77, "b2018"}, {84, "b2036"}, {88, "ui_zhongji"},
    {94, "ui_zhongji"}, {89, "b2044"},    {90, "b2046"},    {91, "b2041"}, {93, "b2042"}, {61440, "b2010"},
    {61441, "b2031"},   {61442, "b2034"}, {61443, "b2035"}, {73, "b2123"}, {74, "b2122"}, {75, "b2121"},
};

// Buff-icon table indexes.
enum BuffIcon {
    IconAttackUp = 1,
    IconBlockUp = 2,
    IconFistDefUp = 3,
    IconLegDefUp = 4,
    IconCriticalUp = 5,
    IconGuard = 6,
    IconRegain = 7,
    IconAttackDown = 8,
    IconFistDefDown = 9,
    IconLegDefDown = 10,
    IconBlockDown = 11,
    IconCriticalDown = 12,
};
}  // namespace

// Scans the table in order and returns the first match. An unknown code gives an empty string
// rather than null, so the caller tests for emptiness.
const char* BattleEffectRules::effectArmature(int code) {
    for (const CodeName& c : kEffectArmatures)
        if (c.code == code) return c.name;
    return "";
}

bool BattleEffectRules::isBoneEffect(int code) { return code >= 73 && code <= 75; }

BattleEffectRules::BuffShow BattleEffectRules::buffShow(int type, int value) {
    BuffShow s;
    // The threshold is 1, so a value of 0 picks the lowered icon just as a negative one does.
    bool up = value >= 1;
    switch (type) {
        case 9:
            s.armature = "b2017";
            break;
        case 11:
        case 12:
        case 67:
            s.icon = up ? IconAttackUp : IconAttackDown;
            break;
        case 13:
            s.icon = up ? IconFistDefUp : IconFistDefDown;
            break;
        case 14:
            s.icon = up ? IconLegDefUp : IconLegDefDown;
            break;
        case 16:
            s.icon = up ? IconCriticalUp : IconCriticalDown;
            break;
        case 19:
            s.icon = up ? IconBlockUp : IconBlockDown;
            break;
        case 24:
            s.armature = "b2105";
            break;
        case 25:
            s.armature = "b2111";
            break;
        case 26:
            s.armature = "b2107";
            break;
        case 27:
            s.armature = "b2108";
            break;
        case 29:
        case 30:
        case 85:
            s.icon = IconRegain;
            break;
        case 45:
            s.icon = IconGuard;
            break;
        case 82:
            s.armature = "b2024";
            break;
        default:
            break;
    }
    return s;
}

float BattleEffectRules::buffIconY(float hpBarY, float hpBarHeight, float iconHeight, int shownBefore) {
    // With the bar at y 100, a bar height of 10 and icons 20 high, the first icon sits at 75 and
    // the second at 51, since each takes its height plus a gap of 4.
    return hpBarY - hpBarHeight / 2 - 20 - (iconHeight + 4) * static_cast<float>(shownBefore);
}

float BattleEffectRules::bannerY(float slotY, float bannerHeight, int stacked) {
    // For a slot at y 100 and banners 50 high, two banners already up put the next at 100 + 160 +
    // 108 = 368.
    return slotY + kBannerRise + (bannerHeight + kBannerGap) * static_cast<float>(stacked);
}

bool BattleEffectRules::hitShowsReaction(int kind, const std::string& reaction) {
    return (kind == 0 || kind == 1) && reaction.size() >= 2;
}

bool BattleEffectRules::hitShowsEffect(int kind, const std::string& effect) {
    return (kind == 0 || kind == 2) && effect.size() >= 2;
}

int BattleEffectRules::arrowIndex(int actorSeat, int targetSeat) {
    // The order of the seats does not matter: 0 to 2 and 2 to 0 both give 2. Equal seats, or seats
    // more than two apart, fall back to 0, so the result stays within the three arrows.
    int apart = std::abs(actorSeat - targetSeat);
    return apart == 1 || apart == 2 ? apart : 0;
}

const char* BattleEffectRules::markerImage(int marker) {
    if (marker == 1) return "FightScene/greenarrow.png";
    if (marker == 2) return "FightScene/purplearrow.png";
    return nullptr;
}

const char* BattleEffectRules::chanceCardFace(int kind) {
    static const char* const faces[] = {"icon/jihuika/jihui9.png", "icon/jihuika/jihui10.png",
                                        "icon/jihuika/jihui11.png"};
    // The range test comes before the lookup because kinds count from 1 while the array counts
    // from 0.
    return kind >= 1 && kind <= 3 ? faces[kind - 1] : nullptr;
}

const char* BattleEffectRules::chanceCardFighterEffect(int kind) {
    static const char* const effects[] = {"b2008", "b2015", "b2029"};
    return kind >= 1 && kind <= 3 ? effects[kind - 1] : nullptr;
}

int BattleEffectRules::superSkillPortrait(unsigned heroId) {
    // Ids from 500 up are moved down by 500, so 512 and 12 both give portrait 12.
    return static_cast<int>(heroId >= 500 ? heroId - 500 : heroId);
}

bool BattleEffectRules::showsKnockOut(int winner, int waveIndex, int waveCount) {
    // The wave index counts from 0: with three waves, side 0 gets the final blow only from index 2
    // on, while a win by side 1 shows it on any wave.
    return winner == 1 || (winner == 0 && waveIndex + 1 >= waveCount);
}

// A strength of 5 gives a range of 10; draws 0 to 9 then become offsets -5 to 4 in shakeOffset.
// The cast drops any fraction of the doubled strength.
int BattleEffectRules::shakeRange(float strength) { return static_cast<int>(2 * strength); }

float BattleEffectRules::shakeOffset(float strength, int draw) { return static_cast<float>(draw) - strength; }

namespace {
enum FormatIndex {
    FmtFistAttack = 0,
    FmtLegAttack,
    FmtAttackDamage,
    FmtFistDefence,
    FmtLegDefence,
    FmtCritical,
    FmtBlock,
    FmtGuard,
    FmtRegain,
    FmtStun,
    FmtNumb,
    FmtSilence,
    FmtBleed,
};
struct LineRule {
    int type;
    int format;
    bool hundredths;       // the value with two decimals
    bool signedValue;      // "+" for a value of at least 1
    const char* iconUp;    // a value of at least 1 (or any value when iconDown is null)
    const char* iconDown;  // a value below 1
};
// The two flags of a row decide which arguments lineOf passes to snprintf, so they must agree with
// the placeholders of the text format the row names. A changed format text needs its row checked
// too.
constexpr LineRule kLineRules[] = {
    {11, FmtFistAttack, false, true, "i2008", "i2114"},   {12, FmtLegAttack, false, true, "i2008", "i2114"},
    {67, FmtAttackDamage, false, true, "i2008", "i2114"}, {13, FmtFistDefence, false, true, "i2021", "i2102"},
    {14, FmtLegDefence, false, true, "i2022", "i2115"},   {16, FmtCritical, true, true, "i2019", "i2113"},
    {19, FmtBlock, true, true, "i2018", "i2112"},         {45, FmtGuard, false, false, "i2007", nullptr},
    {85, FmtRegain, false, false, "i2016", nullptr},      {24, FmtStun, false, false, "i2118", nullptr},
    {25, FmtNumb, false, false, "i2117", nullptr},        {26, FmtSilence, false, false, "i2119", nullptr},
    {27, FmtBleed, false, false, "i2116", nullptr},
};
}  // namespace

// Fills the line from the first rule of the buff's type. Without a rule it returns false and
// leaves the output untouched.
bool FighterStatusLines::lineOf(const CSkillEffect& buff, Line& out) {
    for (const LineRule& r : kLineRules) {
        if (r.type != static_cast<int>(buff.m_type)) continue;
        const char* format = g_strAttributeFormats[r.format];
        char text[128];
        int v = buff.m_value;
        // The value is held in hundredths: 1250 passes "+", 12 and 50. The absolute remainder
        // keeps a second minus out of the decimals, so -250 passes an empty sign, -2 and 50.
        if (r.signedValue && r.hundredths)
            std::snprintf(text, sizeof text, format, v >= 1 ? "+" : "", v / 100, std::abs(v % 100));
        else if (r.signedValue)
            std::snprintf(text, sizeof text, format, v >= 1 ? "+" : "", v / 100);
        else if (std::string(format).find('%') != std::string::npos)
            std::snprintf(text, sizeof text, format, v / 100);
        else
            std::snprintf(text, sizeof text, "%s", format);
        out.text = text;
        // A rule without a lowered icon uses its raised one for any value, which also keeps a null
        // pointer from being assigned to the string.
        out.icon = !r.iconDown || v >= 1 ? r.iconUp : r.iconDown;
        return true;
    }
    return false;
}

std::vector<FighterStatusLines::Line> FighterStatusLines::lines(
    const std::vector<const CSkillEffect*>& buffs) {
    std::vector<Line> out;
    for (const CSkillEffect* b : buffs) {
        Line l;
        // Null entries and buffs without a rule are skipped, so the result can be shorter than the
        // input; the order of the rest is kept.
        if (b && lineOf(*b, l)) out.push_back(l);
    }
    return out;
}

const char* FighterStatusLines::jobName(int role) {
    static const char* const names[] = {"拳霸", "腿皇", "隐侠", "浪客"};
    return role >= 1 && role <= 4 ? names[role - 1] : "";
}

void FighterStatusLines::jobIcons(int role, int out[3]) {
    static const int icons[4][3] = {{3, 1, 4}, {4, 2, 3}, {2, 3, 1}, {1, 4, 2}};
    int r = role >= 1 && role <= 4 ? role - 1 : 0;
    for (int k = 0; k < 3; ++k) out[k] = icons[r][k];
}
