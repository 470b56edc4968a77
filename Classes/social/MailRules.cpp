/*
 * Answers the mailbox's questions from a mail's field values alone; nothing is stored between
 * calls and the detail passed in is not changed.
 */
#include "Classes/social/MailRules.h"

namespace {

using tw::Kro::KroMailAttachment;

// Amounts of 0 make no entry; the middle field stays 0 for an amount.
void addAmount(std::vector<KroMailAttachment>& out, tw::Kro::KroPlayerItemType kind, uint32_t amount) {
    if (amount != 0) out.push_back({kind, 0, amount});
}

}  // namespace

bool MailRules::looksRead(uint16_t state, uint16_t kind) { return state == 3 || (state == 1 && kind <= 2); }

bool MailRules::hasRewards(const tw::Kro::KroMailDetail& d) {
    return !d.attachments.empty() || d.amount1 != 0 || d.amount2 != 0 || d.amount3 != 0;
}

bool MailRules::canCollect(const tw::Kro::KroMailDetail& d) { return d.state == 0; }

std::vector<KroMailAttachment> MailRules::amountEntries(const tw::Kro::KroMailDetail& d) {
    std::vector<KroMailAttachment> out;
    addAmount(out, tw::Kro::KroPlayerItemTypeGold, d.amount1);
    addAmount(out, tw::Kro::KroPlayerItemTypeDiamond, d.amount2);
    addAmount(out, tw::Kro::KroPlayerItemTypeEnergy, d.amount3);
    return out;
}

// Works on a copy of the attachments. One attachment with amounts 100, 20 and 5 gives the
// attachment, gold 100, energy 5, diamonds 20, whereas amountEntries() puts diamonds before
// energy.
std::vector<KroMailAttachment> MailRules::collectedRewards(const tw::Kro::KroMailDetail& d) {
    std::vector<KroMailAttachment> out = d.attachments;
    addAmount(out, tw::Kro::KroPlayerItemTypeGold, d.amount1);
    addAmount(out, tw::Kro::KroPlayerItemTypeEnergy, d.amount3);
    addAmount(out, tw::Kro::KroPlayerItemTypeDiamond, d.amount2);
    return out;
}
