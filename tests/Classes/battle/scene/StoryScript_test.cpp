// The opening story's script without a screen: how each command kind hands over to the next, the
// waits, and the commands that could only wait for ever (passed over and logged). The stage
// records what it was asked.
#include "Classes/battle/scene/StoryScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingStage : public IStoryStage {
  public:
    std::vector<std::string> calls;
    bool dialogs = true, cutScenes = true, fighters = true;
    bool cutSceneShown = false;
    bool walking = false;
    int starts = 0;
    void doRoleIn(const StoryCommand& c, bool advance) override {
        calls.push_back("rin" + std::to_string(c.fighters.size()) + (advance ? "+" : "-"));
        walking = advance && c.ani != 0;
    }
    void doClean(const StoryCommand& c) override {
        calls.push_back("cls" + std::to_string(c.heroIds.size()));
    }
    bool doDialog(const StoryCommand& c) override {
        // The command is the dialog's text: the lines it lists.
        calls.push_back("dd" + std::to_string(c.text.find("\"dd\":[") != std::string::npos ? 1 : 0));
        return dialogs;
    }
    void doChangeRoleState(const StoryCommand& c) override {
        calls.push_back("rs" + c.states.at(0).movement);
    }
    bool doShowCG(const StoryCommand& c) override {
        calls.push_back("img " + c.cutScene);
        cutSceneShown = cutScenes;
        return cutScenes;
    }
    bool resumeCutScene() override {
        calls.push_back("cot");
        return cutSceneShown;
    }
    bool doCloseCG() override {
        calls.push_back("iot");
        bool was = cutSceneShown;
        cutSceneShown = false;
        return was;
    }
    bool doTeach(const StoryCommand& c) override {
        calls.push_back("tec" + std::to_string(c.tidx));
        return fighters;
    }
    bool doPostCard(const StoryCommand& c) override {
        calls.push_back("pc" + std::to_string(c.card));
        return fighters;
    }
    void doStoryEnd() override { calls.push_back("end"); }
    void onCommandStart(bool) override { ++starts; }
    bool anyWalkingIn() const override { return walking; }
    std::string take() {
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
        calls.clear();
        return s;
    }
};

const char* const kScript = R"({"cnt": [
  {"act": "rin", "ani": 0, "rlist": [{"id": 1, "lv": 10, "grade": 2, "team": 0, "pos": 0}]},
  {"act": "rin", "ani": 1, "rlist": [{"id": 4, "lv": 3, "team": 1, "pos": 0, "an": "goin-1-1"}]},
  {"act": "dd", "dd": [{"head": "p000", "name": "A", "cn": "...", "side": 0}]},
  {"act": "img", "fn": "cg_open"},
  {"act": "cot"},
  {"act": "iot"},
  {"act": "rs", "dt": 500, "rlist": [{"team": 1, "pos": 0, "sn": "win"}]},
  {"act": "cls", "rlist": [4, 9]},
  {"act": "tec", "tidx": 0, "pos": 0, "card": 0},
  {"act": "pc", "team": 1, "pos": 0, "card": 3001},
  {"act": "end"}
]})";

TEST(StoryScriptTest, EachCommandKindWaitsForItsOwnSignal) {
    StoryScript s;
    ASSERT_TRUE(s.parse(kScript, nullptr));
    ASSERT_EQ(s.commands().size(), 11u);
    EXPECT_EQ(s.commands()[1].fighters.at(0).movement, "goin-1-1");
    EXPECT_EQ(s.commands()[7].heroIds, (std::vector<unsigned>{4, 9}));
    RecordingStage stage;
    // Idle fighters follow at once; a walk-in waits until every fighter has walked in.
    s.next(stage, true);
    EXPECT_EQ(stage.take(), "rin1+ rin1+");
    EXPECT_EQ(s.wait(), StoryScript::WaitWalkIn);
    s.update(stage, 0.1f);
    EXPECT_EQ(stage.take(), "");
    stage.walking = false;
    // The dialog waits for its close; the cut-scene for its stop; "cot" resumes it and waits for
    // its end; "iot" closes it and goes on to the fighters' poses, which wait for their timer.
    s.update(stage, 0.1f);
    EXPECT_EQ(stage.take(), "dd1");
    s.onSignal(stage);
    EXPECT_EQ(stage.take(), "img cg_open");
    s.onSignal(stage);
    EXPECT_EQ(stage.take(), "cot");
    s.onSignal(stage);
    EXPECT_EQ(stage.take(), "iot rswin");
    EXPECT_EQ(s.wait(), StoryScript::WaitTimer);
    s.update(stage, 0.499f);
    EXPECT_EQ(stage.take(), "");
    s.update(stage, 0.002f);
    // Fighters leave and the next command follows at once; the taught turn and the enemy's turn
    // each wait for the battle's action.
    EXPECT_EQ(stage.take(), "cls2 tec0");
    s.onSignal(stage);
    EXPECT_EQ(stage.take(), "pc3001");
    s.onSignal(stage);
    EXPECT_EQ(stage.take(), "end");
    EXPECT_TRUE(s.isOver());
    // Past the end nothing more happens.
    s.onSignal(stage);
    EXPECT_EQ(stage.take(), "");
    EXPECT_TRUE(s.skipped().empty());
}

TEST(StoryScriptTest, WaitsThatCouldNeverEndArePassedOver) {
    struct Case {
        const char* script;
        bool dialogs, cutScenes, fighters;
        const char* calls;
        const char* skipped;
    } cases[] = {
        // An unknown kind, then the end: the story does not stop on it.
        {R"({"cnt": [{"act": "zz"}, {"act": "end"}]})", true, true, true, "end", "zz"},
        // A dialog that cannot be shown.
        {R"({"cnt": [{"act": "dd"}, {"act": "end"}]})", false, true, true, "dd0 end", "dd"},
        // A cut-scene whose file is missing goes on (counted nowhere), so do "cot" and "iot" after it.
        {R"({"cnt": [{"act": "img", "fn": "none"}, {"act": "cot"}, {"act": "iot"}, {"act": "end"}]})", true,
         false, true, "img none cot iot end", "cot iot"},
        // "img" without a name.
        {R"({"cnt": [{"act": "img"}, {"act": "end"}]})", true, true, true, "end", ""},
        // A taught or scripted turn without a fighter on that seat.
        {R"({"cnt": [{"act": "tec", "pos": 2}, {"act": "pc", "team": 1}, {"act": "end"}]})", true, true,
         false, "tec-1 pc0 end", "tec pc"},
        // A pose of no time continues at the next frame.
        {R"({"cnt": [{"act": "rs", "dt": 0, "rlist": [{"team": 0, "pos": 0, "sn": "win"}]}, {"act": "end"}]})",
         true, true, true, "rswin end", ""},
    };
    for (const Case& c : cases) {
        StoryScript s;
        ASSERT_TRUE(s.parse(c.script, nullptr)) << c.script;
        RecordingStage stage;
        stage.dialogs = c.dialogs;
        stage.cutScenes = c.cutScenes;
        stage.fighters = c.fighters;
        s.next(stage, true);
        s.update(stage, 1.0f / 60);
        EXPECT_EQ(stage.take(), c.calls) << c.script;
        std::string skipped;
        for (const std::string& k : s.skipped()) skipped += (skipped.empty() ? "" : " ") + k;
        EXPECT_EQ(skipped, c.skipped) << c.script;
        EXPECT_TRUE(s.isOver()) << c.script;
    }
}

TEST(StoryScriptTest, ABrokenScriptIsRefusedAndOneWithoutCommandsIsEmpty) {
    struct Case {
        const char* text;
        bool parses;
        size_t commands;
    } cases[] = {{"", false, 0},  {"{\"cnt\": [", false, 0}, {"[1, 2]", false, 0},
                 {"{}", true, 0}, {"{\"cnt\": 5}", true, 0}, {"{\"cnt\": [1, {}]}", true, 2}};
    for (const Case& c : cases) {
        StoryScript s;
        std::string error;
        EXPECT_EQ(s.parse(c.text, &error), c.parses) << c.text;
        EXPECT_EQ(s.commands().size(), c.commands) << c.text;
        EXPECT_EQ(error.empty(), c.parses) << c.text;
        // Whatever was read, running it ends without waiting.
        RecordingStage stage;
        s.next(stage, true);
        EXPECT_TRUE(s.isOver()) << c.text;
    }
}

}  // namespace
