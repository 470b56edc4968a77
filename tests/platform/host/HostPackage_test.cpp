/*
 * Writes small packages into a temporary folder, mounts them, and checks what the engine then
 * serves and what the description check reports. A test lays down its manifest and descriptions
 * with write(), mounts the folder, then reads nodes and files back through the engine or compares
 * the messages of CheckDescriptions by way of expectErrors. The last test runs the same mount and
 * check over the sample package instead.
 */
#include "platform/host/HostPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace platform {
namespace host {
namespace {

using eng::Size;
using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::LayoutReader;

class HostPackageTest : public eng::test::EngineTest {
  protected:
    // Parent folders come first because `rel` may be nested, as in layouts/ui/missing.csb.json.
    // For manifest.txt the parent is the package folder itself, which create_directories accepts
    // as already there.
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
        tw::test::TempDir::WriteFile(dir / rel, text);
    }

    tw::test::TempDir dir;
};

// Collects which of the expected parts each message holds, so a miss names what came instead.
void expectErrors(const std::vector<std::string>& errors, const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    // The count catches an error nobody expected, which the search below would pass over. Order
    // does not matter: each part may be found in any message.
    EXPECT_EQ(errors.size(), parts.size()) << all;
    for (const std::string& part : parts) {
        bool found = std::any_of(errors.begin(), errors.end(),
                                 [&](const std::string& e) { return e.find(part) != std::string::npos; });
        EXPECT_TRUE(found) << "no error with: " << part << "\n" << all;
    }
}

TEST_F(HostPackageTest, AMountedPackageServesItsLayoutsWithTheManifestsSizes) {
    // Neither file is written to the folder, so the button's 120 by 50 and the sound's existence
    // below can come only from these manifest lines.
    write("manifest.txt", "image common/btn_ok.png 120 50\nsound sound/click.mp3\n");
    write("layouts/ok.csb.json",
          R"({"root": {"type": "Layout", "size": [640, 1136], "children": [
                {"type": "Button", "name": "btn_ok", "image": "common/btn_ok.png", "position": [100, 100]}]}})");
    std::string error;
    ASSERT_TRUE(HostPackage::Mount(dir.Path(), &error)) << error;
    eng::Node* root = LayoutReader::createNode("ok.csb");
    ASSERT_NE(root, nullptr);
    auto* ok = Helper::seekByName<Button*>(root, "btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getContentSize(), Size(120, 50));
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist("sound/click.mp3"));
    EXPECT_TRUE(HostPackage::CheckDescriptions(dir.Path()).empty());

    // A bad manifest names its line and leaves the mounted package as it was.
    write("other/manifest.txt", "image common/a.png 10\n");
    EXPECT_FALSE(HostPackage::Mount(dir / "other", &error));
    EXPECT_NE(error.find("other/manifest.txt: line 1: image needs"), std::string::npos) << error;
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist("common/btn_ok.png"));
    EXPECT_FALSE(HostPackage::Mount(dir / "nowhere", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(HostPackageTest, TheCheckNamesEveryUnsoundDescription) {
    write("manifest.txt",
          "image common/btn_ok.png 120 50\n"
          "sheet anim/hero.plist anim/hero.png 256 256\n"
          "frame anim/hero.plist body.png 64 64\n");
    write("layouts/ok.csb.json", R"({"root": {"type": "Button", "image": "common/btn_ok.png"}})");
    write("layouts/typo.csb.json", R"({"root": {"type": "Button", "imgae": "common/btn_ok.png"}})");
    write("layouts/bad_type.csb.json", R"({"root": {"type": "Text", "fontSize": "big"}})");
    write("layouts/ui/missing.csb.json", R"({"root": {"type": "Button", "image": "common/btn_buy.png"}})");
    write("layouts/notes.txt", "not a description");
    // Sound: body.png is the frame the manifest declares for the hero sheet, so this file adds no
    // error. In fx below, glow.png is neither a declared frame nor a file.
    write("armatures/hero.ExportJson.json",
          R"({"armatures": [{"name": "hero", "bones": [{"name": "body", "displays": ["body.png"]}],
              "movements": [{"name": "idle", "frames": 30}]}]})");
    write("armatures/fx.csb.json",
          R"({"armatures": [{"name": "fx", "bones": [{"name": "glow", "displays": ["glow.png"]}]}]})");
    write("armatures/broken.csb.json", R"({"armatures": [{"name": "b", "bonez": []}]})");
    write("armatures/ok.csb.json", R"({"armatures": []})");  // also a layout's name
    std::string error;
    // Bad descriptions do not stop a mount; they surface in the check that follows.
    ASSERT_TRUE(HostPackage::Mount(dir.Path(), &error)) << error;
    // Nine files give seven errors: hero gives none, the two ok.csb.json files share the one about
    // their clash, and the other six give one each.
    expectErrors(
        HostPackage::CheckDescriptions(dir.Path()),
        {"layouts/notes.txt: not a description", "ok.csb.json: both a layout and an armature file",
         "typo.csb.json: /root: unknown key \"imgae\"", "bad_type.csb.json: /root: \"fontSize\" must be",
         "ui/missing.csb.json: /root: \"image\": no file \"common/btn_buy.png\" in the package",
         "fx.csb.json: armature \"fx\", bone \"glow\": no sprite frame or file \"glow.png\"",
         "broken.csb.json: /armatures/0: unknown key \"bonez\""});
    EXPECT_TRUE(eng::ui::LayoutDiagnostics::all().empty()) << "a check records no diagnostic";
}

TEST_F(HostPackageTest, TheSampleWorldsScreenDataIsSound) {
    std::string error;
    ASSERT_TRUE(HostPackage::Mount(KRO_SAMPLE_PACKAGE, &error)) << error;
    std::vector<std::string> errors = HostPackage::CheckDescriptions(KRO_SAMPLE_PACKAGE);
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
    // Not vacuous: the message box's layout is there and keeps the names its screen looks up.
    eng::Node* box = LayoutReader::createNode("tankuang_new.csb");
    // Stops here on null, since the look-ups below search under `box`.
    ASSERT_NE(box, nullptr);
    for (const char* name : {"Label_msg", "Image_xiaokuang_0", "Image_1", "Button_ok", "Button_cancel",
                             "Button_ok_center", "Label_13"}) {
        EXPECT_NE(Helper::seekNodeByName(box, name), nullptr) << name;
    }
}

}  // namespace
}  // namespace host
}  // namespace platform
}  // namespace tw
