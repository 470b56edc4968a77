// What the mailbox decides from a mail alone: whether it looks read, whether it has rewards, which
// amounts its detail lists, and the rewards a collect hands out. No engine types.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroMailInfo.h"
#include "Classes/protocol/KroPlayerItem.h"

namespace MailRules {

// Read: state 3, or state 1 for the kinds 0, 1 and 2.
bool looksRead(uint16_t state, uint16_t kind);
// At least one attachment, or an amount of gold, diamonds or energy.
bool hasRewards(const tw::Kro::KroMailDetail& detail);
// Only a mail in state 0 offers its collect button.
bool canCollect(const tw::Kro::KroMailDetail& detail);
// The amounts the detail shows, in its order: gold, diamonds, energy (those not 0).
std::vector<tw::Kro::KroMailAttachment> amountEntries(const tw::Kro::KroMailDetail& detail);
// What a collect hands out: the attachments, then gold, energy and diamonds (those not 0). A new
// list: the detail cached on the mail stays as the server sent it.
std::vector<tw::Kro::KroMailAttachment> collectedRewards(const tw::Kro::KroMailDetail& detail);

}  // namespace MailRules
