/*
 * Plays scripts on small screens built here and checks what the player did, how many frames it
 * took and what it told. Run parses a text and hands it to the ScreenPlayer, which checks the
 * steps before it plays the first. The player moves time on through a callback that steps the
 * engine, so timers, actions and answers happen while it plays. Its transcript gathers in lines
 * across the runs of a test until a test clears it, whereas StepsDone and FailureReport speak of
 * the latest run. The screen carries over too, and several tests start a run on what the one
 * before left open.
 */
#include "apps/headless/player/ScreenPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/ScreenPictures.h"
#include "platform/engine/test/ScreenTest.h"

namespace kro {
namespace headless {
namespace {

// A tiny login screen: the login button answers after a moment with a bus code, a toast and a
// shop popup whose rows can be bought; the back key closes the popup and goes to the lobby.
class ScreenPlayerTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The account field takes 8 characters, so typing "player123" leaves "player12"; the tests
        // use this to tell the field's text from the typed one.
        eng::ui::LayoutReader::registerDescription("ui/Login.csb",
                                                   R"({"root": {"type": "Layout", "size": [640, 1136],
          "children": [
            {"type": "TextField", "name": "tf_account", "position": [320, 700], "size": [300, 40], "maxLength": 8},
            {"type": "TextField", "name": "tf_password", "position": [320, 640], "size": [300, 40], "password": true},
            {"type": "Button", "name": "btn_login", "position": [320, 500], "size": [200, 80], "text": "登录"},
            {"type": "Text", "name": "txt_bought", "text": "", "position": [320, 400]}
          ]}})");
        // Four rows of 120 make 480 in a window 300 high, so the last row starts out of sight and
        // has to be scrolled to. All four buttons share a name and are told apart by row or by
        // count.
        eng::ui::LayoutReader::registerDescription("ui/Shop.csb",
                                                   R"({"root": {"type": "Layout", "name": "popup_shop",
          "size": [640, 1136], "touch": true, "children": [
            {"type": "ListView", "name": "list", "position": [120, 300], "size": [400, 300], "children": [
              {"type": "Layout", "size": [400, 120], "children": [{"type": "Button", "name": "btn_buy", "position": [320, 60], "size": [100, 60]}]},
              {"type": "Layout", "size": [400, 120], "children": [{"type": "Button", "name": "btn_buy", "position": [320, 60], "size": [100, 60]}]},
              {"type": "Layout", "size": [400, 120], "children": [{"type": "Button", "name": "btn_buy", "position": [320, 60], "size": [100, 60]}]},
              {"type": "Layout", "size": [400, 120], "children": [{"type": "Button", "name": "btn_buy", "position": [320, 60], "size": [100, 60]}]}
            ]}]}})");
        ASSERT_NE(loadScreen("ui/Login.csb"), nullptr);
        find<eng::ui::Button*>("btn_login")->addClickEventListener([this](eng::Ref*) {
            // The answer comes 0.2 s later, not inside the tap, so a script has to wait for what
            // the login brings.
            engine->runningScene()->scheduleOnce([this](float) { LoggedIn(); }, 0.2f, "login");
        });
        // The first callback is the player's way to let a frame pass; the second receives its
        // transcript line by line.
        player.reset(new ScreenPlayer(
            *screen, [this] { engine->step(1); },
            [this](const std::string& line) { lines.push_back(line); }));
    }
    void TearDown() override {
        // The player goes first, as its callbacks use the engine that the base class takes down.
        player.reset();
        ScreenTest::TearDown();
    }

    void LoggedIn() {
        // Read when the answer comes, so the toast shows what the field kept and not what the
        // script typed.
        const std::string account = find<eng::ui::TextField*>("tf_account")->getString();
        // The bus code goes out before the toast and the popup exist; a script that waits for it
        // still has to wait for the popup on its own.
        SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdatePlayerInfo);
        eng::ui::Layout* toast = eng::ui::Layout::create();
        toast->addChild(eng::ui::Text::create("欢迎 " + account, "Arial", 25));
        engine->runningScene()->addChild(toast, TOAST_Z);
        toast->runAction(
            eng::Sequence::create(eng::DelayTime::create(1.5f), eng::RemoveSelf::create(), nullptr));
        eng::Node* shop = eng::ui::LayoutReader::createNode("ui/Shop.csb");
        ASSERT_NE(shop, nullptr);
        engine->runningScene()->addChild(shop, POPUP_Z);
        auto* list = find<eng::ui::ListView*>("list", shop);
        for (int i = 0; i < 4; ++i) {
            // Looked up below its row, since a search from the shop would meet the same name four
            // times. The row number is copied into the listener because the loop variable is gone
            // by the time of a tap.
            find<eng::ui::Button*>("btn_buy", list->getItem(i))->addClickEventListener([this, i](eng::Ref*) {
                find<eng::ui::Text*>("txt_bought")->setString("bought " + std::to_string(i));
            });
        }
        auto* keys = eng::EventListenerKeyboard::create();
        // The listener is tied to the shop node, which ties the back key to the popup: it opens
        // the lobby and takes the shop away in one go.
        keys->onKeyReleased = [shop](eng::KeyCode key, eng::Event*) {
            if (key != eng::KeyCode::KEY_BACK) return;
            eng::Scene* lobby = eng::Scene::create();
            lobby->setName("LobbyScene");
            eng::Director::getInstance()->replaceScene(lobby);
            shop->removeFromParent();
        };
        engine->director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, shop);
    }

    // Text that doesn't parse is reported here and the run goes on with no steps. Scripts meant to
    // be refused by the player must therefore still split into words and close their blocks.
    bool Run(const std::string& text) {
        PlayerScript script;
        std::string error;
        EXPECT_TRUE(PlayerScript::Parse(text, &script, &error)) << error;
        return player->Run(script);
    }

    SystemUpdateDispatcher bus;
    std::unique_ptr<ScreenPlayer> player;
    std::vector<std::string> lines;
};

TEST_F(ScreenPlayerTest, PlaysAScreenAsAPersonWould) {
    const bool ok = Run(R"(# log in, buy the last good, leave
type tf_account "player123"
tap btn_login
wait bus kUpdatePlayerInfo 60
wait popup popup_shop
wait toast "欢迎 player12"
expect tf_account player12
tap popup_shop/list/3/btn_buy   # below the list's window at first
expect txt_bought "bought 3"
drag popup_shop/list 0 -400
back
wait scene LobbyScene 5
)");
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    ASSERT_TRUE(ok) << all;
    // Eleven steps: the comment in the script's first line is not one.
    EXPECT_EQ(player->StepsDone(), 11);
    EXPECT_EQ(lines.front(), "[1] type tf_account \"player123\"");
    // Index 6 holds step 7 because the six steps before it wrote one line each, with no notes
    // between. The trailing comment is gone from it.
    EXPECT_EQ(lines[6], "[7] tap popup_shop/list/3/btn_buy");
    EXPECT_EQ(screen->sceneName(), "LobbyScene");
}

TEST_F(ScreenPlayerTest, ACountAfterANameTapsThatOneOfSeveralOfTheName) {
    // A # inside a word belongs to the word, while one after a blank starts a comment. Counting
    // starts at 0: "#1" buys from the second row and "#0" from the first, so "#4" asks for a fifth
    // button.
    const bool ok = Run(R"(tap btn_login
wait popup popup_shop
tap popup_shop/btn_buy#1   # the second row's, not a comment
expect txt_bought "bought 1"
tap btn_buy#0
expect txt_bought "bought 0"
tap popup_shop/btn_buy#4
)");
    EXPECT_FALSE(ok);
    // The six steps before the bad count were done; the failing one is not counted.
    EXPECT_EQ(player->StepsDone(), 6);
    EXPECT_NE(
        player->FailureReport().find("no node \"btn_buy#4\" in \"popup_shop\" (4 nodes named \"btn_buy\")"),
        std::string::npos)
        << player->FailureReport();
}

TEST_F(ScreenPlayerTest, ADragMovesTheFingerOverFramesAsAPersonWould) {
    // What a frame sees of the finger: the touch's place at each frame's update.
    eng::Node* pad = find("btn_login");
    ASSERT_NE(pad, nullptr);
    bool down = false;
    eng::Vec2 at;
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        down = true;
        at = t->getLocation();
        return true;
    };
    touches->onTouchMoved = [&](eng::Touch* t, eng::Event*) { at = t->getLocation(); };
    touches->onTouchEnded = [&](eng::Touch*, eng::Event*) { down = false; };
    // A negative priority puts this listener ahead of those in the scene graph, so it sees the
    // touch whatever the button does with it.
    engine->director()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, -1);
    std::vector<float> seen;
    // Sampled once a frame and not at each touch event: moves sent together within one frame would
    // leave a single sample, and the count below would fall short.
    engine->runningScene()->schedule(
        [&](float) {
            if (down) seen.push_back(at.y);
        },
        "follow");
    ASSERT_TRUE(Run("drag btn_login 0 50\n"));
    // The listener's callbacks write to locals of this test, so it is taken out as soon as the
    // drag is over.
    engine->director()->getEventDispatcher()->removeEventListener(touches);
    // The press and each of the moves stood for a frame of their own.
    const float y = eng::test::Engine::centreOf(pad).y;
    // One sample for the press at the button's centre and one for each move. The moves share the
    // 50 evenly, so halfway through them the finger is at y + 25 and the last sample is at y + 50.
    // The release clears the flag, so it adds none.
    ASSERT_EQ(seen.size(), static_cast<size_t>(ScreenPlayer::kDragMoves + 1));
    for (int i = 0; i <= ScreenPlayer::kDragMoves; ++i)
        EXPECT_FLOAT_EQ(seen[static_cast<size_t>(i)], y + 50.0f * i / ScreenPlayer::kDragMoves) << i;
}

TEST_F(ScreenPlayerTest, AFailedStepNamesItsTargetAndWhatTheScreenHeld) {
    EXPECT_FALSE(
        Run("tap btn_login\nwait popup popup_shop 30\n\ntap popup_shop/list/9/btn_buy\ntap btn_login\n"));
    EXPECT_EQ(player->StepsDone(), 2);
    const std::string& r = player->FailureReport();
    EXPECT_EQ(r.substr(0, r.find('\n')),
              "FAILED: step 3 (line 4) tap popup_shop/list/9/btn_buy: no row 9 in \"list\" (4 rows)");
    // Nothing was typed into the account field, so the greeting ends after its space.
    EXPECT_NE(r.find("\nscene: Scene\nopen popups: popup_shop\nlast toast: \"欢迎 \"\n"), std::string::npos)
        << r;
    // The tree starts at the popup that holds the target, not at the scene, which keeps the report
    // to the part that matters.
    EXPECT_NE(r.find("tree around the target (below Layout \"popup_shop\" < Scene):\nLayout \"popup_shop\""),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("\n  ListView \"list\""), std::string::npos) << r;
    // The report went to the transcript, a line each; the step after it never ran.
    EXPECT_EQ(lines[3],
              "FAILED: step 3 (line 4) tap popup_shop/list/9/btn_buy: no row 9 in \"list\" (4 rows)");
    // Index 3 follows the three step lines, the failed step's own among them. The last line
    // belongs to the report, not to a fourth step.
    EXPECT_EQ(lines.back().find("[4]"), std::string::npos);

    // A tap that another node took: the popup's list lies over the login button.
    EXPECT_FALSE(Run("tap btn_login"));
    EXPECT_NE(player->FailureReport().find(
                  "tap btn_login: the tap went to ListView \"list\" < Layout \"popup_shop\" < Scene"),
              std::string::npos)
        << player->FailureReport();
}

TEST_F(ScreenPlayerTest, WhatGoesIntoAPasswordFieldStaysOutOfTheTranscript) {
    EXPECT_FALSE(Run("type tf_password \"hunter2\"\nexpect tf_password \"hunter3\""));
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    // Neither the text typed nor the one expected may show, not even in the failure, which says
    // just that the texts differ.
    EXPECT_EQ(all.find("hunter"), std::string::npos) << all;
    EXPECT_EQ(lines[0], "[1] type tf_password (hidden)");
    EXPECT_EQ(lines[2],
              "FAILED: step 2 (line 2) expect tf_password (hidden): \"tf_password\" holds another text");
    // The field did receive the real text; hiding concerns the transcript.
    EXPECT_EQ(find<eng::ui::TextField*>("tf_password")->getString(), "hunter2");
}

TEST_F(ScreenPlayerTest, WaitsAreBoundedInFrames) {
    const unsigned long long start = engine->director()->getTotalFrames();
    EXPECT_FALSE(Run("wait shown txt_never 5"));
    // Exactly the limit: the wait gives up without a frame on top.
    EXPECT_EQ(engine->director()->getTotalFrames() - start, 5u);
    EXPECT_NE(player->FailureReport().find("wait shown txt_never 5: \"txt_never\" not shown within 5 frames"),
              std::string::npos);
    // A bus code sent before the step that waits for it counts only if no other action came between.
    EXPECT_FALSE(Run("tap btn_login\nwait frames 20\ntype tf_account x\nwait bus kUpdatePlayerInfo 3"));
    // The login answers 0.2 s after the tap, within the 20 frames waited, so its code has already
    // gone out when "type" runs. That action closes the window for earlier codes, and no new one
    // comes in the 3 frames left. A wait in between would not have closed it.
    EXPECT_NE(player->FailureReport().find("no bus code kUpdatePlayerInfo within 3 frames"),
              std::string::npos)
        << player->FailureReport();
    // A run out of time stops at once.
    player->SetExpired([] { return true; });
    // Far fewer than 600 frames pass: the expiry is asked about during the wait, and its own
    // message takes the place of the frame limit's.
    EXPECT_FALSE(Run("wait frames 600"));
    EXPECT_NE(player->FailureReport().find("the run's time is up"), std::string::npos);
}

TEST_F(ScreenPlayerTest, AScriptWithABadStepPlaysNothing) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each text here gets through Parse, which is why the "if" cases carry an "end"; the player
    // finds what is wrong with the words. Bus numbers are looked up like names, so an unassigned
    // one is refused as well. The include fails because the text was parsed from a string, which
    // leaves it unresolved.
    const Case cases[] = {
        {"tap", "line 1: \"tap\" takes a path"},
        {"back now", "line 1: \"back\" takes nothing"},
        {"\n\nfly away", "line 3: unknown step \"fly\""},
        {"type tf_account", "line 1: \"type\" takes a path and a text"},
        {"drag list up down", "line 1: a drag's distance is two numbers"},
        {"wait",
         "line 1: \"wait\" takes what to wait for (scene, popup, gone, toast, shown, hidden, plays, bus or "
         "frames)"},
        {"wait sunrise x",
         "line 1: cannot wait for \"sunrise\" (scene, popup, gone, toast, shown, hidden, plays, bus or "
         "frames)"},
        {"wait frames -3", "line 1: \"wait frames\" takes a count"},
        {"wait shown x soon", "line 1: \"soon\" is not a count of frames"},
        {"wait bus kUpdateNothing", "line 1: \"kUpdateNothing\" is no bus code"},
        {"wait bus 30000", "line 1: \"30000\" is no bus code"},
        {"if popup\nend",
         "line 1: \"if\" takes what to look for (scene, popup, gone, toast, shown, plays or bus) and its "
         "name"},
        {"if frames 3\nend",
         "line 1: \"if\" takes what to look for (scene, popup, gone, toast, shown, plays or bus) and its "
         "name"},
        {"if popup a b\nend",
         "line 1: \"if\" takes what to look for (scene, popup, gone, toast, shown, plays or bus) and its "
         "name"},
        {"if bus kUpdateNothing\nend", "line 1: \"kUpdateNothing\" is no bus code"},
        {"if popup p\n  tap\nend", "line 2: \"tap\" takes a path"},
        {"include more.txt", "line 1: \"include\" needs a script read from its file"},
        {"picture", "line 1: \"picture\" takes a name for the picture's file"},
        {"picture ../shop", "line 1: a picture's name is a plain file name, not \"../shop\""},
        {"picture .hidden", "line 1: a picture's name is a plain file name, not \".hidden\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const unsigned long long start = engine->director()->getTotalFrames();
        // The good tap in front would take frames if it were played. An unchanged frame count
        // proves that the whole script is checked before its first step.
        EXPECT_FALSE(Run(std::string("tap btn_login\n") + c.script));
        EXPECT_EQ(engine->director()->getTotalFrames(), start);
        std::string expected = c.error;
        // The first line is the tap: every case's line is one further down.
        expected = "FAILED: the script: line " + std::to_string(std::stoi(expected.substr(5)) + 1) +
                   expected.substr(expected.find(':'));
        EXPECT_EQ(player->FailureReport(), expected);
    }
}

// An effect that starts a moment after the login button, plays once and hides: the wait sees it
// playing and the transcript says which movement it played.
TEST_F(ScreenPlayerTest, AWaitForAnArmatureSaysTheMovementItPlays) {
    ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfoFromString(
        "fx/glow.csb", R"({"armatures": [{"name": "glow", "bones": [{"name": "b"}],
          "movements": [{"name": "idle", "frames": 10}, {"name": "burst", "frames": 30}]}]})"));
    eng::Armature* glow = eng::Armature::create("glow");
    glow->setVisible(false);
    engine->runningScene()->addChild(glow);
    find<eng::ui::Button*>("btn_login")->addClickEventListener([glow](eng::Ref*) {
        glow->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([glow] {
                                                  glow->setVisible(true);
                                                  glow->getAnimation()->play("burst");
                                              }),
                                              nullptr));
    });
    // The armature is already in the scene, so being there is not enough: it has to play a
    // movement.
    EXPECT_FALSE(Run("wait plays glow 3")) << "hidden and still";
    EXPECT_NE(player->FailureReport().find("wait plays glow 3: \"glow\" plays no movement within 3 frames"),
              std::string::npos)
        << player->FailureReport();
    // Drops the failed run's lines so that the indexes below count from this script's first step.
    lines.clear();
    // The first "if" holds while the burst plays, and its 40 frames outlast the movement's 30. By
    // the second "if" the effect is over and the block is passed over; had it been entered,
    // tapping the absent "btn_never" would fail the run.
    ASSERT_TRUE(
        Run("tap btn_login\nwait plays glow 20\nif plays glow\n  wait frames 40\nend\nif plays glow\n  tap "
            "btn_never\nend\n"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "[2] wait plays glow 20");
    // A note sits below its step, indented and without a number, and names the movement found, not
    // the one first listed.
    EXPECT_EQ(lines[2], "    glow plays \"burst\"");
    EXPECT_EQ(lines.back(), "    \"glow\" plays no movement: on after the \"end\" of line 8")
        << "over once played";
}

// A wait for a node to leave the screen: a popup's row once the popup closed, a node that never
// was; one that stays shown fails naming it.
TEST_F(ScreenPlayerTest, AWaitForANodeToGoHoldsOnceItIsHiddenOrGone) {
    EXPECT_FALSE(Run("wait hidden btn_login 3"));
    EXPECT_NE(
        player->FailureReport().find("wait hidden btn_login 3: \"btn_login\" still shown within 3 frames"),
        std::string::npos)
        << player->FailureReport();
    // A name that matches no node counts as hidden, so a misspelt name passes this wait too.
    EXPECT_TRUE(Run("wait hidden btn_never 1")) << player->FailureReport();
    // The back key closes the shop (and leaves for the lobby).
    EXPECT_TRUE(Run(
        "tap btn_login\nwait shown list 30\nif hidden list\n  tap btn_never\nend\nback\nwait hidden list 5"))
        << player->FailureReport();
}

TEST_F(ScreenPlayerTest, AnIfPlaysItsBlockOnlyWhenItHolds) {
    // Before the login no shop is open: the else branch logs in; then the shop is open and the
    // first branch buys, the nested else is passed over.
    const char* const script = R"(if popup popup_shop
  tap popup_shop/list/0/btn_buy
else
  type tf_account "player123"
  tap btn_login
  wait popup popup_shop
end
if popup popup_shop
  if shown txt_never
    tap btn_never
  else
    tap popup_shop/list/1/btn_buy
  end
else
  tap btn_login
end
expect txt_bought "bought 1"
if gone popup_shop
  tap btn_login
end
back
wait gone popup_shop 5
)";
    const bool ok = Run(script);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    ASSERT_TRUE(ok) << all;
    // Numbers count the steps played, not the lines: a passed-over branch gets none, and neither
    // do "else" and "end". An "if" takes a number whether or not it holds, and when it doesn't,
    // the note below says why and where play goes on.
    EXPECT_EQ(all,
              "[1] if popup popup_shop\n"
              "    no popup \"popup_shop\": on after the \"else\" of line 3\n"
              "[2]   type tf_account \"player123\"\n"
              "[3]   tap btn_login\n"
              "[4]   wait popup popup_shop\n"
              "[5] if popup popup_shop\n"
              "[6]   if shown txt_never\n"
              "    \"txt_never\" not shown: on after the \"else\" of line 11\n"
              "[7]     tap popup_shop/list/1/btn_buy\n"
              "[8] expect txt_bought \"bought 1\"\n"
              "[9] if gone popup_shop\n"
              "    the popup \"popup_shop\" is still open: on after the \"end\" of line 20\n"
              "[10] back\n"
              "[11] wait gone popup_shop 5\n");
    EXPECT_EQ(player->StepsDone(), 11);
    // A failure inside a block names its step and line as any other.
    EXPECT_FALSE(Run("if scene LobbyScene\n  tap nowhere\nend\n"));
    EXPECT_EQ(
        player->FailureReport().find("FAILED: step 2 (line 2)   tap nowhere: no node named \"nowhere\""), 0u)
        << player->FailureReport();
}

// A step of the program's own: done after a few frames, or failing with its reason.
class CountingCommand : public PlayerCommand {
  public:
    // An empty string means the words are fine; anything else refuses the script before it plays.
    // Just the number of words is checked, so Start relies on the word being a number.
    std::string Check(const std::vector<std::string>& args) const override {
        return args.size() == 1 ? "" : "\"count\" takes a number";
    }
    void Start(const std::vector<std::string>& args) override {
        left_ = std::stoi(args[0]);
        ++started;
    }
    // Called once a frame until it stops answering Running. "count 3" goes to 2, then 1, then 0
    // and is done on the third call; "count 0" is done on the first. A negative count fails with a
    // reason, which the player puts into its report.
    StepStatus Poll(std::string* why) override {
        if (left_ < 0) {
            *why = "cannot count backwards";
            return StepStatus::Failed;
        }
        return --left_ <= 0 ? StepStatus::Done : StepStatus::Running;
    }
    // The player's limit for one step: "count 50" would need 50 calls and is stopped after 10
    // frames.
    int MaxFrames() const override { return 10; }
    int started = 0;

  private:
    int left_ = 0;
};

TEST_F(ScreenPlayerTest, CommandsOfTheProgramRunOverFrames) {
    CountingCommand count;
    // The player works on this very object, as the count of starts read at the end shows, so it
    // has to outlive the last run.
    player->AddCommand("count", &count);
    const unsigned long long start = engine->director()->getTotalFrames();
    EXPECT_TRUE(Run("count 3\ncount 1"));
    // Three frames for the first step and one for the second; passing from step to step costs
    // none.
    EXPECT_EQ(engine->director()->getTotalFrames() - start, 4u);
    EXPECT_FALSE(Run("count"));
    EXPECT_EQ(player->FailureReport(), "FAILED: the script: line 1: \"count\" takes a number");
    EXPECT_FALSE(Run("count -1"));
    EXPECT_NE(player->FailureReport().find("FAILED: step 1 (line 1) count -1: cannot count backwards"),
              std::string::npos);
    EXPECT_FALSE(Run("count 50"));
    EXPECT_NE(player->FailureReport().find("count 50: not done within 10 frames"), std::string::npos);
    // Four of the five steps began: 3, 1, -1 and 50. The bare "count" was refused by Check and
    // didn't reach Start.
    EXPECT_EQ(count.started, 4);
}

TEST_F(ScreenPlayerTest, APictureStepSavesThroughTheHarnessPainterAndTheRunGoesOnEitherWay) {
    std::vector<std::string> painted;
    bool paints = true;
    // Stands in for real drawing: it notes the path asked for, and either succeeds or gives a
    // reason, as the paints flag says at that moment.
    eng::test::setScreenPainter([&](const std::string& path, std::string* why) {
        painted.push_back(path);
        if (!paints) *why = "pictures are not available in this build (it has no GL)";
        return paints;
    });
    // The painter's captures end with the test: it goes before any failure's own picture.
    struct Uninstall {
        ~Uninstall() { eng::test::setScreenPainter(nullptr); }
    } uninstall;
    // No folder: nothing is painted, and the run says so.
    EXPECT_TRUE(Run("tap btn_login\nwait popup popup_shop\npicture shop\n"));
    // Without a folder the painter is not even asked, and the step still counts as held.
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(lines.back(), "    picture not saved: the run saves no pictures");
    lines.clear();
    player->SetPictureFolder("/pictures");
    EXPECT_TRUE(Run("picture shop\nexpect txt_bought \"\""));
    // The path is the folder, a slash, the step's name and ".png". One entry also shows that the
    // earlier run asked for nothing.
    EXPECT_EQ(painted, std::vector<std::string>{"/pictures/shop.png"});
    EXPECT_EQ(lines, (std::vector<std::string>{"[1] picture shop", "    picture: /pictures/shop.png",
                                               "[2] expect txt_bought \"\""}));
    // A picture that cannot be drawn is told; the run goes on.
    lines.clear();
    paints = false;
    EXPECT_TRUE(Run("picture shop\nexpect txt_bought \"\""));
    EXPECT_EQ(lines[1], "    picture not saved: pictures are not available in this build (it has no GL)");
    // The picture that failed counts as a done step, so a build that can't draw still plays the
    // script to its end.
    EXPECT_EQ(player->StepsDone(), 2);
}

// Needs no screen: the lookup is static. It takes names of network events and of update codes
// alike, as well as plain numbers, and answers false for what it doesn't know.
TEST(ScreenPlayerBusCodes, NamesAndNumbers) {
    int32_t code = -1;
    EXPECT_TRUE(ScreenPlayer::BusCodeOf("EventTypeLogin", &code));
    EXPECT_EQ(code, tw::Kro::KroNetworkServiceEvent::EventTypeLogin);
    EXPECT_TRUE(ScreenPlayer::BusCodeOf("kUpdateRedDot", &code));
    EXPECT_EQ(code, kUpdateRedDot);
    // A number is accepted when a code has that value; 10008 is the one for
    // kUpdateRecvChatMessage.
    EXPECT_TRUE(ScreenPlayer::BusCodeOf("10008", &code));
    EXPECT_EQ(code, kUpdateRecvChatMessage);
    // The empty name, an unknown name, numbers no code has and a negative one must all be refused,
    // so a typing error in a script shows up before it plays.
    for (const char* bad : {"", "EventTypeNothing", "30000", "-1", "12345678"}) {
        EXPECT_FALSE(ScreenPlayer::BusCodeOf(bad, &code)) << bad;
    }
}

}  // namespace
}  // namespace headless
}  // namespace kro
