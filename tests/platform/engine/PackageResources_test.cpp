/*
 * Checks how missing package resources are noticed. The fixture fills the engine's manifest with a
 * few images, a sheet, a font and a file, and the tests then name entries that are or are not in
 * it. A button given an unlisted image is reported once and takes no tap. checkDescription fails
 * on faults that createNode lets pass, and it hands its message to the caller without recording
 * it.
 */
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

class PackageResourcesTest : public test::EngineTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, since the lines below already use the engine.
        test::EngineTest::SetUp();
        engine->manifest().addImage("common/btn_ok.png", Size(120, 50));
        engine->manifest().addSheet("common/ui.plist", "common/ui.png", Size(256, 256),
                                    {{"icon_gold.png", Size(32, 32)}});
        engine->manifest().addFont("hk.TTF");
        engine->manifest().addFile("fonts/num.fnt");
    }
};

TEST_F(PackageResourcesTest, AButtonWhoseImageThePackageLacksIsReportedAndTakesNoTap) {
    std::vector<std::string> logged;
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    Scene* scene = engine->runScene();
    ui::Button* listed = ui::Button::create("common/btn_ok.png");
    listed->setPosition(Vec2(100, 100));
    scene->addChild(listed);
    EXPECT_TRUE(ui::LayoutDiagnostics::all().empty());
    EXPECT_EQ(listed->getContentSize(), Size(120, 50));

    ui::LayoutDiagnostics::expect("btn_buy");
    ui::Button* missing = ui::Button::create();
    // Named before the image is loaded, so that the message can say which button is meant.
    missing->setName("btn_buy");
    missing->loadTextureNormal("common/btn_buy.png");
    missing->setPosition(Vec2(300, 300));
    int clicks = 0;
    missing->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(missing);
    // The sink holds a reference to the local vector, so it is taken out before the test ends.
    // What follows only reads the lines gathered so far.
    setLogSink(nullptr);

    const std::string said = "button \"btn_buy\": no image \"common/btn_buy.png\" in the package";
    ASSERT_EQ(ui::LayoutDiagnostics::all().size(), 1u);
    EXPECT_NE(ui::LayoutDiagnostics::all()[0].find(said), std::string::npos)
        << ui::LayoutDiagnostics::all()[0];
    int saidLines = 0;
    // Each comparison adds 0 or 1, so the sum is the number of log lines with the message.
    for (const std::string& line : logged) saidLines += line.find(said) != std::string::npos;
    EXPECT_EQ(saidLines, 1);
    // Without an image the button has no size of its own, unlike the listed one, which took 120x50
    // from the manifest.
    EXPECT_EQ(missing->getContentSize(), Size::ZERO);
    // Not even the point where it stands takes a tap.
    engine->step();
    engine->tap(Vec2(300, 300));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PackageResourcesTest, AStrictCheckFailsOnWhatTheLenientReaderLetsPass) {
    // The cases pair sound entries with faulty ones. "icon_gold.png" passes as a frame of the
    // listed sheet although no file has that name, and "Arial" passes as a system font, while
    // "fonts/none.ttf" is looked up as a file.
    struct Case {
        const char* what;
        const char* node;   // the one child of the root
        const char* error;  // "" for a sound description
    } cases[] = {
        {"sound", R"({"type": "Button", "name": "b", "image": "common/btn_ok.png", "fontName": "hk.TTF"})",
         ""},
        {"a frame of a listed sheet",
         R"({"type": "ImageView", "image": "icon_gold.png", "imageType": "plist"})", ""},
        {"a system font", R"({"type": "Text", "fontName": "Arial"})", ""},
        {"unknown key", R"({"type": "Button", "imgae": "common/btn_ok.png"})", "unknown key \"imgae\""},
        {"bad type", R"({"type": "Button", "touch": "yes"})", "\"touch\" must be true or false"},
        {"missing image", R"({"type": "Button", "name": "b", "image": "common/btn_no.png"})",
         "/root/children/0 (\"b\"): \"image\": no file \"common/btn_no.png\" in the package"},
        {"missing pressed image", R"({"type": "Button", "pressedImage": "common/btn_no.png"})",
         "\"pressedImage\": no file"},
        {"missing frame", R"({"type": "ImageView", "image": "icon_none.png", "imageType": "plist"})",
         "\"image\": no sprite frame \"icon_none.png\""},
        {"missing font file", R"({"type": "Text", "fontName": "fonts/none.ttf"})", "\"fontName\": no file"},
        {"missing bitmap font", R"({"type": "TextBMFont", "fntFile": "fonts/none.fnt"})",
         "\"fntFile\": no file"},
        {"bitmap font", R"({"type": "TextBMFont", "fntFile": "fonts/num.fnt"})", ""},
        {"missing atlas map", R"({"type": "TextAtlas", "text": "12", "charMap": "num.png"})",
         "\"charMap\": no file \"num.png\""},
        {"missing nested layout", R"({"type": "ProjectNode", "file": "none.csb"})", "no description"},
        {"missing image in a nested layout", R"({"type": "ProjectNode", "file": "nested_bad.csb"})",
         "nested_bad.csb.json: /root: \"image\": no file \"bg.png\""},
    };
    // The fault lies one layout deeper, so the expected message names this file and its own /root,
    // not the place in the outer one.
    ui::LayoutReader::registerDescription("nested_bad.csb",
                                          R"({"root": {"type": "ImageView", "image": "bg.png"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The node becomes the only child of a plain Layout, which is why the expected paths start
        // with /root/children/0.
        const std::string json = std::string(R"({"root": {"type": "Layout", "children": [)") + c.node + "]}}";
        ui::LayoutReader::registerDescription("check.csb", json);
        std::string error;
        bool ok = ui::LayoutReader::checkDescription("check.csb", &error);
        // An empty expected text marks a description that has to pass.
        if (*c.error == '\0') {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // The lenient reader builds the same with the widget left without its image.
    ui::LayoutReader::registerDescription("lenient.csb",
                                          R"({"root": {"type": "ImageView", "image": "bg.png"}})");
    EXPECT_NE(ui::LayoutReader::createNode("lenient.csb"), nullptr);
    EXPECT_TRUE(ui::LayoutDiagnostics::all().empty()) << "the check records nothing";
}

TEST_F(PackageResourcesTest, ABrokenTimelineFailsTheCheck) {
    ui::LayoutReader::registerDescription(
        "anim.csb", R"({"root": {"type": "Layout"}, "animations": [{"name": "in", "start": 9, "end": 3}]})");
    std::string error;
    // The tree is sound and only the range from 9 to 3 is wrong, so the check has to read the
    // animations as well as the nodes.
    EXPECT_FALSE(ui::LayoutReader::checkDescription("anim.csb", &error));
    EXPECT_NE(error.find("\"end\" before \"start\""), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
