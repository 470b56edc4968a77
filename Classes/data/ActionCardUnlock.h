// Action cards unlocked by clearing normal stages ("dat/destiny_card_unlock.dat").
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"

class ActionCardUnlock : public DataRecordBase {
  public:
    // The star table's bounds: 16 chapters of 19 stages per kind of instance.
    static const unsigned kChapters = 16;
    static const unsigned kSections = 19;

    // The normal campaign's progress of the logged-in player.
    struct CampaignProgress {
        unsigned chapter = 0;
        unsigned section = 0;
        const unsigned char* stars = nullptr;  // kChapters × kSections bytes, index chapter × 19 + section
    };
    // Fills the progress from the player cache; false when there is none. Bound by the network
    // handler, which owns the cache.
    using ProgressSource = bool (*)(CampaignProgress& out);
    static void setProgressSource(ProgressSource source);

    unsigned m_chapter = 0;
    unsigned m_section = 0;  // position in the chapter's normal list
    unsigned m_cardId = 0;

    static bool load(const std::string& name);
    static const DataList<ActionCardUnlock>& getDatas();
    // The cards already unlocked: rows up to the player's progress, in file order.
    static void getUnLockIds(std::vector<unsigned>& out);
    static void getUnLockIds(std::vector<unsigned>& out, const CampaignProgress& progress);
    // The first row of this stage: card := its card, true when the stage was never cleared before.
    static bool isUnLockCard(unsigned chapter, unsigned section, unsigned& card);
    static bool isUnLockCard(unsigned chapter, unsigned section, unsigned& card,
                             const CampaignProgress& progress);
};
