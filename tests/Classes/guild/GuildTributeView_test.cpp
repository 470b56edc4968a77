/*
 * Checks the tribute popup against a guild record that is stored in GuildNet before the popup is
 * created. Taps are judged by the requests they send, and a delivered answer must then change the
 * popup's labels as well as the stored record.
 */
#include "Classes/guild/GuildTributeView.h"

#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

class GuildTributeViewTest : public guildtest::GuildScreenTest {
  protected:
    static tw::Ref<tw::Kro::KroGuildTributes> option(uint16_t id, uint16_t a, uint32_t b,
                                                     std::vector<tw::Kro::KroMailAttachment> rewards) {
        tw::Ref<tw::Kro::KroGuildTributes> t(new tw::Kro::KroGuildTributes());
        t->tributeId = id;
        t->price = a;
        t->points = b;
        t->rewards = std::move(rewards);
        return t;
    }
    // Takes the used and the allowed count. The record and the guild id are set before create, so
    // the popup has them from its first frame.
    GuildTributeView* openHall(uint8_t paid, uint8_t allowed) {
        tw::Ref<tw::Kro::KroGuildDetail> d = detail(4);
        d->tributeUsed = paid;
        d->tributeTotal = allowed;
        // Two options stand against three buttons, and the second option has no rewards, so both
        // gaps are covered.
        d->tributes = {option(11, 10, 15, {{5, 0, 100}}), option(12, 30, 40, {})};
        GuildNet::setOwnGuild(d);
        GuildNet::setGuildId(80);
        GuildTributeView* hall = GuildTributeView::create();
        if (hall) app->showPopBox(hall, false);
        engine->step(1);
        return hall;
    }
};

TEST_F(GuildTributeViewTest, OptionsShowTheirFiguresAndOnlyListedOptionsPay) {
    GuildTributeView* hall = openHall(1, 3);
    ASSERT_NE(hall, nullptr);
    // The label shows what is left, not what is used: 3 allowed less 1 used gives 2.
    EXPECT_EQ(textOf("Label_cishu", hall), "(2/3)");
    EXPECT_TRUE(shown(hall, "Image_under"));
    EXPECT_FALSE(shown(hall, "Label_tip"));
    EXPECT_EQ(textOf("Image_under/Label_21", hall), "10");
    EXPECT_EQ(textOf("Button_baohufei1/Label_du", hall), "15");
    EXPECT_EQ(textOf("Button_baohufei1/Label_26", hall), "100");
    EXPECT_EQ(textOf("Button_baohufei2/Label_du", hall), "40");
    // The tap itself must land; what must be missing is the request.
    ASSERT_TRUE(tap("GuildTributeView/Button_baohufei3"));
    EXPECT_EQ(sent(tw::Kro::GUILD_TRIBUTE_REQ), 0) << "the third button has no option";
    ASSERT_TRUE(tap("GuildTributeView/Button_baohufei2"));
    EXPECT_EQ(sent(tw::Kro::GUILD_TRIBUTE_REQ), 1);
}

TEST_F(GuildTributeViewTest, TheLastTributeSwitchesToTheHintAtOnce) {
    // One tribute is left here, so a single payment uses them up.
    GuildTributeView* hall = openHall(2, 3);
    ASSERT_NE(hall, nullptr);
    const int asked = sent(tw::Kro::GUILD_INFO_REQ);
    ASSERT_TRUE(tap("GuildTributeView/Button_baohufei1"));
    tw::Kro::KroGuildTributeEvent paid;
    paid.tributeUsed = 3;
    paid.tributeTotal = 3;
    paid.rewards = {{5, 0, 100}};
    deliver(paid);
    engine->step(2);
    EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    EXPECT_EQ(textOf("Label_cishu", hall), "(0/3)");
    EXPECT_FALSE(shown(hall, "Image_under"));
    EXPECT_TRUE(shown(hall, "Label_tip"));
    // Read through GuildNet again, because the answer has to reach the shared record and not just
    // the label.
    EXPECT_EQ(GuildNet::ownGuild()->tributeUsed, 3u);
    EXPECT_EQ(sent(tw::Kro::GUILD_INFO_REQ), asked + 1) << "the record follows the server";
}

}  // namespace
