// With --pictures DIR: a picture of the screen whenever what it shows settles on another scene or
// another set of open popups, numbered in the order they came ("007-GameMainCityView-ChatView.png"),
// each told in the transcript.
#pragma once

#include <string>

namespace eng {
namespace test {
class ScreenDriver;
}
}  // namespace eng

namespace kro {
namespace headless {

class HeadlessTranscript;

class PictureWatch {
  public:
    // Frames a new screen stays as it is before its picture is taken: popups have opened.
    static const int kSettleFrames = 30;

    PictureWatch(HeadlessTranscript& out, eng::test::ScreenDriver& screen, std::string folder)
        : out_(out), screen_(screen), folder_(std::move(folder)) {}

    void AfterFrame();
    int Saved() const { return count_; }

    // A scene's or popup's name fit for a file name: "/", "\\", blanks and control bytes become
    // "_" (other text, Chinese too, stays), no leading ".".
    static std::string FilePart(const std::string& name);

  private:
    HeadlessTranscript& out_;
    eng::test::ScreenDriver& screen_;
    std::string folder_;
    std::string pending_;
    std::string saved_;
    int stable_ = 0;
    int count_ = 0;
};

}  // namespace headless
}  // namespace kro
