/*
 * Reads descriptor strings and checks which of three forms each takes: an image name with template
 * text after the first ';', a name with a frame count and duration after '#', or a bare name.
 * Describe turns the filled descriptor into one line for comparison, using DescribeCOT for the
 * text form. A failed read must return its error and leave the output as it was. Log messages are
 * discarded for the length of each test.
 */
#include "framework/gkro/scene/cot/ComposedObjectDescriptor.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/Log.h"
#include "tests/framework/gkro/scene/cot/COTTestText.h"

namespace tw {
namespace GKro {
namespace {

void QuietLog(int, const char*, const char*) {}

// "text hero.png: columns=4", "strip walk.png 6x80", "single icon.png 1x100".
std::string Describe(const ComposedObjectDescriptor& d) {
    switch (d.form) {
        case ComposedObjectDescriptor::Form::Text:
            return "text " + d.imageName + ": " + DescribeCOT(d.text);
        case ComposedObjectDescriptor::Form::Strip:
            return "strip " + d.imageName + " " + std::to_string(d.frameCount) + "x" +
                   COTNumber(d.frameDurationMs);
        case ComposedObjectDescriptor::Form::Single:
            return "single " + d.imageName + " " + std::to_string(d.frameCount) + "x" +
                   COTNumber(d.frameDurationMs);
    }
    return "?";
}

class ComposedObjectDescriptorTest : public ::testing::Test {
  protected:
    void SetUp() override { m_previousSink = SetLogSink(&QuietLog); }
    void TearDown() override { SetLogSink(m_previousSink); }

    LogSink m_previousSink = nullptr;
};

TEST_F(ComposedObjectDescriptorTest, FormsAreTriedInOrder) {
    struct Case {
        std::string descriptor;
        const char* read;
    };
    // A missing duration gives 100, and letters after a number are passed over: 6x,+80ms reads as
    // 6 and 80. A count below 1 becomes 1, however far below, while 65536 is the largest accepted.
    // The last strip shows 2.14748e+09 because COTNumber prints six significant digits.
    const Case cases[] = {
        {"hero.png;FRAME:4;FRAME_SEQ:[0(100)>3]", "text hero.png: columns=4 seq=[0@100,1@100,2@100,3@100]"},
        {"a.png;", "text a.png: "},
        // The first ';' ends the name, whatever the name holds before it.
        {"a#b.png;FRAME:2", "text a#b.png: columns=2"},
        {"walk.png#6;LOOP:0", "text walk.png#6: loop=0"},
        {"walk.png#6,80", "strip walk.png 6x80"},
        {"walk.png#6", "strip walk.png 6x100"},
        {"walk.png#0", "strip walk.png 1x100"},
        {"walk.png#-3", "strip walk.png 1x100"},
        {"walk.png#-99999999999999999999", "strip walk.png 1x100"},
        {"walk.png# +6 , 80", "strip walk.png 6x80"},
        {"walk.png#\xc2\xa0\t6", "strip walk.png 6x100"},
        {"walk.png#6x,+80ms", "strip walk.png 6x80"},
        {"walk.png#6,0", "strip walk.png 6x0"},
        {"walk.png#65536,2147483647", "strip walk.png 65536x2.14748e+09"},
        {"icon.png", "single icon.png 1x100"},
        {"img/a b.png", "single img/a b.png 1x100"},
    };
    for (const Case& c : cases) {
        ComposedObjectDescriptor d;
        EXPECT_EQ(COTError::None, ReadComposedObjectDescriptor(c.descriptor, &d)) << c.descriptor;
        EXPECT_EQ(c.read, Describe(d)) << c.descriptor;
    }
}

TEST_F(ComposedObjectDescriptorTest, BadDescriptorsFailAndLeaveTheOutputAlone) {
    struct Case {
        std::string descriptor;
        COTError error;
    };
    const COTError syntax = COTError::Syntax;
    const COTError range = COTError::NumberOutOfRange;
    // After the first ';' a '#' is plain template text, so FRAME:2#3 is a syntax error and not a
    // strip. The explicit lengths 8 and 11 keep the NUL bytes in the strings.
    const Case cases[] = {
        {"", COTError::NoImageName},
        {";FRAME:4", COTError::NoImageName},
        {"#6", COTError::NoImageName},
        {"walk.png#", syntax},
        {"walk.png#x", syntax},
        {"walk.png#,80", syntax},
        {"walk.png#--3", syntax},
        {"walk.png#+-3", syntax},
        {"walk.png#6,", syntax},
        {"walk.png#6,x", syntax},
        {"walk.png#6,+-80", syntax},
        {"walk.png#6,-80", range},
        {"walk.png#65537", range},
        {"walk.png#99999999999999999999", range},
        {"walk.png#6,2147483648", range},
        {"a.png;FRAME 4", syntax},
        {"a.png;FRAME_SEQ:[]", syntax},
        {"a.png;FRAME:2#3", syntax},
        {"a.png;BOGUS", COTError::UnknownProperty},
        {"a.png;FRAME_SEQ:[0>99999]", COTError::TooManyFrames},
        {std::string("a.png\0#6", 8), COTError::NulByte},
        {std::string("walk.png#6\0", 11), COTError::NulByte},
        {std::string(kCOTMaxTextBytes + 1, 'a'), COTError::TextTooLong},
    };
    for (const Case& c : cases) {
        ComposedObjectDescriptor d;
        // Marks the output so that a write before the failure shows; the form, count and duration
        // stay at their defaults, single and 1x100.
        d.imageName = "kept";
        d.text.columns = 9;
        EXPECT_EQ(c.error, ReadComposedObjectDescriptor(c.descriptor, &d)) << c.descriptor;
        EXPECT_EQ("single kept 1x100", Describe(d)) << c.descriptor;
        // Describe prints the template only in the text form, so the columns need a check of their
        // own.
        EXPECT_EQ(9, d.text.columns) << c.descriptor;
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
