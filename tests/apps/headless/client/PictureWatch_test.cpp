#include "apps/headless/client/PictureWatch.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/headless/client/HeadlessClient.h"

namespace {

// Scene and popup names make the file names of --pictures: nothing in them leaves the folder or
// hides the file, and Chinese names stay readable.
TEST(PictureWatchTest, ANameBecomesOneSafeFileNamePart) {
    struct Case {
        const char* name;
        const char* part;
    };
    const Case cases[] = {
        {"GameMainCityView", "GameMainCityView"},
        {"杂货铺", "杂货铺"},
        {"../../etc/passwd", "_.._.._etc_passwd"},
        {".hidden", "_.hidden"},
        {"", "_"},
        {"a b\tc\\d\x7f", "a_b_c_d_"},
    };
    for (const Case& c : cases) EXPECT_EQ(kro::headless::PictureWatch::FilePart(c.name), c.part) << c.name;
}

TEST(PictureWatchTest, ThePicturesOptionNamesAFolder) {
    kro::headless::HeadlessOptions options;
    std::string error;
    char program[] = "kro-headless", flag[] = "--pictures", folder[] = "/tmp/shots";
    char* args[] = {program, flag, folder};
    ASSERT_TRUE(kro::headless::ParseHeadlessArgs(3, args, &options, &error)) << error;
    EXPECT_EQ(options.picturesDir, "/tmp/shots");
    kro::headless::HeadlessOptions bare;
    EXPECT_FALSE(kro::headless::ParseHeadlessArgs(2, args, &bare, &error));
    EXPECT_EQ(error, "--pictures needs a value");
}

}  // namespace
