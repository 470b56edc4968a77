// What the hero screens decide about a hero without drawing it: which row template it takes, the
// red spot, the fragment bars, paging through the owned heroes, and the attribute rows of the
// success popup and the attribute sheet. No engine types: the screens only apply the answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCharacterData;
class CharacterItem;

class HeroGrowth {
  public:
    // The hero list's row templates.
    enum class RowKind { Owned, Summonable, Locked };

    // The growth questions of one hero, asked once.
    struct State {
        bool owned = false;
        bool summonable = false;
        uint32_t held = 0;    // fragments in the bag
        uint32_t needed = 0;  // the summon count while not owned, else the next star's
        bool canStarUp = false;
        bool canGradeUp = false;
        bool canSkillUp = false;
        bool fullStar = false;
        bool fullGrade = false;
        RowKind row = RowKind::Locked;
        // Owned and some growth is open (skill, star or grade).
        bool redSpot = false;
    };
    static State of(CharacterItem& hero);

    // The list's fragment bar: held * 100 / needed, at most 100, and 5 for 1 to 4.
    static unsigned listFragmentPercent(uint32_t held, uint32_t needed);
    // The detail popup's fragment bar: the same, at most 100, and 3 for 1 and 2.
    static unsigned detailFragmentPercent(uint32_t held, uint32_t needed);

    // The page `step` (-1 or 1) away from `index` among `count`, wrapping at both ends; -1 when
    // the hero is not in the page list or the list is empty.
    static int page(int index, int count, int step);

    // A value in 1/10000 as a percent with two digits and its sign: 1500 "15.00%", -5 "-0.05%".
    static std::string percentText(int64_t value);
    // The same number without the percent sign: 1300 "13.00".
    static std::string percentNumber(int64_t value);

    // A text of one number by the C library's rules, of any length ("Lv%lld", "zy-%lld.png").
    static std::string numberText(const char* pattern, long long value);

    // Fragments a duplicate hero turns into; -1 (initial star 3 or more) gives no fragment item.
    static bool fragmentsGiven(int pieces) { return pieces > 0; }

    // The star places a card of `initialStar` (from 0) lights, in lighting order: "Image_star_%d"
    // for an odd number of stars, "Image_star_2%d" for an even one. Empty outside 0 to 4.
    static std::vector<std::string> cardStarPlaces(int initialStar);
    // The grade-up effect's frame events name one colour per quality, each followed by ";": the
    // entry of the quality (from 1), or "" when the quality is below 1 or the text holds fewer
    // finished entries.
    static std::string qualityColourEntry(const std::string& eventText, int quality);
    // What a duplicate hero card says it became; "" when it becomes nothing (no fragments).
    static std::string duplicateText(int initialStar, int pieces);

    // One row of the growth success popup: before the upgrade and the gain (never below 0).
    struct GainRow {
        int proType = 0;  // the attribute's display name index
        int before = 0;
        int gain = 0;
    };
    // hp, the hero's attack kind, the two defences and the fight power, before and after.
    static std::vector<GainRow> gainRows(CCharacterData& before, CCharacterData& after);

    // One line of the attribute sheet: name index, the value without equipment and the
    // equipment's part (empty when the equipment adds nothing).
    struct SheetRow {
        int proType = 0;
        std::string value;
        std::string equip;
    };
    static std::vector<SheetRow> sheetRows(CCharacterData& hero);

    // The banner of a job (1 to 4): its name picture, motto and the job numbers of its four
    // pictures (three small, one large); null outside 1 to 4.
    static const char* jobPicture(int job);
    static const char* jobMotto(int job);
    static const int* jobPictures(int job);

    // The attribute types of the rows (the names' indexes).
    enum ProType {
        ProHp = 0,
        ProPhyAttack = 1,
        ProMagAttack = 2,
        ProPhyDef = 3,
        ProMagDef = 4,
        ProHpRe = 5,
        ProCri = 6,
        ProCriDam = 7,
        ProBlock = 9,
        ProActionSt = 10,
        ProActionMax = 11,
        ProActionRe = 12,
        ProFightPower = 13
    };
};
