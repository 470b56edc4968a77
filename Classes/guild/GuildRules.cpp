/*
 * Pure decision functions for the guild screens: they take records and plain values, return
 * results, and keep no state between calls. Most of them stand alone. The exceptions are
 * memberButtons, which narrows optionButtons by the player's own post, taskPreview, which builds
 * on taskBaseMinutes, and pickerOrder, whose recommended list has the form taskPreview expects.
 * countDown is the one that writes to its arguments, so its caller owns the running time.
 */
#include "Classes/guild/GuildRules.h"

#include <algorithm>
#include <cstdio>

namespace GuildRules {

namespace {

// These values are compared with the task's param2, so the numbers must not be rearranged.
enum RecommendKind : uint8_t {
    RecommendListed = 1,
    RecommendJob = 2,
    RecommendStar = 3,
    RecommendLevel = 4,
    RecommendType = 5,
};

// The listed kind searches all the task's values and ignores ownership. The other kinds need an
// owned hero and look at the first value alone; star is a minimum, while job, level and type must
// match exactly. With a first value of 4, a 5-star hero passes the star test, but a level 5 hero
// fails the level test.
bool recommends(const tw::Kro::KroGuildTask& task, uint32_t heroId, const PickerHero& hero) {
    const std::vector<uint32_t>& values = task.bonusHeroIds;
    if (task.param2 == RecommendListed)
        return std::find(values.begin(), values.end(), heroId) != values.end();
    if (!hero.owned || values.empty()) return false;
    const uint32_t first = values.front();
    switch (task.param2) {
        case RecommendJob:
            return hero.job == first;
        case RecommendStar:
            return hero.star >= static_cast<int64_t>(first);
        case RecommendLevel:
            return hero.level == first;
        case RecommendType:
            return hero.type == first;
        default:
            return false;
    }
}

}  // namespace

// The president cannot leave, a vice president gets all three buttons, and every other post gets
// only the leave button.
HeadquartersButtons headquartersButtons(int ownPost) {
    if (ownPost == PostPresident) return {true, true, false};
    if (ownPost == PostVicePresident) return {true, true, true};
    return {false, false, true};
}

MemberButtons memberButtons(int ownPost, int memberPost, bool self) {
    MemberButtons b;
    if (self) return b;
    // A vice president may manage anyone but the president, which includes another vice president.
    // Without this right the other three flags stay false as well.
    b.manage = ownPost == PostPresident || (ownPost == PostVicePresident && memberPost != PostPresident);
    if (!b.manage) return b;
    const MemberButtons options = optionButtons(memberPost);
    b.appoint = options.appoint;
    b.demote = options.demote;
    b.kick = options.kick;
    return b;
}

MemberButtons optionButtons(int memberPost) {
    MemberButtons b;
    // Kick does not depend on the member's post here; whether the player may act at all is decided
    // in memberButtons.
    b.kick = true;
    b.appoint = memberPost == PostMember;
    b.demote = memberPost == PostVicePresident;
    return b;
}

// The player's own state comes before the room in the guild: an applied guild with 30 of 30
// members is still marked Applied, while an unrelated full one gets no mark.
RowMark rowMark(uint8_t joinState, uint16_t members, uint16_t memberLimit) {
    if (joinState == 2) return RowMark::Joined;
    if (joinState == 1) return RowMark::Applied;
    return members < memberLimit ? RowMark::JoinButton : RowMark::None;
}

int indexOfGuild(const std::vector<tw::Ref<tw::Kro::KroGuildInfo>>& guilds, uint32_t guildId) {
    for (size_t i = 0; i < guilds.size(); ++i)
        if (guilds[i] && guilds[i]->guildId == guildId) return static_cast<int>(i);
    return -1;
}

NameCheck checkGuildName(const std::string& name,
                         const std::function<bool(const std::string&)>& isSensitive) {
    if (name.empty()) return NameCheck::Empty;
    if (name.find(' ') != std::string::npos) return NameCheck::HasSpace;
    // The word check is optional: an empty function skips it.
    if (isSensitive && isSensitive(name)) return NameCheck::Sensitive;
    return NameCheck::Ok;
}

// All three values share one unit. With left 5000 and last 1000, now 4000 gives left 2000 and
// false; now 7000 then gives left -1000 and true. Further calls return false and leave last
// untouched too.
bool countDown(int64_t& left, int64_t& last, int64_t now) {
    if (left <= 0) return false;
    left = left + last - now;
    last = now;
    return left <= 0;
}

int joinLevelDown(int level, int topLevel) { return level <= 1 ? std::max(topLevel, 1) : level - 1; }

int joinLevelUp(int level, int topLevel) { return level >= topLevel ? 1 : level + 1; }

// A top level of 0 counts as 1, so the range is never empty. With a top of 80, level 0 becomes 1
// and level 90 becomes 80.
int clampJoinLevel(int level, int topLevel) { return std::min(std::max(level, 1), std::max(topLevel, 1)); }

std::string tributeCountText(uint8_t paid, uint8_t allowed) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d/%d)", static_cast<int>(allowed) - static_cast<int>(paid),
                  static_cast<int>(allowed));
    return text;
}

bool tributeLeft(uint8_t paid, uint8_t allowed) { return paid < allowed; }

// The low 32 bits hold the minutes and the high 32 bits the unlock figure: 0x0000000500000078
// gives 120 minutes and figure 5.
uint32_t taskBaseMinutes(const tw::Kro::KroGuildTask& task) { return static_cast<uint32_t>(task.duration); }

uint32_t taskUnlockFigure(const tw::Kro::KroGuildTask& task) {
    return static_cast<uint32_t>(task.duration >> 32);
}

std::string taskLevelPicture(uint32_t level) {
    static const char kLetters[] = "dcbas";
    // The limit keeps the index within the five letters; index 5 would be the string's terminator.
    if (level > 4) return "";
    return std::string("community/level-") + kLetters[level] + ".png";
}

float taskProgress(int64_t total, int64_t left) {
    if (total <= 0) return 0;
    // A total of 200 with 50 left gives 75. The result is not clamped: left above total gives a
    // negative figure, left below 0 more than 100.
    return static_cast<float>(static_cast<double>(total - left) * 100.0 / static_cast<double>(total));
}

// Fewer heroes than heroCountB lengthen the task. With base 60, heroCountA 1 and heroCountB 3, one
// hero gives 3 * 60 * 12 / 10 = 216 minutes, two give 3 * 60 * 11 / 20 = 99, and three give the
// base of 60. Each recommended hero among the chosen then cuts timeCutPerHero minutes and adds
// chancePerHero.
TaskPreview taskPreview(const tw::Kro::KroGuildTask& task, const std::vector<uint32_t>& chosen,
                        const std::vector<uint32_t>& recommended) {
    const int64_t maxHeroes = task.heroCountB;
    // An empty or short choice is previewed as if heroCountA heroes had been picked.
    const int64_t n = std::max<int64_t>(static_cast<int64_t>(chosen.size()), task.heroCountA);
    int64_t matches = 0;
    for (uint32_t c : chosen) matches += std::count(recommended.begin(), recommended.end(), c);
    const int64_t base = taskBaseMinutes(task);
    int64_t minutes = base;
    if (maxHeroes > n) {
        const int64_t d = n <= 1 ? 10 : 10 * n;
        minutes = maxHeroes * base * (10 - n + maxHeroes) / d;
    }
    minutes -= matches * static_cast<int64_t>(task.timeCutPerHero);
    if (minutes < 1) minutes = 0;
    TaskPreview p;
    p.minutes = static_cast<int>(minutes);
    const int64_t chance =
        static_cast<int64_t>(task.baseChance) + matches * static_cast<int64_t>(task.chancePerHero);
    p.chance = static_cast<int>(std::min<int64_t>(chance, INT32_MAX));
    char text[16];
    // Whole percent, rounded down: 7550 shows 75%. From 10000 on the text stays at 100%, though
    // the chance figure itself goes on rising.
    std::snprintf(text, sizeof text, "%d%%", chance > 9999 ? 100 : static_cast<int>(chance / 100));
    p.chanceText = text;
    return p;
}

// Splits the heroes into recommended ones, kept in the order given, and the rest, sorted by
// compare. Without compare the rest keep their order too; without lookup every hero counts as not
// owned.
PickerOrder pickerOrder(const tw::Kro::KroGuildTask& task, const std::vector<uint32_t>& heroes,
                        const HeroLookup& lookup, const HeroCompare& compare) {
    PickerOrder out;
    std::vector<uint32_t> others;
    for (uint32_t id : heroes) {
        const PickerHero hero = lookup ? lookup(id) : PickerHero{};
        const bool knownKind = task.param2 >= RecommendListed && task.param2 <= RecommendType;
        // For an unknown kind only owned heroes are offered. For a known kind heroes not owned
        // stay in the list, as the listed kind can recommend them.
        if (!knownKind && !hero.owned) continue;
        if (recommends(task, id, hero))
            out.recommended.push_back(id);
        else
            others.push_back(id);
    }
    // Insertion sort: equal heroes keep the list's order.
    for (size_t i = 1; compare && i < others.size(); ++i)
        for (size_t j = i; j > 0 && compare(others[j], others[j - 1]) == 1; --j)
            std::swap(others[j], others[j - 1]);
    out.order = out.recommended;
    out.order.insert(out.order.end(), others.begin(), others.end());
    return out;
}

// A step that would pass the price is dropped whole, not shortened: with price 20, a bid of 35
// goes to 25 and then stays there.
uint32_t bidDown(uint32_t edited, uint32_t currentPrice) {
    // Signed: a price below one step never wraps round to a huge bid.
    const int64_t lowered = static_cast<int64_t>(edited) - kBidStep;
    return lowered >= static_cast<int64_t>(currentPrice) ? static_cast<uint32_t>(lowered) : edited;
}

uint32_t bidUp(uint32_t edited, uint32_t balance) {
    // Added in 64 bits so that a bid near the 32-bit limit cannot wrap to a small number. With
    // balance 100, a bid of 95 stays 95.
    const uint64_t raised = static_cast<uint64_t>(edited) + kBidStep;
    return raised <= balance ? static_cast<uint32_t>(raised) : edited;
}

// New chapters select the newest one: 5 chapters with 3 known give select 4, buildNow 4 and
// nextToBuild 3. An unchanged count keeps the selection and rebuilds that page only. A first
// single chapter leaves nextToBuild at -1.
ChapterPlan chapterPlan(int chapters, int known, int selected) {
    ChapterPlan plan;
    plan.select = known < chapters ? chapters - 1 : selected;
    if (chapters != known) {
        plan.buildNow = chapters - 1;
        plan.nextToBuild = chapters - 2;
    } else {
        plan.buildNow = selected;
    }
    return plan;
}

std::string adventureTimeText(int64_t ms) {
    const unsigned long long left = ms > 0 ? static_cast<unsigned long long>(ms) : 0;
    char text[32];
    // Hours do not wrap at a day: 90061000 ms gives 25:01:01. Parts of a second are dropped, and a
    // negative time shows as zero.
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", left / 3600000, left / 60000 % 60,
                  left / 1000 % 60);
    return text;
}

AuctionPlace findAuctionItem(const std::vector<tw::Ref<tw::Kro::KroAuctionInfo>>& parcels, uint32_t key) {
    for (size_t p = 0; p < parcels.size(); ++p) {
        // Empty parcels are skipped but still counted, so the returned index fits the caller's
        // list.
        if (!parcels[p]) continue;
        const std::vector<tw::Kro::KroAuctionItem>& items = parcels[p]->items;
        for (size_t e = 0; e < items.size(); ++e)
            if (items[e].lotId == key) return {static_cast<int>(p), static_cast<int>(e)};
    }
    return {};
}

bool chapterHasMarker(int chapterIndex) { return chapterIndex >= 0 && chapterIndex < kChapterMarkers; }

}  // namespace GuildRules
