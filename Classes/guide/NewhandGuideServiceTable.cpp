// The fixed set of newbie guides: their steps, save steps, priorities and gates, the texts from
// the guide text table, and the skipping of early guides a player is already past.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/data/NewhandGuideData.h"
#include "Classes/guide/NewhandGuideService.h"

namespace {

// One row describes one guide that load turns into a NewhandGuide; viewFlag is not put into the
// guide but read back through getViewFlag.
struct GuideRow {
    GuideType type;
    bool modal;
    int priority;
    const char* steps;  // step types in order; "*" marks the save step
    unsigned viewFlag;
};

// In the order they are offered.
const GuideRow kGuides[] = {
    {33, true, 0, "55*", 0},
    {2, true, 0, "2 3 4 5 9 85 79 85 86*", 2},
    {4, true, 0, "2 3 4 5 9 85 80 81 79 85 86* 86", 2},
    {3, true, 0, "1 12 13* 86 86", 1},
    {6, true, 0, "2 3 4 7 8* 5 6 9", 2},
    {200, true, 0, "50 85 51 52* 85 86", 13},
    {10, true, 0, "2 3 4 5 9 85 86* 86", 0},
    {8, true, 0, "31 33 34 5* 86 86", 4},
    {201, true, 0, "2 3 4 5 9 85 86* 86", 2},
    {5, true, 0, "21 22 23 29 23 29 23 29 23 29 23 29 24 25 26 27 28 86 86 29 35 36* 30 86 86", 4},
    {202, true, 0, "2 3 4 5 9 85 11", 2},
    {7, true, 0, "40 41* 85 86", 9},
    {203, true, 0, "2 3 4 5 9 85 86 10* 87 86", 2},
    {9, true, 0, "1 14 15*", 1},
    {204, true, 0, "2 3 4* 5", 2},
    {205, true, 0, "21 5 37 38*", 4},
    {25, false, 230, "68 85*", 7},
    {23, true, 232, "39*", 4},
    {13, true, 242, "42*", 10},
    {11, true, 244, "43*", 11},
    {12, true, 243, "45* 46 47", 12},
    {14, true, 241, "53 54 56 5 9*", 14},
    {15, true, 240, "57* 58", 15},
    {29, true, 226, "70 71* 73 74 85 75 16", 23},
    {30, true, 225, "76* 77", 0},
    {16, true, 239, "59* 60", 16},
    {34, true, 221, "83* 16", 0},
    {36, true, 219, "1* 19 16", 1},
    {21, true, 234, "67* 69 16", 21},
    {17, true, 0, "61* 62", 17},
    {19, true, 0, "65*", 19},
    {35, true, 0, "45* 48 49", 12},
    {18, true, 237, "63* 64", 18},
    {20, true, 0, "66*", 20},
};

// The chance-card guide has no row in kGuides: createGuide builds it from these constants, and
// getViewFlag answers for it before searching the table.
constexpr unsigned kChanceCardViewFlag = 2;
constexpr GuideStepType kChanceCardStep = 82;
const char* const kChanceCardText = "SELECT CHANCE CARD";

// Early guides a player past (level + 1, experience) no longer needs, walked from the last row.
struct SkipRow {
    // Both bounds are compared with the shown level, which is m_level + 1, so levelBound 2 means a
    // stored level of 1. expBound counts only when the level equals levelBound; a higher level
    // matches whatever the experience.
    unsigned levelBound;
    unsigned expBound;
    GuideType guide;
};
// Keep the rows ascending, since the walk starts at the end and stops at the first match not yet
// over. With m_level 2 (level 3) and experience 8, the level 4 rows fail, {3, 19, 5} and {3, 13,
// 201} fail, and {3, 7, 10} matches, so guide 10 and those before it are ended.
const SkipRow kSkipRows[] = {{2, 1, 2},    {2, 7, 4},  {3, 1, 6},   {3, 7, 10},
                             {3, 13, 201}, {3, 19, 5}, {4, 1, 202}, {4, 7, 203}};
// Ending a guide also ends those listed before it, so the order here has to agree with the order
// of the guides in kSkipRows. Guides 9 and 204 stand after 203, the furthest guide kSkipRows can
// name, so skipping by level does not reach them.
const GuideType kJumpOutOrder[] = {2, 4, 3, 6, 200, 10, 8, 201, 5, 202, 7, 203, 9, 204};

// Guide 205's gate reads this entry of the player record's keyed value table.
constexpr int kBagGateKey = 6;
// Compared with the section only while the player is still in chapter 0; a later chapter passes
// whatever its section.
constexpr unsigned kBagGateSection = 10;
// Guide 5 wants these items, in the bag plus worn by this hero.
constexpr uint32_t kGuide5Hero = 13;
// Pairs of item id and the count needed; the gate of guide 5 wants every pair met.
const std::pair<uint32_t, uint32_t> kGuide5Items[] = {{101, 1}, {102, 2}, {106, 1}, {111, 1}};
constexpr uint32_t kGuide5ItemType = tw::Kro::KroPlayerItemTypeEquipment;

// Returns a pointer into the constant table, or null for a type without a row, which callers have
// to check.
const GuideRow* findRow(GuideType type) {
    for (const GuideRow& row : kGuides) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// The stored level counts from 0, one below the level shown to the player. Without a player it is
// 0, so the level gates stay shut.
uint32_t levelWord() {
    PlayerDatas* player = PlayerDatas::getInstance();
    return player ? player->m_level : 0;
}

// Adds the bag's count to one for each matching piece the hero wears. Two of item 102 are wanted,
// so one in the bag and one worn is enough. A missing bag, roster or hero adds nothing.
uint32_t countWithHero(uint32_t itemId) {
    uint32_t count = 0;
    if (BagItems* bag = BagItems::peekInstance()) count += bag->getItemCountById(itemId, kGuide5ItemType);
    if (Characters* roster = Characters::getInstance()) {
        if (CharacterItem* hero = roster->getHasCharacter(kGuide5Hero)) {
            for (const tw::Ref<ItemValue>& worn : hero->m_wornItems) {
                if (worn && worn->getItemId() == itemId) ++count;
            }
        }
    }
    return count;
}

// The step text of a row: "[voice]text", anything before the "[" dropped.
void splitVoice(const std::string& entry, std::string& text, std::string& voice) {
    // "[v1]Hello" has its brackets at 0 and 3, giving the voice "v1" and the text "Hello". If a
    // bracket is missing, or the first "]" comes before the first "[", the whole entry becomes the
    // text and the voice is emptied.
    const size_t open = entry.find('[');
    const size_t close = entry.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        text = entry;
        voice.clear();
        return;
    }
    voice = entry.substr(open + 1, close - open - 1);
    text = entry.substr(close + 1);
}

}  // namespace

unsigned NewhandGuideService::getViewFlag(GuideType type) {
    if (type == kGuideChanceCard) return kChanceCardViewFlag;
    const GuideRow* row = findRow(type);
    return row ? row->viewFlag : 0;
}

// Builds a non-modal guide of priority 0. A type other than the chance card comes back without
// steps, so the caller has to add them.
NewhandGuide* NewhandGuideService::createGuide(GuideType type) {
    NewhandGuide* guide = NewhandGuide::create(type, false, 0);
    // This is the fallback text: attachTexts runs later in load and overwrites it when the guide
    // text table has a row for this type.
    if (type == kGuideChanceCard) guide->addStep(kChanceCardStep)->m_text = kChanceCardText;
    return guide;
}

// Unlike gate, which is const and just answers, this may report guide kGuideBagGate as over, so
// use gate where a question must not change anything.
bool NewhandGuideService::check(GuideType type) {
    if (type == kGuideBagGate && keyedValue(kBagGateKey) == 0) {
        // The server says this player needs no bag guide: reported once, and the guide itself
        // is over too, or the gate would report it again every frame.
        reqOver(type);
        if (NewhandGuide* guide = getGuide(type)) guide->m_over = true;
        return false;
    }
    return gate(type, nullptr);
}

// Returns 0 both for a stored 0 and for a missing player or a key out of range, so callers cannot
// tell these apart.
uint32_t NewhandGuideService::keyedValue(int key) {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || key < 0 || key >= tw::Kro::KroPlayerInfo::kKeyedValueCount) return 0;
    return player->m_keyedValues[key];
}

// Tells whether a guide's conditions hold. On a refusal the reason goes to why if the caller
// passed one; on success why is left untouched, so its old content must not be read as a reason.
bool NewhandGuideService::gate(GuideType type, std::string* why) const {
    PlayerDatas* player = PlayerDatas::getInstance();
    // Returns false in every case, which lets a condition be written as "test || say(reason)".
    auto say = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    // One finished guide of the list is enough. For {9, 33, 2} with none over, the reason reads
    // "waits for guide 9 or 33 or 2 to finish"; the trailing space of the opening words is what
    // tells the first number from the later ones.
    auto after = [&](std::initializer_list<GuideType> any) {
        for (GuideType t : any) {
            if (isOverWithType(t)) return true;
        }
        std::string text = "waits for guide ";
        for (GuideType t : any) text += (text.back() == ' ' ? "" : " or ") + std::to_string(t);
        return say(text + " to finish");
    };
    // least is on the stored scale, one below the shown level: atLevel(4) with a stored 3 says
    // "needs team level 5, the team is level 4".
    auto atLevel = [&](uint32_t least) {
        if (levelWord() >= least) return true;
        return say("needs team level " + std::to_string(least + 1) + ", the team is level " +
                   std::to_string(levelWord() + 1));
    };
    auto noCurrent = [&] {
        return !m_current || say("waits while guide " + std::to_string(m_current->m_type) + " runs");
    };
    switch (type) {
        case 2:
            return after({33, 2});
        case 4:
            return after({2});
        case 3:
            return after({4});
        case 6:
            return after({3});
        case 200:
            return after({6});
        case 10:
            return after({200});
        case 8: {
            if (!after({10})) return false;
            BagItems* bag = BagItems::peekInstance();
            return (bag && bag->fliterItem([](ItemValue* item) {
                       return item && item->getItemMainType() == 0 && item->getItemSubType() == 0;
                   })) ||
                   say("needs an item of main type 0 and sub type 0 in the bag");
        }
        case 201:
            return after({8});
        case 5:
            // The guide is tested before the items so that the reason names the earlier obstacle;
            // in the loop the first item that falls short decides the reason.
            if (!after({201})) return false;
            for (const auto& want : kGuide5Items) {
                if (countWithHero(want.first) < want.second)
                    return say("needs " + std::to_string(want.second) + " of equipment " +
                               std::to_string(want.first) + " in the bag and on hero " +
                               std::to_string(kGuide5Hero));
            }
            return true;
        case 202:
            return after({5});
        case 7:
            return (player && player->m_bCompleteTask) || say("needs a mission done");
        case 203:
            // Two calls joined by && need both guides over, whereas one call with both in its list
            // would be content with either.
            return after({7}) && after({202});
        case 9:
            return after({203});
        case 204:
            return after({9, 33, 2});
        case kGuideBagGate:
            if (keyedValue(kBagGateKey) == 0)
                return say("the server's keyed value 6 is 0: no bag guide for this player");
            if (!player) return false;
            // Chapter 0 with section 9 is refused; chapter 0 with section 10, or chapter 1 with
            // section 0, goes on to the check for a running guide.
            if (player->m_progressChapter[0] == 0 && player->m_progressSection[0] < kBagGateSection)
                return say("needs the campaign past its " + std::to_string(kBagGateSection) + "th stage");
            return noCurrent();
        case 25:
            if (!(player && player->m_bNewMail)) return say("needs a new mail");
            return after({205}) && noCurrent() && atLevel(4);
        case 23: {
            Characters* roster = Characters::getInstance();
            // The empty check has to come before front(), which is undefined on an empty
            // container.
            if (!roster || roster->getEntries().empty() || !roster->getEntries().front()->isCanSummon())
                return say("needs the first hero of the roster to be one that can be summoned");
            return true;
        }
        case 13:
            return after({12});
        // Guide 11 starts a chain in which each guide waits for the one before: 11, 12, 13, 14,
        // 15, 29, 16, 19, 20, 17, 18, 21. Changing one link holds back those behind it.
        case 11:
            return (player && player->m_bCompleteDayTask) || say("needs a daily mission done");
        case 12:
            return after({11});
        case 14:
            return after({13});
        case 15:
            return after({14});
        case 29:
            return after({15});
        case 16:
            return after({29});
        case 34:
            return atLevel(8) && after({204});
        case 36:
            return atLevel(12);
        case 21:
            return after({18});
        case 17:
            return after({20});
        case 19:
            return after({16});
        case 35:
            if (!atLevel(10)) return false;
            if (!(player && player->m_bFriendSearchListed))
                return say("needs a friend search that lists players");
            return noCurrent();
        case 18:
            return after({17});
        case 20:
            return after({19});
        default:
            // 33, 30, the chance-card guide and the story guides have no prerequisite.
            return true;
    }
}

// Rebuilds both guide lists from scratch. Guides must exist before texts are attached and before
// finished ones are marked, because both steps work on the lists filled here.
void NewhandGuideService::load() {
    m_current = nullptr;
    m_guides.clear();
    m_asyncGuides.clear();
    for (const GuideRow& row : kGuides) {
        NewhandGuide* guide = NewhandGuide::create(row.type, row.modal, row.priority);
        std::istringstream steps(row.steps);
        std::string word;
        while (steps >> word) {
            const bool save = word.back() == '*';
            // atoi stops at the first character that is not a digit, so "10*" gives step type 10
            // while the star has already set save.
            guide->addStep(std::atoi(word.c_str()), save);
        }
        m_guides.pushBack(guide);
    }
    m_asyncGuides.pushBack(createGuide(kGuideChanceCard));
    attachTexts();
    checkOverFightGuide();
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player) return;
    // Walks a copy of the finished list, so a change to the player's own list would not disturb
    // the loop. Types without a guide here are passed over.
    for (uint8_t type : std::vector<uint8_t>(player->m_finishedGuides)) {
        if (NewhandGuide* guide = getGuide(type)) guide->m_over = true;
    }
}

// Joins table texts to steps by position. A guide without a table row keeps the texts it has.
void NewhandGuideService::attachTexts() {
    auto walk = [](NewhandGuide* guide, bool splitVoices) {
        const NewhandGuideData* row = NewhandGuideData::getData(static_cast<unsigned>(guide->m_type));
        if (!row) return;
        size_t passThrough = 0;
        for (size_t i = 0; i < guide->m_steps.size(); ++i) {
            GuideStep* step = guide->m_steps.at(i);
            if (step->isPassThrough()) {
                ++passThrough;
                continue;
            }
            // Pass-through steps use up no text: with the second of three steps passing through,
            // the third has i = 2 and passThrough = 1 and takes entry 1. Entries past the end of
            // the row count as empty.
            const size_t at = i - passThrough;
            const std::string entry = at < row->m_steps.size() ? row->m_steps[at] : std::string();
            step->m_voice.clear();
            if (splitVoices)
                splitVoice(entry, step->m_text, step->m_voice);
            else
                step->m_text = entry;
        }
    };
    // The two lists differ in one point: texts of m_guides are split into voice and text, while
    // those of m_asyncGuides are kept whole, brackets included.
    for (NewhandGuide* guide : m_guides) walk(guide, true);
    for (NewhandGuide* guide : m_asyncGuides) walk(guide, false);
}

void NewhandGuideService::checkOverFightGuide() {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player) return;
    // Widened to 64 bits before adding 1, so the highest 32-bit level cannot wrap round to 0.
    const uint64_t level = static_cast<uint64_t>(player->m_level) + 1;
    const uint32_t exp = player->m_exp;
    // The decrement inside the test lets an unsigned index run from the last row down to 0 without
    // wrapping.
    for (size_t i = sizeof(kSkipRows) / sizeof(kSkipRows[0]); i-- > 0;) {
        const SkipRow& row = kSkipRows[i];
        const bool matches = level > row.levelBound || (level == row.levelBound && exp >= row.expBound);
        // A matching row whose guide is already over does not end the search; the rows below may
        // still name one that is open.
        if (!matches || isOverWithType(row.guide)) continue;
        jumpOutGuide(row.guide);
        return;
    }
}

void NewhandGuideService::jumpOutGuide(GuideType type) {
    const GuideType* end = kJumpOutOrder + sizeof(kJumpOutOrder) / sizeof(kJumpOutOrder[0]);
    const GuideType* last = std::find(kJumpOutOrder, end, type);
    if (last == end) return;
    // The named guide itself is included. Guides already over are left out so that they are not
    // reported again.
    for (const GuideType* t = kJumpOutOrder; t <= last; ++t) {
        if (!isOverWithType(*t)) reqOver(*t);
    }
}
