/*
 * Drives the red bonus popup through four openings in a row on one running fixture. Each pass
 * opens the popup through the hook installed for the chat, delivers a hand-made answer and reads
 * the labels, the reward popup and the list of openers. The reward popup, where there is one, and
 * then the box are closed before the next pass, because popups are looked up by type and a
 * leftover would be taken for the new one.
 */
#include "Classes/guild/GuildRedBonusList.h"

#include <vector>

#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

class GuildRedBonusListTest : public guildtest::GuildScreenTest {
  protected:
    // An answer: the amount got, whether a share was taken before, the second amount, the shares
    // left, and the openers' amounts.
    void answer(uint32_t got, bool before, uint32_t second, uint16_t left, std::vector<uint32_t> amounts) {
        tw::Kro::KroGuildOpenRedBonusEvent event;
        event.info = new tw::Kro::KroRedBonusInfo();
        event.info->senderName = "会长";
        event.info->totalAmount = got;
        event.info->state = before ? 1 : 0;
        event.info->amount = second;
        event.info->openedCount = left;
        for (uint32_t a : amounts) {
            tw::Kro::KroBonuserInfo b;
            b.name = "某人";
            b.param = a;
            // The flag goes by amount, not by position: with 5, 7 and 9 just the first opener gets
            // it, but a later amount equal to the first would be flagged too.
            b.flag = a == amounts.front() ? 1 : 0;
            event.info->bonusers.push_back(b);
        }
        deliver(event);
        engine->step(2);
    }
    GuildRedBonusList* openFromChat() {
        EXPECT_TRUE(static_cast<bool>(GameAppHooks::get().views.showRedBonus)) << "installed for the chat";
        GameAppHooks::get().views.showRedBonus(7700000000001ull);
        engine->step(2);
        return popup<GuildRedBonusList>();
    }
};

TEST_F(GuildRedBonusListTest, TheThreeOutcomesOfAnOpening) {
    const struct {
        const char* what;
        uint32_t got;
        bool before;
        uint32_t second;
        uint16_t left;
        bool reward, total;
        const char* amount;
    } cases[] = {
        {"a share got", 12, false, 0, 3, true, true, "12"},
        {"taken before", 0, true, 0, 3, false, false, ""},
        {"the last share", 8, false, 100, 0, true, true, "100"},
        {"nothing left", 0, false, 100, 0, false, true, "100"},
    };
    for (const auto& c : cases) {
        GuildRedBonusList* box = openFromChat();
        ASSERT_NE(box, nullptr) << c.what;
        // The request count runs on across the passes. The address difference gives the row's
        // index, so the second row, index 1, expects 2 requests in total.
        EXPECT_EQ(sent(tw::Kro::CODE_GUILD_OPEN_RED_BONUS_REQ), static_cast<int>(&c - cases) + 1);
        answer(c.got, c.before, c.second, c.left, {5, 7, 9});
        EXPECT_EQ(textOf("Label_name", box), "会长的红包") << c.what;
        EXPECT_EQ(textOf("Label_29", box), "剩余" + std::to_string(c.left) + "个红包") << c.what;
        EXPECT_EQ(popup<AwardItemsMessagePopBox>() != nullptr, c.reward) << c.what;
        EXPECT_EQ(isShown("Image_zonge", box), c.total) << c.what;
        if (*c.amount) {
            // A second amount above 0 takes the place of the share got: 12 with 0 shows 12, while
            // 8 with 100 shows 100.
            EXPECT_EQ(textOf("BitmapLabel_13", box), c.amount) << c.what;
        }
        if (c.before) {
            EXPECT_EQ(textOf("Label_10", box), GuildRedBonusList::kTakenBefore);
        }
        auto* list = find<eng::ui::ListView*>("ListView_15", box);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), 3u);
        EXPECT_TRUE(isShown("Image_di", list->getItem(0)));
        EXPECT_FALSE(isShown("Image_di", list->getItem(1)));
        EXPECT_TRUE(isShown("Image_20_0", list->getItem(0)));
        EXPECT_EQ(textOf("BitmapLabel_27", list->getItem(2)), "9");
        if (AwardItemsMessagePopBox* reward = popup<AwardItemsMessagePopBox>()) {
            reward->close(true);
            ASSERT_TRUE(closed(reward));
        }
        box->close(true);
        ASSERT_TRUE(closed(box));
    }
}

}  // namespace
