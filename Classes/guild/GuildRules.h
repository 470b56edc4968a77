// What the guild screens decide from their records alone: which buttons a post offers, the marks
// of a listed guild, the founding name's checks, the countdowns kept in the records, the tribute
// hall's counts, the hire-task preview and picker order, the auction's price steps and the
// adventure map's markers. No engine types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "framework/core/Ref.h"

namespace GuildRules {

// Posts of the own guild record and of a member record.
enum Post : int { PostPresident = 1, PostVicePresident = 2, PostMember = 4 };

// The headquarters' management buttons for the player's post.
struct HeadquartersButtons {
    bool requests = false;  // "Button_cancel"
    bool settings = false;  // "Button_set"
    bool leave = false;     // "Button_leave"
};
HeadquartersButtons headquartersButtons(int ownPost);

// The manage buttons of a member row: the manage button in the member list, and what the option
// popup over a member offers.
struct MemberButtons {
    bool manage = false;   // "Button_70" of the row
    bool appoint = false;  // "Button_fushezhang"
    bool demote = false;   // "Button_jiangji"
    bool kick = false;     // "Button_quantui"
};
// `self` is the player's own row.
MemberButtons memberButtons(int ownPost, int memberPost, bool self);
// What the option popup over a member offers, by the member's post alone.
MemberButtons optionButtons(int memberPost);

// What a row of the guild list shows beside the guild.
enum class RowMark { None, Applied, Joined, JoinButton };
RowMark rowMark(uint8_t joinState, uint16_t members, uint16_t memberLimit);

// The position of the guild with this id in the list, or -1. A join answer marks its guild by id:
// the list may have been replaced since the button was pressed.
int indexOfGuild(const std::vector<tw::Ref<tw::Kro::KroGuildInfo>>& guilds, uint32_t guildId);

// The founding name's checks, in their order; the first failing one decides.
enum class NameCheck { Empty, HasSpace, Sensitive, Ok };
NameCheck checkGuildName(const std::string& name, const std::function<bool(const std::string&)>& isSensitive);

// A server countdown counted down in place: left = left + last - now, last = now. True once, on the
// call that takes a running countdown (above 0) to 0 or below; a countdown at or below 0 is left alone.
bool countDown(int64_t& left, int64_t& last, int64_t now);

// The settings' join level steps: one down from 1 wraps to the top team level, one up from the top
// wraps to 1; switching the join rule keeps the level within 1 and the top level (1 without levels).
int joinLevelDown(int level, int topLevel);
int joinLevelUp(int level, int topLevel);
int clampJoinLevel(int level, int topLevel);
// The notice's characters left of its 70 (below 0 for a longer notice).
constexpr int kNoticeLength = 70;

// "(left/allowed)" of the tribute hall, and whether a tribute can still be paid.
std::string tributeCountText(uint8_t paid, uint8_t allowed);
bool tributeLeft(uint8_t paid, uint8_t allowed);

// Hire tasks. The record carries the unlock figure and the base duration as one 64-bit field.
uint32_t taskBaseMinutes(const tw::Kro::KroGuildTask& task);
uint32_t taskUnlockFigure(const tw::Kro::KroGuildTask& task);
// "community/level-%c.png" for the levels 0 to 4 (d, c, b, a, s), "" for any other level.
std::string taskLevelPicture(uint32_t level);
// Progress of a running task in percent: (total - left) * 100 / total; 0 for an empty total.
float taskProgress(int64_t total, int64_t left);

struct TaskPreview {
    int minutes = 0;
    int chance = 0;          // 1/10000
    std::string chanceText;  // "%d%%"
};
// The picker's duration and chance for the chosen heroes (in selection order).
TaskPreview taskPreview(const tw::Kro::KroGuildTask& task, const std::vector<uint32_t>& chosen,
                        const std::vector<uint32_t>& recommended);

// What the picker knows of a hero: whether the roster owns it, and the figures the kinds test.
struct PickerHero {
    bool owned = false;
    uint32_t job = 0;
    int star = 0;
    uint32_t level = 0;  // the figure recommendation kind 4 tests
    uint32_t type = 0;   // the hero definition's type value
};
using HeroLookup = std::function<PickerHero(uint32_t heroId)>;
// a before b in the picker (the roster's own order): 1 when a goes first.
using HeroCompare = std::function<int(uint32_t a, uint32_t b)>;
struct PickerOrder {
    std::vector<uint32_t> recommended;
    std::vector<uint32_t> order;  // recommended first, then the others sorted
};
PickerOrder pickerOrder(const tw::Kro::KroGuildTask& task, const std::vector<uint32_t>& heroes,
                        const HeroLookup& lookup, const HeroCompare& compare);

// Auction bids move in steps of 10 between the item's current price and the DKP balance.
constexpr uint32_t kBidStep = 10;
uint32_t bidDown(uint32_t edited, uint32_t currentPrice);
uint32_t bidUp(uint32_t edited, uint32_t balance);

// What a new adventure notification does to the map's pages: the chapter to select, the page
// built at once, and the page the loading tick builds next (-1 none; it counts down to 0).
struct ChapterPlan {
    int select = 0;
    int buildNow = -1;
    int nextToBuild = -1;
};
ChapterPlan chapterPlan(int chapters, int known, int selected);
// The adventure's closing countdown as "hh:mm:ss".
std::string adventureTimeText(int64_t ms);

// Where the auction item with this key stands in a new answer: its parcel and entry, or -1 for both
// when it is gone. A refreshed parcel list finds the selected item again by its key.
struct AuctionPlace {
    int parcel = -1;
    int entry = -1;
};
AuctionPlace findAuctionItem(const std::vector<tw::Ref<tw::Kro::KroAuctionInfo>>& parcels, uint32_t key);

// The adventure map has one arrow and one fight animation for each of its first chapters.
constexpr int kChapterMarkers = 16;
bool chapterHasMarker(int chapterIndex);

}  // namespace GuildRules
