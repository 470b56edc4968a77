/*
 * Turns hero data into what the hero screens show: row states, page numbers, growth and attribute
 * rows, picture and star places, and short texts. The functions keep no state between calls and
 * read the hero through its getters. percentNumber() is the base of the percent texts in
 * sheetRows(), while gainRows() compares two copies of a hero, so the earlier one must be taken
 * before the growth is applied. Initial stars count from 0 here, and jobs and qualities from 1.
 */
#include "Classes/hero/HeroGrowth.h"

#include <cinttypes>
#include <cstdio>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/FragmentBar.h"

namespace {

// The attack of the hero's own kind; another kind shows nothing.
int attackOf(CCharacterData& hero, int& proType) {
    if (hero.m_attackKind == 2) {
        proType = HeroGrowth::ProMagAttack;
        return hero.getMagAttack(0);
    }
    if (hero.m_attackKind == 1) {
        proType = HeroGrowth::ProPhyAttack;
        return hero.getPhyAttack(0);
    }
    // ProHp stands for "no attack kind", and comes with a value of 0.
    proType = HeroGrowth::ProHp;
    return 0;
}

}  // namespace

HeroGrowth::State HeroGrowth::of(CharacterItem& hero) {
    State s;
    s.owned = hero.isHas();
    s.summonable = hero.isCanSummon();
    s.held = hero.getFragmentCount();
    s.needed = hero.getNextFragmentCount();
    s.fullStar = hero.isFullStar();
    s.fullGrade = hero.isFullGrade();
    s.canStarUp = hero.isCanUpgradeStar();
    s.canGradeUp = hero.isCanUpgradeGrade();
    s.canSkillUp = hero.isCanUpgradeSkill();
    // Owned wins over summonable, so a hero that answers yes to both is listed as owned.
    s.row = s.owned ? RowKind::Owned : s.summonable ? RowKind::Summonable : RowKind::Locked;
    // An unowned hero gets no red spot, even if one of the three checks says yes.
    s.redSpot = s.owned && (s.canSkillUp || s.canStarUp || s.canGradeUp);
    return s;
}

unsigned HeroGrowth::listFragmentPercent(uint32_t held, uint32_t needed) {
    return FragmentBar::percent(held, needed, 5);
}

unsigned HeroGrowth::detailFragmentPercent(uint32_t held, uint32_t needed) {
    return FragmentBar::percent(held, needed, 3);
}

int HeroGrowth::page(int index, int count, int step) {
    // An index outside the list, or an empty list, answers -1; this also keeps the modulo below
    // from dividing by zero.
    if (index < 0 || count <= 0 || index >= count) return -1;
    // In C++ the remainder keeps the sign of the dividend, hence the second round. From page 0 of
    // 5 with step -1: -1 % 5 is -1, plus 5 is 4, so it wraps to the last page.
    return ((index + step) % count + count) % count;
}

std::string HeroGrowth::percentNumber(int64_t value) {
    // The value is in hundredths: 1234 gives "12.34" and -5 gives "-0.05". The sign is written
    // apart because -5 / 100 is 0 and would lose it, and the unsigned subtraction also copes with
    // the lowest int64_t, which has no positive counterpart.
    const uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char text[48];
    std::snprintf(text, sizeof text, "%s%" PRIu64 ".%02" PRIu64, value < 0 ? "-" : "", magnitude / 100u,
                  magnitude % 100u);
    return text;
}

// The pattern needs exactly one %lld conversion, since the value is passed on as a long long.
std::string HeroGrowth::numberText(const char* pattern, long long value) {
    return Tools::getFormatString(pattern, value);
}

std::string HeroGrowth::percentText(int64_t value) { return percentNumber(value) + "%"; }

std::vector<HeroGrowth::GainRow> HeroGrowth::gainRows(CCharacterData& before, CCharacterData& after) {
    std::vector<GainRow> rows;
    auto add = [&rows](int type, int was, int now) {
        GainRow r;
        r.proType = type;
        r.before = was;
        // Widened before subtracting, because the difference of two ints may not fit in one: from
        // -2000000000 to 2000000000 is 4000000000, which is then capped at INT32_MAX. A loss is
        // reported as 0.
        const int64_t gain = static_cast<int64_t>(now) - was;
        r.gain = gain > 0 ? static_cast<int>(gain > INT32_MAX ? INT32_MAX : gain) : 0;
        rows.push_back(r);
    };
    add(ProHp, before.getHp(0), after.getHp(0));
    int type = ProHp;
    // The later copy decides the attack type and the earlier one is read for that same type, so
    // the two numbers are comparable. With no attack kind the row is still added, as ProHp with
    // zeros, which keeps the result at five rows in a fixed order.
    const int nowAttack = attackOf(after, type);
    const int wasAttack = type == ProMagAttack   ? before.getMagAttack(0)
                          : type == ProPhyAttack ? before.getPhyAttack(0)
                                                 : 0;
    add(type, wasAttack, nowAttack);
    add(ProPhyDef, before.getPhyDef(0), after.getPhyDef(0));
    add(ProMagDef, before.getMagDef(0), after.getMagDef(0));
    add(ProFightPower, before.getFightPower(), after.getFightPower());
    return rows;
}

std::vector<HeroGrowth::SheetRow> HeroGrowth::sheetRows(CCharacterData& hero) {
    std::vector<SheetRow> rows;
    for (int index = ProHp; index <= ProActionRe; ++index) {
        // -1 marks an attribute that is not shown, such as the attack of the other kind. A real 0
        // passes the test below and gets its row.
        int64_t v = -1;
        switch (index) {
            case ProHp:
                v = hero.getHp(0);
                break;
            case ProPhyAttack:
                v = hero.m_attackKind == 1 ? hero.getPhyAttack(0) : -1;
                break;
            case ProMagAttack:
                v = hero.m_attackKind == 2 ? hero.getMagAttack(0) : -1;
                break;
            case ProPhyDef:
                v = hero.getPhyDef(0);
                break;
            case ProMagDef:
                v = hero.getMagDef(0);
                break;
            case ProHpRe:
                v = hero.getHpRe(0);
                break;
            case ProCri:
                v = hero.getCri(0);
                break;
            case ProCriDam:
                v = hero.getCriDam(0);
                break;
            case ProBlock:
                v = hero.getBlock(0);
                break;
            case ProActionSt:
                v = hero.getActionSt(0);
                break;
            case ProActionMax:
                v = hero.getActionMax(0);
                break;
            case ProActionRe:
                v = hero.getActionRe(0);
                break;
            default:
                break;
        }
        if (v < 0) continue;
        const int64_t equip = hero.getProEquipAddition(index);
        // The getters' totals are split into the hero's own part and the equipment's: 1200 HP with
        // 200 from equipment becomes "1000" and " +200".
        const int64_t base = v - equip;
        if (base < 0) continue;
        SheetRow row;
        row.proType = index;
        const bool percent = index == ProCri || index == ProCriDam || index == ProBlock;
        if (percent) {
            // The percent sign goes to whichever text comes last. A total of 1250 with 250 from
            // equipment gives "10.00" and "+2.50%", and without equipment "12.50%".
            row.value = equip < 1 ? percentText(base) : percentNumber(base);
            if (equip > 0) row.equip = "+" + percentText(equip);
        } else {
            row.value = std::to_string(base);
            if (equip > 0) row.equip = " +" + std::to_string(equip);
        }
        rows.push_back(row);
    }
    return rows;
}

namespace {
const int kJobPictures[4][4] = {{3, 1, 4, 1}, {4, 2, 3, 2}, {2, 3, 1, 3}, {1, 4, 2, 4}};
// Jobs run from 1 to 4 and the tables from 0, so this check keeps job - 1 inside them. For any
// other job the three lookups below return null, which callers must handle.
bool isJob(int job) { return job >= 1 && job <= 4; }
}  // namespace

const char* HeroGrowth::jobPicture(int job) { return isJob(job) ? g_strAttributeIcons[job - 1] : nullptr; }

const char* HeroGrowth::jobMotto(int job) { return isJob(job) ? g_strFightStyleMottos[job - 1] : nullptr; }

const int* HeroGrowth::jobPictures(int job) { return isJob(job) ? kJobPictures[job - 1] : nullptr; }

std::vector<std::string> HeroGrowth::cardStarPlaces(int initialStar) {
    std::vector<std::string> places;
    if (initialStar < 0 || initialStar > 4) return places;
    const int stars = initialStar + 1;
    // Centres the stars over two sets of places, one for odd counts and one for even. An
    // initialStar of 2 means three stars from place 2: Image_star_2 to Image_star_4. An
    // initialStar of 1 means two stars, also from 2: Image_star_22 and Image_star_23.
    const int first = (4 - initialStar) / 2 + 1;
    for (int k = 0; k < stars; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, stars % 2 ? "Image_star_%d" : "Image_star_2%d", first + k);
        places.push_back(name);
    }
    return places;
}

std::string HeroGrowth::duplicateText(int initialStar, int pieces) {
    if (!fragmentsGiven(pieces)) return "";
    // With initialStar 2 and 30 pieces the text speaks of a 3-star card turned into 30 stones.
    return Tools::getFormatString("已拥有此角色，%d星卡牌转换为%d个召唤石", initialStar + 1, pieces);
}

std::string HeroGrowth::qualityColourEntry(const std::string& eventText, int quality) {
    if (quality < 1) return "";
    size_t from = 0;
    // An entry counts when a semicolon ends it: "a;b;" gives "b" for quality 2 and nothing for 3.
    // Each pass moves beyond one semicolon, so the loop ends at the latest when none is left.
    for (int entry = 1;; ++entry) {
        const size_t end = eventText.find(';', from);
        if (end == std::string::npos) return "";
        if (entry == quality) return eventText.substr(from, end - from);
        from = end + 1;
    }
}
