/*
 * Checks what readDebugUrl() makes of debugUrl.json in its possible states, and which copy wins
 * when two folders hold one. The file is looked up through the engine's shared FileUtils instance,
 * so each test points that instance at temporary folders before reading. Each test destroys the
 * instance at its end, so no path to a deleted folder reaches the next test.
 */
#include "Classes/app/net/DebugUrl.h"

#include <gtest/gtest.h>

#include "platform/engine/resources/FileUtils.h"
#include "tests/support/TempDir.h"

namespace {

// The present flag tells only that a file was found: broken JSON still sets it and leaves the
// texts empty. Fields are read independently, so a numeric url does not cost the channel. The
// login server needs a url of at least five characters: "a:76" has four and gives none, "a:761"
// has five and is returned.
TEST(DebugUrl, OverrideFileTable) {
    const struct {
        const char* name;
        const char* content;  // null: no file
        bool present;
        const char* url;
        const char* channel;
        const char* loginServer;
    } rows[] = {
        {"absent", nullptr, false, "", "", ""},
        {"short url", R"({"url":"a:76"})", true, "a:76", "", ""},
        {"good url", R"({"url":"10.0.0.5:7611","channel":"XY"})", true, "10.0.0.5:7611", "XY",
         "10.0.0.5:7611"},
        {"five bytes", R"({"url":"a:761"})", true, "a:761", "", "a:761"},
        {"empty", "", true, "", "", ""},
        {"not JSON", "url=10.0.0.5:7611", true, "", "", ""},
        {"cut JSON", R"({"url":"10.0.0.5:7611")", true, "", "", ""},
        {"array", R"(["10.0.0.5:7611"])", true, "", "", ""},
        {"a number", "7611", true, "", "", ""},
        {"url not a string", R"({"url":7611,"channel":"XY"})", true, "", "XY", ""},
        {"channel not a string", R"({"url":"10.0.0.5:7611","channel":{"id":1}})", true, "10.0.0.5:7611", "",
         "10.0.0.5:7611"},
        {"null values", R"({"url":null,"channel":null})", true, "", "", ""},
    };
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (const auto& r : rows) {
        tw::test::TempDir dir;
        files->setDefaultResourceRootPath(dir.Path() + "/");
        // A null content writes no file, while an empty string writes an empty one; the two rows
        // differ in the present flag.
        if (r.content) tw::test::TempDir::WriteFile(dir / "debugUrl.json", r.content);
        DebugUrl d = readDebugUrl();
        EXPECT_EQ(d.present, r.present) << r.name;
        EXPECT_EQ(d.url, r.url) << r.name;
        EXPECT_EQ(d.channel, r.channel) << r.name;
        EXPECT_EQ(d.loginServer(), r.loginServer) << r.name;
    }
    eng::FileUtils::destroyInstance();
}

TEST(DebugUrl, WritableFolderComesBeforeThePackage) {
    tw::test::TempDir package, writable;
    tw::test::TempDir::WriteFile(package / "debugUrl.json", R"({"url":"package.example:7611"})");
    tw::test::TempDir::WriteFile(writable / "debugUrl.json", R"({"url":"127.0.0.1:7611"})");
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(package.Path() + "/");
    files->addSearchPath(writable.Path() + "/", true);
    EXPECT_EQ(readDebugUrl().loginServer(), "127.0.0.1:7611");
    eng::FileUtils::destroyInstance();
}

}  // namespace
