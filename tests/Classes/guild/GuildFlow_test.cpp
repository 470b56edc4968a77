// The guild screens against the in-repo game server serving the sample world, on 127.0.0.1: a
// logged-in player without a guild lists the guilds, applies to one, founds another and runs its
// headquarters, each answer read from the wire and shown as the screen shows it; and the program's
// script fragment of these screens plays from the main city and back.
#include <gtest/gtest.h>

#include <string>

#include "Classes/guild/GuildCreateView.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildScreens.h"
#include "Classes/guild/GuildSearchView.h"
#include "Classes/guild/GuildView.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/shell/ServerScreenFixture.h"

namespace {

constexpr int kServerId = 1;
constexpr uint32_t kGuildLevel = 22;

class GuildFlowTest : public shelltest::ServerScreenTest {
  protected:
    bool loadWorld(gs::World* world, std::string* error) override {
        if (!ServerScreenTest::loadWorld(world, error)) return false;
        // The guild opens at team level 22 (the feature table); the sample world's player is below it.
        world->level = kGuildLevel;
        return true;
    }
    void TearDown() override {
        GuildNet::setOwnGuild(nullptr);
        ServerScreenTest::TearDown();
    }
    // Logs in on a main city of one button: the guild building, opening view 18 as the city does.
    bool logIn() {
        return ServerScreenTest::logIn({viewButton("Button_gonghui", PlayerDatas::ViewGuild)},
                                       registerGuildScreens, kServerId);
    }
};

TEST_F(GuildFlowTest, ListApplyFoundAndHeadquartersAgainstTheServer) {
    ASSERT_TRUE(logIn());
    ASSERT_EQ(GuildNet::guildId(), 0u);
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewGuild, false, false));
    ASSERT_TRUE(settle());
    GuildSearchView* list = popup<GuildSearchView>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getList()->getItems().size(), 3u);
    EXPECT_EQ(text(list->getList()->getItem(0), "Label_name"), "夜巡者");
    EXPECT_EQ(text(list->getList()->getItem(0), "Label_ji"), "5");
    EXPECT_FALSE(screen_->isShown("Button_jion", list->getList()->getItem(2))) << "a full guild";

    // An application: the server marks it, the player stays outside.
    ASSERT_TRUE(tap(find("Button_jion", list->getList()->getItem(0))));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screen_->isShown("Image_had_apply", list->getList()->getItem(0)));
    EXPECT_EQ(GuildNet::guildId(), 0u);

    // Founding: the player data show the guild, the headquarters replaces the list.
    ASSERT_TRUE(tap(find("Button_chuangjian", list)));
    ASSERT_TRUE(settle());
    GuildCreateView* create = popup<GuildCreateView>();
    ASSERT_NE(create, nullptr);
    auto* name = dynamic_cast<eng::ui::EditBox*>(find("TextField_name", create));
    ASSERT_NE(name, nullptr);
    name->setText("夜巡者");
    ASSERT_TRUE(tap(find("Button_queding", create)));
    ASSERT_TRUE(settle());
    EXPECT_NE(popup<GuildCreateView>(), nullptr) << "a name in use founds nothing";
    name->setText("新月社");
    ASSERT_TRUE(tap(find("Button_queding", create)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(popup<GuildCreateView>(), nullptr);
    EXPECT_EQ(popup<GuildSearchView>(), nullptr);
    GuildView* hq = popup<GuildView>();
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(GuildNet::guildId(), 80u);
    ASSERT_NE(GuildNet::ownGuild(), nullptr);
    EXPECT_EQ(text(hq, "Label_12"), "新月社");
    EXPECT_EQ(text(hq, "Label_63"), "1/20");
    EXPECT_TRUE(screen_->isShown("Button_set", hq));
    EXPECT_TRUE(screen_->isShown("Button_cancel", hq));
    EXPECT_FALSE(screen_->isShown("Button_leave", hq)) << "the president cannot leave";
    EXPECT_TRUE(screen_->isShown("Image_34", hq)) << "the presidency countdown runs";

    // View 18 now opens the headquarters.
    hq->close(true);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(app_->jumpView(PlayerDatas::ViewGuild, false, false));
    ASSERT_TRUE(settle());
    EXPECT_NE(popup<GuildView>(), nullptr);
    EXPECT_EQ(popup<GuildSearchView>(), nullptr);
}

TEST_F(GuildFlowTest, TheScriptFragmentPlaysFromTheMainCity) {
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(play(KRO_GUILD_SCRIPT));
    EXPECT_EQ(stepsDone, scriptSteps) << transcript;
    EXPECT_EQ(GuildNet::guildId(), 80u);
}

}  // namespace
