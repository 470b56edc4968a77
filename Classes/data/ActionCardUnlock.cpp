/*
 * Keeps the table of cards and the stages that unlock them, and compares it with campaign
 * progress. The overloads without a progress argument fetch it through s_source and pass it on.
 */
#include "Classes/data/ActionCardUnlock.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<ActionCardUnlock> s_datas;
ActionCardUnlock::ProgressSource s_source = nullptr;
}  // namespace

void ActionCardUnlock::setProgressSource(ProgressSource source) { s_source = source; }

bool ActionCardUnlock::load(const std::string& name) {
    return loadList(name, s_datas, 12, [](TableReader& r, ActionCardUnlock& d) {
        d.m_chapter = r.u32();
        d.m_section = r.u32();
        d.m_cardId = r.u32();
    });
}

const DataList<ActionCardUnlock>& ActionCardUnlock::getDatas() { return s_datas; }

void ActionCardUnlock::getUnLockIds(std::vector<unsigned>& out) {
    CampaignProgress p;
    if (!s_source || !s_source(p)) {
        out.clear();
        return;
    }
    getUnLockIds(out, p);
}

void ActionCardUnlock::getUnLockIds(std::vector<unsigned>& out, const CampaignProgress& p) {
    out.clear();
    // At progress chapter 3, section 5, the rows 2/18 and 3/5 count, while 3/6 does not.
    for (const tw::Ref<ActionCardUnlock>& d : s_datas)
        if (d->m_chapter < p.chapter || (d->m_chapter == p.chapter && d->m_section <= p.section))
            out.push_back(d->m_cardId);
}

bool ActionCardUnlock::isUnLockCard(unsigned chapter, unsigned section, unsigned& card) {
    CampaignProgress p;
    // Blank progress has no stars, so the answer is false, yet card is still filled from a
    // matching row.
    if (!s_source || !s_source(p)) p = CampaignProgress();
    return isUnLockCard(chapter, section, card, p);
}

bool ActionCardUnlock::isUnLockCard(unsigned chapter, unsigned section, unsigned& card,
                                    const CampaignProgress& p) {
    ActionCardUnlock* d = findFirstRecord(
        s_datas, [&](const ActionCardUnlock& u) { return u.m_chapter == chapter && u.m_section == section; });
    if (!d) return false;
    // Set before the star checks, so the caller gets the card even when the result is false.
    card = d->m_cardId;
    // the row's stage comes from a table: outside the star table there is no star byte to consult
    if (!p.stars || chapter >= kChapters || section >= kSections) return false;
    // Chapter 2, section 4 reads byte 2 × 19 + 4 = 42.
    return p.stars[chapter * kSections + section] == 0;
}
