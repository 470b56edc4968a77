// The broadcast banner on every full-screen scene, reached as the player reaches it against the
// in-repo server: a notice that arrives while the scene stands scrolls over that scene, not over
// the city left paused beneath it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Classes/battle/scene/FightScene.h"
#include "Classes/login/Barrage.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "platform/engine/ui/RichText.h"
#include "tests/Classes/city/AllScreensServerTest.h"

namespace {

// From the main city into the first stage's battle, as the campaign and battle fragments play it.
const char* const kToBattle = R"(tap Button_fuben
wait scene GameInstanceView
wait shown level_01
tap level_01
wait popup SectionView
tap SectionView/button_go
wait popup SelectPlayerView
wait frames 5
tap Image_char_1
tap PageView_45/character_item
wait shown Image_go 120
tap Image_go
wait scene FightScene 600
)";

class BannerScenesTest : public citytest::AllScreensServerTest {
  protected:
    // A notice sent now shows on the node: the banner sits on it and scrolls the notice's text.
    ::testing::AssertionResult showsNotice(eng::Node* host, const std::string& notice) {
        if (!host) return ::testing::AssertionFailure() << "no scene for " << notice;
        handler_()->getKroPlayerInfo()->rollNotices.push_back(notice.c_str());
        std::string shown;
        // The notice before it may still be crossing the strip.
        const bool ok = runUntil(
            [&] {
                Barrage* b = Barrage::getInstance();
                eng::ui::RichText* text =
                    b && !b->getItems().empty() ? b->getItems().back()->getText() : nullptr;
                shown.clear();
                if (text) eng::test::ScreenDriver::textOf(text, &shown);
                return b && b->getParent() == host && shown == notice;
            },
            3000);
        if (ok) return ::testing::AssertionSuccess();
        Barrage* b = Barrage::getInstance();
        return ::testing::AssertionFailure() << notice << ": the banner is on "
                                             << (b && b->getParent() ? b->getParent()->getName() : "nothing")
                                             << " showing \"" << shown << "\"";
    }
    static KroNetworkHandler* handler_() { return KroNetworkHandler::getInstance(); }
    static eng::Node* runningScene() { return eng::Director::getInstance()->getRunningScene(); }
};

TEST_F(BannerScenesTest, ANoticeShowsOnEveryFullScreenScene) {
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(showsNotice(GameApp::getTopScene(), "主城公告"));

    const struct {
        PlayerDatas::ViewFlag view;
        const char* scene;
    } kScenes[] = {
        {PlayerDatas::ViewCampaign, "GameInstanceView"}, {PlayerDatas::ViewHeroList, "CharacterListView"},
        {PlayerDatas::ViewBag, "BagListView"},           {PlayerDatas::ViewSmithy, "SmithyView"},
        {PlayerDatas::ViewWorldBoss, "WorldBossView"},
    };
    for (const auto& c : kScenes) {
        SCOPED_TRACE(c.scene);
        EXPECT_TRUE(showsNotice(enterScene(c.view, c.scene), std::string(c.scene) + "公告"));
        backToCity();
    }

    // The guild's adventure map.
    ASSERT_TRUE(settle());
    app_->gotoScene(SCENE_GUILD_INSTANCE, false, false);
    ASSERT_TRUE(runUntil([] { return running() == "GuildInstanceView"; })) << running();
    EXPECT_TRUE(showsNotice(runningScene(), "公会冒险公告"));
    backToCity();

    // The battle: the banner sits on the battle's layer.
    const std::string script = dir_ / "to-battle.txt";
    std::ofstream(script) << kToBattle;
    ASSERT_TRUE(play(script.c_str()));
    ASSERT_NE(FightScene::getInstance(), nullptr);
    EXPECT_TRUE(showsNotice(FightScene::getInstance(), "战斗公告"));
}

}  // namespace
