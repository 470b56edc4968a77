/*
 * Feeds JSON layout descriptions to the reader and checks the node trees, timelines and messages
 * that come out. The usual path is registerDescription under a .csb name, then loadScreen or
 * createNode, then look-ups by name in the built tree. A failed build returns null and puts its
 * message both in the caller's error string and in LayoutDiagnostics. Descriptions, node
 * factories, record mode and diagnostics are reached through static calls and are not tied to one
 * test object, so tests that switch a factory or record mode switch it back before they end.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/engine/eng.h"
#include "platform/engine/test/ScreenTest.h"

namespace eng {
namespace {

class LayoutReaderTest : public test::ScreenTest {};

TEST_F(LayoutReaderTest, BuildsTheWidgetTreeFromTheDescription) {
    ui::LayoutReader::registerDescription("ui/Shop.csb", R"({
      "root": {"type": "Layout", "name": "root", "size": [640, 1136], "children": [
        {"type": "ImageView", "name": "img_bg", "image": "bg.png", "size": [640, 1136], "anchor": [0, 0]},
        {"type": "Button", "name": "btn_close", "tag": 3, "position": [600, 1100], "size": [60, 60],
         "text": "关闭", "fontSize": 24},
        {"type": "Text", "name": "txt_gold", "text": "1200", "fontSize": 20, "position": [100, 1100],
         "textColor": [255, 200, 0]},
        {"type": "LoadingBar", "name": "bar_exp", "percent": 40},
        {"type": "ListView", "name": "list_goods", "size": [600, 800], "itemsMargin": 4, "children": [
          {"type": "Layout", "name": "item", "size": [600, 100]},
          {"type": "Layout", "name": "item", "size": [600, 100], "visible": false}
        ]},
        {"type": "Node", "name": "node_fx", "children": [{"type": "Sprite", "name": "spr_star"}]}
      ]},
      "animations": [{"name": "Animation0", "start": 0, "end": 30}, {"name": "loop", "start": 30, "end": 90}]
    })");
    // The calls to textOf, find, isShown and tap below take no root; they search the screen loaded
    // here.
    Node* root = loadScreen("ui/Shop.csb");
    ASSERT_NE(root, nullptr);
    auto* w = dynamic_cast<ui::Widget*>(root);
    ASSERT_NE(w, nullptr);
    // The root remembers the name it was asked for, without the .json that the reader's messages
    // add.
    EXPECT_EQ(w->getLayoutFile(), "ui/Shop.csb");
    auto* close = ui::Helper::seekByName<ui::Button*>(root, "btn_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTag(), 3);
    EXPECT_EQ(close->getTitleText(), "关闭");
    EXPECT_EQ(close->getContentSize(), Size(60, 60));
    EXPECT_EQ(textOf("txt_gold"), "1200");
    // For a button textOf gives the title, so labels and buttons can be checked alike.
    EXPECT_EQ(textOf("btn_close"), "关闭");
    EXPECT_FLOAT_EQ(find<ui::LoadingBar*>("bar_exp")->getPercent(), 40.0f);
    auto* list = find<ui::ListView*>("list_goods");
    ASSERT_NE(list, nullptr);
    // Both rows count, although they share the name "item" and the second is invisible.
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 4.0f);
    EXPECT_NE(find<Sprite*>("spr_star"), nullptr);
    EXPECT_TRUE(isShown("btn_close"));
    // A name that is not in the tree answers false and does not fail the test by itself.
    EXPECT_FALSE(isShown("nothing"));
    EXPECT_TRUE(tap("btn_close"));

    ui::ActionTimeline* t = ui::LayoutReader::createTimeline("ui/Shop.csb");
    ASSERT_NE(t, nullptr);
    // The ranges are 0..30 and 30..90, so the duration reaches the highest end index.
    EXPECT_EQ(t->getDuration(), 90);
    EXPECT_EQ(t->getAnimationInfo("loop").endIndex, 90);
    int ends = 0;
    t->setLastFrameCallFunc([&]() { ++ends; });
    // The timeline advances as an action of the root, so it has to be run before engine->step can
    // move it.
    root->runAction(t);
    EXPECT_TRUE(t->play("Animation0", false));
    // An unknown animation is refused without disturbing the one in play: Animation0 still ends on
    // its 30th frame below.
    EXPECT_FALSE(t->play("Animation9", false));
    engine->step(29);
    EXPECT_EQ(ends, 0);
    engine->step(1);  // the 30th frame of 1/60 s
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(LayoutReaderTest, ANestedLayoutKeepsItsOwnContent) {
    // The outer node names the place, the size and the name; the nested root's own text, bar and
    // list margin are not reset to the defaults of a key the outer node cannot carry.
    ui::LayoutReader::registerDescription("label.csb", R"({"root": {"type": "Text", "text": "hello"}})");
    ui::LayoutReader::registerDescription("bar.csb", R"({"root": {"type": "LoadingBar", "percent": 40}})");
    ui::LayoutReader::registerDescription("list.csb", R"({"root": {"type": "ListView", "itemsMargin": 6}})");
    ui::LayoutReader::registerDescription("outer.csb", R"({"root": {"type": "Layout", "children": [
      {"type": "ProjectNode", "name": "label", "file": "label.csb", "position": [5, 6]},
      {"type": "ProjectNode", "name": "bar", "file": "bar.csb"},
      {"type": "ProjectNode", "name": "list", "file": "list.csb"}]}})");
    Node* root = loadScreen("outer.csb");
    ASSERT_NE(root, nullptr);
    // The nested root has no name, so finding it as "label" shows that the outer node's name was
    // put on it while its text stayed.
    EXPECT_EQ(textOf("label"), "hello");
    EXPECT_EQ(find<ui::Text*>("label")->getPosition(), Vec2(5, 6));
    EXPECT_FLOAT_EQ(find<ui::LoadingBar*>("bar")->getPercent(), 40.0f);
    EXPECT_FLOAT_EQ(find<ui::ListView*>("list")->getItemsMargin(), 6.0f);
}

TEST_F(LayoutReaderTest, TheGamesOwnClassBuildsEveryNodeOfAType) {
    // A button with the game's press feedback, and a list that hears its direction.
    struct GameButton : ui::Button {
        // The create functions here run init before autorelease and return a node the caller does
        // not own; it lives on only if a parent or a retain holds it.
        static GameButton* create() {
            auto* b = new GameButton();
            b->init();
            b->autorelease();
            return b;
        }
        void onPressStateChangedToPressed(bool byTouch) override {
            // The base call comes first so the button keeps its normal pressed behaviour; the
            // count then adds only presses made by touch.
            ui::Button::onPressStateChangedToPressed(byTouch);
            if (byTouch) ++presses;
        }
        int presses = 0;
    };
    struct GameList : ui::ScrollView {
        static GameList* create() {
            auto* l = new GameList();
            l->init();
            l->autorelease();
            return l;
        }
        void setDirection(Direction d) override {
            ui::ScrollView::setDirection(d);
            // Counts every call, so the 1 expected below means that the single "direction" key
            // arrived through this virtual override, and that nothing else called it on the way.
            ++directionCalls;
        }
        int directionCalls = 0;
    };
    ASSERT_TRUE(ui::LayoutReader::setNodeFactory("Button", [] { return GameButton::create(); }));
    ASSERT_TRUE(ui::LayoutReader::setNodeFactory("ScrollView", [] { return GameList::create(); }));
    // Only type names the reader knows can have a factory; any other is refused with false.
    EXPECT_FALSE(ui::LayoutReader::setNodeFactory("Bogus", [] { return Node::create(); }));
    ui::LayoutReader::registerDescription("game.csb", R"({"root": {"type": "Layout", "size": [640, 1136],
      "children": [{"type": "Button", "name": "btn", "size": [100, 50], "position": [100, 100]},
                   {"type": "ScrollView", "name": "list", "size": [300, 300], "position": [300, 300],
                    "direction": "horizontal", "children": [{"type": "Layout", "name": "row"}]}]}})");
    Node* root = loadScreen("game.csb");
    ASSERT_NE(root, nullptr);
    // The typed look-up checks the class as well as the name, so a plain ui::Button called "btn"
    // would give null here.
    auto* btn = find<GameButton*>("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(tap("btn"));
    EXPECT_EQ(btn->presses, 1);
    auto* list = find<GameList*>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->directionCalls, 1);
    EXPECT_EQ(list->getChildrenCount(), 1);

    // A factory of another class fails the description instead of being taken for a button.
    ui::LayoutReader::setNodeFactory("Button", [] { return ui::Text::create(); });
    // Announced before the build that fails, so the message counts as an expected one when it is
    // recorded.
    ui::LayoutDiagnostics::expect("made no Button");
    std::string error;
    EXPECT_EQ(ui::LayoutReader::createNode("game.csb", &error), nullptr);
    // The path counts children from 0 and adds the node's name in brackets, which leads straight
    // to the faulty entry in the JSON.
    EXPECT_NE(error.find("/root/children/0 (\"btn\"): the game's factory for Button made no Button"),
              std::string::npos)
        << error;
    // A null factory brings back the built-in class. The factories would otherwise outlive this
    // test, and "Button" would go on making a Text.
    ui::LayoutReader::setNodeFactory("Button", nullptr);
    ui::LayoutReader::setNodeFactory("ScrollView", nullptr);
    Node* plain = ui::LayoutReader::createNode("game.csb");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<GameButton*>(ui::Helper::seekNodeByName(plain, "btn")), nullptr);
}

TEST_F(LayoutReaderTest, ReadsDescriptionFilesThroughTheSearchPaths) {
    FileUtils::getInstance()->addSearchPath(ENG_TEST_LAYOUTS);
    // Nothing is registered under this name, so the description has to come from a file in the
    // folder just added.
    Node* root = ui::LayoutReader::createNode("touch_cases.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(ui::Helper::seekByName<ui::ScrollView*>(root, "scroll"), nullptr);
    ui::LayoutDiagnostics::expect("nowhere.csb.json: no description");
    std::string error;
    EXPECT_EQ(ui::LayoutReader::createNode("nowhere.csb", &error), nullptr);
    EXPECT_EQ(error, "nowhere.csb.json: no description of the layout \"nowhere.csb\"");
}

TEST_F(LayoutReaderTest, ALayoutBuiltAgainIsReadOnceUntilTheFilesChange) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/eng_layout_XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    auto writeRow = [&](const char* name) {
        // The stream is a temporary that is destroyed at the end of the statement, so the file is
        // flushed and closed before the reader opens it.
        std::ofstream(folder + "/row.csb.json")
            << R"({"root": {"type": "Layout", "name": ")" << name << R"(", "size": [100, 40]}})";
    };
    writeRow("first");
    FileUtils* fu = FileUtils::getInstance();
    fu->addSearchPath(folder);
    // The counter belongs to the shared FileUtils and may already have moved, so only the
    // difference from here on is compared.
    const uint64_t reads = fu->counts().reads;
    for (int row = 0; row < 20; ++row) {
        Node* n = ui::LayoutReader::createNode("row.csb");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getName(), "first");
    }
    // Twenty builds cost one read, and yet each of them gave a node with the right name.
    EXPECT_EQ(reads + 1, fu->counts().reads);
    // A resource update rewrote it: after the purge that comes with the new version, the new text.
    writeRow("second");
    fu->purgeCachedEntries();
    Node* n = ui::LayoutReader::createNode("row.csb");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getName(), "second");
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove((folder + "/row.csb.json").c_str());
    rmdir(folder.c_str());
}

TEST_F(LayoutReaderTest, RejectsMalformedDescriptionsWithTheFileNamed) {
    struct Case {
        const char* json;
        // A part of the expected message, not the whole: the second case, for one, leaves out the
        // offset at which parsing stops.
        const char* error;
    };
    const Case cases[] = {
        {"", "bad.csb.json: not valid JSON at offset 0"},
        {"{\"root\": {\"type\": \"Layout\",}", "bad.csb.json: not valid JSON at offset"},
        {"[]", "bad.csb.json: the description must be an object"},
        {"{}", "bad.csb.json: \"root\" must be an object"},
        {"{\"root\": {}, \"extra\": 1}", "bad.csb.json: unknown key \"extra\""},
        {"{\"root\": {\"name\": \"a\"}}", "bad.csb.json: /root: \"type\" is missing"},
        {"{\"root\": {\"type\": \"Gadget\"}}", "bad.csb.json: /root: unknown type \"Gadget\""},
        {"{\"root\": {\"type\": \"Layout\", \"size\": [1]}}", "\"size\" must be an array of two numbers"},
        {"{\"root\": {\"type\": \"Layout\", \"size\": [-1, 5]}}", "\"size\" must not be negative"},
        {"{\"root\": {\"type\": \"Layout\", \"tag\": \"x\"}}", "\"tag\" must be an integer"},
        {"{\"root\": {\"type\": \"Layout\", \"visible\": 1}}", "\"visible\" must be true or false"},
        {"{\"root\": {\"type\": \"Layout\", \"opacity\": 300}}", "\"opacity\" must be 0..255"},
        {"{\"root\": {\"type\": \"Layout\", \"colour\": [1, 2, 3]}}", "unknown key \"colour\""},
        {"{\"root\": {\"type\": \"Layout\", \"children\": {}}}", "\"children\" must be an array"},
        {"{\"root\": {\"type\": \"Layout\", \"children\": [{\"type\": \"Text\", \"name\": \"t\", "
         "\"percent\": 3}]}}",
         "bad.csb.json: /root/children/0 (\"t\"): \"percent\" does not apply to a Text"},
        {"{\"root\": {\"type\": \"Sprite\", \"touch\": true}}", "\"touch\" needs a widget"},
        {"{\"root\": {\"type\": \"ProjectNode\", \"file\": \"bad.csb\"}}",
         "bad.csb.json: /root: bad.csb.json"},
        {"{\"root\": {\"type\": \"Layout\"}, \"animations\": [{\"name\": \"A\", \"start\": 5, \"end\": 1}]}",
         "\"end\" before \"start\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Registering the same name again replaces the previous case's description.
        ui::LayoutReader::registerDescription("bad.csb", c.json);
        // Emptied for each case, so that front() and back() below can only be messages of this
        // one.
        ui::LayoutDiagnostics::clear();
        std::string error;
        Node* n = ui::LayoutReader::createNode("bad.csb", &error);
        ui::ActionTimeline* t = ui::LayoutReader::createTimeline("bad.csb");
        // Picks the call that has to fail. Of the cases above only the last matches, through the
        // word "before": its tree is sound and its animation runs from 5 to 1, so the timeline
        // must be null. For the others createNode must fail.
        if (std::string(c.error).find("animations") == std::string::npos &&
            std::string(c.error).find("before") == std::string::npos) {
            EXPECT_EQ(n, nullptr);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            ASSERT_FALSE(ui::LayoutDiagnostics::all().empty());
            // createNode ran before createTimeline, so its message is the first even if the
            // timeline adds another.
            EXPECT_EQ(ui::LayoutDiagnostics::all().front(), error);
        } else {
            EXPECT_EQ(t, nullptr);
            ASSERT_FALSE(ui::LayoutDiagnostics::all().empty());
            // The timeline was asked for last, so its message is at the back.
            EXPECT_NE(ui::LayoutDiagnostics::all().back().find(c.error), std::string::npos);
        }
    }
    ui::LayoutDiagnostics::clear();
    engine->step(1);  // whatever was built before the error goes with the pool
}

TEST_F(LayoutReaderTest, GarbageNeverCrashesTheReader) {
    // Every prefix of a valid description, and bytes flipped in it.
    const std::string good =
        R"({"root": {"type": "Layout", "name": "r", "size": [10, 10], "children": [{"type": "Button", "name": "b"}]}})";
    // Starts with the empty string and stops one short of the full text, so each prefix lacks at
    // least the closing brace and must give null.
    for (size_t n = 0; n < good.size(); ++n) {
        ui::LayoutReader::registerDescription("cut.csb", good.substr(0, n));
        EXPECT_EQ(ui::LayoutReader::createNode("cut.csb"), nullptr);
    }
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // XOR with a non-zero mask changes the byte at each position: the opening '{' (0x7b)
        // becomes '!' (0x21).
        bad[i] = static_cast<char>(bad[i] ^ 0x5a);
        ui::LayoutReader::registerDescription("flip.csb", bad);
        // The result is left unchecked because some flips still give valid JSON: the name "r"
        // (0x72) turns into "(" (0x28), which is only another name. The test asks that the reader
        // survives.
        ui::LayoutReader::createNode("flip.csb");
        ui::LayoutReader::createTimeline("flip.csb");
    }
    // Nesting a layout in itself stops at the depth limit.
    ui::LayoutReader::registerDescription("self.csb",
                                          R"({"root": {"type": "ProjectNode", "file": "self.csb"}})");
    std::string error;
    EXPECT_EQ(ui::LayoutReader::createNode("self.csb", &error), nullptr);
    EXPECT_NE(error.find("nest too deep"), std::string::npos) << error;
    ui::LayoutDiagnostics::clear();
    engine->step(1);
}

TEST_F(LayoutReaderTest, StrictLookUpsRecordMissesAgainstTheLayout) {
    ui::LayoutReader::registerDescription(
        "ui/Bag.csb", R"({"root": {"type": "Layout", "children": [{"type": "Text", "name": "txt"}]}})");
    Node* root = loadScreen("ui/Bag.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(ui::Helper::seekByName<ui::Text*>(root, "txt"), nullptr);
    EXPECT_TRUE(ui::LayoutDiagnostics::all().empty());
    // The miss is recorded against the layout file of the root searched, together with the class
    // asked for.
    EXPECT_EQ(ui::Helper::seekByName<ui::Button*>(root, "btn_sell"), nullptr);
    ASSERT_EQ(ui::LayoutDiagnostics::all().size(), 1u);
    EXPECT_EQ(ui::LayoutDiagnostics::all()[0],
              "ui/Bag.csb: no widget named \"btn_sell\" (looked up as eng::ui::Button)");
    EXPECT_EQ(ui::LayoutDiagnostics::unexpected().size(), 1u);
    // An expectation may also be stated after the message was recorded; a part of the text is
    // enough to take it off the unexpected list.
    expectDiagnostic("\"btn_sell\"");
    EXPECT_TRUE(ui::LayoutDiagnostics::unexpected().empty());
}

// A screen that comes back with the same broken description records nothing new; and however many
// problems a long run meets, what is kept stays bounded.
TEST_F(LayoutReaderTest, DiagnosticsStayBoundedInALongRun) {
    ui::LayoutReader::registerDescription("ui/Broken.csb", "{");
    // All three failures give the same message, which is kept once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ui::LayoutReader::createNode("ui/Broken.csb"), nullptr);
    EXPECT_EQ(ui::LayoutDiagnostics::all().size(), 1u);
    // The number in each name makes each message different, so repeats cannot hide the limit;
    // twice the limit is sure to run past it.
    for (size_t i = 0; i < 2 * ui::LayoutDiagnostics::kMaxMessages; ++i)
        ui::LayoutReader::createNodeFromString("ui/Other" + std::to_string(i) + ".csb", "[", nullptr);
    EXPECT_EQ(ui::LayoutDiagnostics::all().size(), ui::LayoutDiagnostics::kMaxMessages);
    // The first message is still in front, so at the limit new messages are dropped and old ones
    // stay. A find result of 0 means the text begins with the name.
    EXPECT_EQ(ui::LayoutDiagnostics::all()[0].find("ui/Broken.csb"), 0u);
    ui::LayoutDiagnostics::clear();
}

TEST_F(LayoutReaderTest, RecordModeStartsFromNothingAndPrintsTheSkeleton) {
    ui::LayoutReader::setRecordMode(true);
    Node* root = loadScreen("ui/New.csb");
    ASSERT_NE(root, nullptr);
    // In record mode a typed look-up that misses makes a node of the type asked for. The name, the
    // type and the order of these two calls are what the skeleton prints.
    auto* b = ui::Helper::seekByName<ui::Button*>(root, "btn_go");
    auto* t = ui::Helper::seekByName<ui::Text*>(root, "txt_name");
    EXPECT_NE(b, nullptr);  // placeholders, so the screen goes on
    EXPECT_NE(t, nullptr);
    EXPECT_TRUE(ui::LayoutDiagnostics::all().empty());
    std::string skeleton = ui::LayoutReader::skeleton("ui/New.csb");
    // Switched off before the skeleton is read back, so that btn_go further down must come from
    // the description and cannot be a fresh placeholder.
    ui::LayoutReader::setRecordMode(false);
    EXPECT_EQ(skeleton,
              "{\n  \"root\": {\"type\": \"Layout\", \"size\": [640, 1136], \"children\": [\n"
              "    {\"type\": \"Button\", \"name\": \"btn_go\"},\n"
              "    {\"type\": \"Text\", \"name\": \"txt_name\"}\n  ]}\n}\n");
    // The skeleton is itself a description the reader takes.
    ui::LayoutReader::registerDescription("ui/New2.csb", skeleton);
    Node* again = ui::LayoutReader::createNode("ui/New2.csb");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(ui::Helper::seekByName<ui::Button*>(again, "btn_go"), nullptr);
    ui::LayoutReader::clearRecorded();
}

}  // namespace
}  // namespace eng
