/*
 * Holds the state of the logged-in player, resets it and answers questions about heroes, field
 * slots, currencies and items. The constructor and later resets share Clear(). Heroes and items
 * are found by a linear search on their id, items within one list per kind, and a field slot
 * holding 0 counts as empty.
 */
#include "Classes/protocol/KroPlayerInfo.h"

#include <cstring>

#include "Classes/data/Formation.h"
#include "framework/core/Log.h"

namespace tw {
namespace Kro {

KroPlayerInfo::KroPlayerInfo() { Clear(); }

void KroPlayerInfo::Clear() {
    tw::Log("KroPlayerInfo::Clear ()");
    playerId = 0;
    name.Clear();
    level = exp = expMax = guildId = 0;
    gold = 0;
    diamond = 0;
    std::memset(coins, 0, sizeof coins);
    vipLevel = vipExp = energy = energyMax = headId = reserved1 = 0;
    std::memset(progressChapter, 0, sizeof progressChapter);
    std::memset(progressSection, 0, sizeof progressSection);
    std::memset(sectionStars, 0, sizeof sectionStars);
    std::memset(sectionCounts, 0, sizeof sectionCounts);
    for (int t = 0; t < kInstanceTypeCount; ++t) {
        // memset writes the value into every byte, so this gives 10 or 3 tries per entry only
        // while the elements are one byte wide; with two-byte elements 10 would become 0x0A0A,
        // which is 2570.
        std::memset(sectionTries[t], t == InstanceNormal ? 10 : 3, sizeof sectionTries[t]);
    }
    std::memset(fieldAttributeLevels, 0, sizeof fieldAttributeLevels);
    std::memset(fieldSlots, 0, sizeof fieldSlots);
    fieldValue = 0;
    std::memset(keyedValues, 0, sizeof keyedValues);
    recruitCountdownMs = 0;
    goldBuyTotal = goldBuyLeft = 0;
    goldBuyValueA = goldBuyValueB = 0;
    energyBuyTotal = energyBuyLeft = 0;
    energyBuyValueA = energyBuyValueB = 0;
    skillPointBuyPrice = skillPointBuyValue = 0;
    finishedGuides.clear();
    characters.clear();
    for (auto& list : items) list.clear();
    mails.clear();
    rollNotices.clear();
    guildTaskCharacters.clear();
    itemListVersion = charListVersion = reserved2 = mailListVersion = 0;
    gameLoginValue = 0;
    // chapterBoxes, fieldFormationId, skillPoints, skillPointSeconds, chatFreeCount, countdownBaseMs,
    // the flags and the auto-fight / seat words stay: the next player record overwrites them.
}

// Returns the stored hero, not a copy, so changes made through it show in the list; null when no
// hero has the id.
tw::Ref<KroPlayerCharacter> KroPlayerInfo::GetCharacter(uint32_t characterId) const {
    for (const auto& c : characters) {
        if (c->characterId == characterId) return c;
    }
    return nullptr;
}

// Expects a real hero id: empty slots hold 0, so 0 would match the first of them.
bool KroPlayerInfo::isInRelationShip(uint32_t characterId) const {
    for (uint32_t slot : fieldSlots) {
        if (slot == characterId) return true;
    }
    return false;
}

bool KroPlayerInfo::isFullMagnetic() const {
    const Formation* row = Formation::getData(fieldFormationId);
    // A formation id without a table row counts as not full.
    return row != nullptr && areFieldSlotsFilled(row->m_slotCount);
}

bool KroPlayerInfo::areFieldSlotsFilled(uint32_t slotCount) const {
    // Capped at the array size, so a larger slot count from the table cannot run past fieldSlots.
    // A count of 0 answers true, as there is nothing to check.
    uint32_t n = slotCount < static_cast<uint32_t>(kFieldSlotCount) ? slotCount : kFieldSlotCount;
    for (uint32_t i = 0; i < n; ++i) {
        if (fieldSlots[i] == 0) return false;
    }
    return true;
}

int32_t KroPlayerInfo::getCoin(KroCurrency currency) const {
    // Past the table (or negative) answers 0 instead of reading beside it.
    if (currency == KroCurrencyGold) return static_cast<int32_t>(static_cast<uint32_t>(gold));
    if (currency == KroCurrencyDiamond) return static_cast<int32_t>(diamond);
    // The coin table starts at currency 2: 2 reads coins[0], and 2 + kCoinCount is the first value
    // past the end.
    if (currency >= 2 && currency < 2 + kCoinCount) return static_cast<int32_t>(coins[currency - 2]);
    return 0;
}

// Sets an absolute count, not a difference: with 5 stored, passing 3 leaves 3, and passing 0
// removes the entry. param is used only when a new entry is created; an existing one keeps its
// own.
void KroPlayerInfo::SetItemCount(KroPlayerItemType kind, uint32_t id, uint32_t count, uint32_t param) {
    if (kind >= static_cast<uint32_t>(kKroItemListCount)) return;
    std::vector<tw::Ref<KroPlayerItem>>& list = items[kind];
    if (count != 0) {
        tw::Log("SetItemCount size = %d", static_cast<int>(list.size()));
        for (auto& item : list) {
            if (item->id == id) {
                item->count = count;
                return;
            }
        }
        list.push_back(tw::Ref<KroPlayerItem>(new KroPlayerItem(kind, id, count, param)));
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->id == id) {
            // erase invalidates the iterator, so the loop must end here. One removal is enough,
            // since an entry is added above only when its id is not in the list yet.
            list.erase(it);
            return;
        }
    }
}

// An absent id and an unknown kind both answer 0, which fits SetItemCount dropping entries at 0.
uint32_t KroPlayerInfo::GetItemCount(KroPlayerItemType kind, uint32_t id) const {
    if (kind >= static_cast<uint32_t>(kKroItemListCount)) return 0;
    for (const auto& item : items[kind]) {
        if (item->id == id) return item->count;
    }
    return 0;
}

}  // namespace Kro
}  // namespace tw
