/*
 * Checks the mail rules on plain mail details, with no screen or handler involved. One table
 * covers which state and kind give a mail the read look; the other runs the same detail through
 * the reward test, the amounts to display and the list a collect hands out. Lists are compared by
 * their kinds in order, because display and collection order the amounts differently.
 */
#include "Classes/social/MailRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tw::Kro::KroMailAttachment;

// The three amounts come back from the rules as entries of kind 5 for gold, 6 for diamonds and 7
// for energy; an amount of 0 gives no entry.
tw::Ref<tw::Kro::KroMailDetail> detail(uint32_t gold, uint32_t diamonds, uint32_t energy,
                                       std::vector<KroMailAttachment> items = {}) {
    tw::Ref<tw::Kro::KroMailDetail> d(new tw::Kro::KroMailDetail());
    d->amount1 = gold;
    d->amount2 = diamonds;
    d->amount3 = energy;
    d->attachments = std::move(items);
    return d;
}

std::vector<uint32_t> kinds(const std::vector<KroMailAttachment>& list) {
    std::vector<uint32_t> out;
    for (const KroMailAttachment& a : list) out.push_back(a.kind);
    return out;
}

TEST(MailRules, TheReadLookByStateAndKind) {
    // State 3 looks read with both kinds tried, while state 1 depends on the kind: 2 looks read
    // and 3 does not.
    const struct {
        uint16_t state, kind;
        bool read;
    } cases[] = {{3, 0, true},  {3, 9, true},  {1, 0, true},  {1, 2, true},
                 {1, 3, false}, {0, 0, false}, {2, 1, false}, {7, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " kind " << c.kind);
        EXPECT_EQ(MailRules::looksRead(c.state, c.kind), c.read);
    }
}

TEST(MailRules, RewardsAmountsAndWhatACollectHandsOut) {
    // Its kind is 0, which tells it apart from the amounts in the expected lists.
    const KroMailAttachment item{0, 201, 3};
    const struct {
        const char* what;
        tw::Ref<tw::Kro::KroMailDetail> mail;
        bool rewards;
        std::vector<uint32_t> shown, collected;
    } cases[] = {
        {"nothing", detail(0, 0, 0), false, {}, {}},
        {"energy only", detail(0, 0, 30), true, {7}, {7}},
        {"an item only", detail(0, 0, 0, {item}), true, {}, {0}},
        {"everything", detail(100, 20, 30, {item, item}), true, {5, 6, 7}, {0, 0, 5, 7, 6}},
        {"gold and diamonds", detail(100, 20, 0), true, {5, 6}, {5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MailRules::hasRewards(*c.mail), c.rewards);
        EXPECT_EQ(kinds(MailRules::amountEntries(*c.mail)), c.shown);
        // Copied before the first call. If the amounts were appended to the detail itself,
        // "everything" would grow from 2 attachments to 5 and the second call would repeat them.
        const std::vector<KroMailAttachment> before = c.mail->attachments;
        EXPECT_EQ(kinds(MailRules::collectedRewards(*c.mail)), c.collected);
        // Twice gives the same: the detail itself is left as the server sent it.
        EXPECT_EQ(kinds(MailRules::collectedRewards(*c.mail)), c.collected);
        EXPECT_EQ(c.mail->attachments.size(), before.size());
    }
    // Without items the order is gold, energy, diamonds, so index 1 must carry the energy's 30 and
    // not the 20 diamonds.
    EXPECT_EQ(MailRules::collectedRewards(*detail(100, 20, 30))[1].count, 30u);
}

}  // namespace
