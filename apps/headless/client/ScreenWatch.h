// What the screens show between the script's steps, told in the transcript after each frame: the
// popups that open and close, the toasts (those the transcript shell told already stay out), and
// the resource update's popup: its progress text as it changes and its retry query, and the main
// menu bar's figures on the screen in front as they change. It also says
// whether an update file is on its way, for frames that must not outrun the transfer.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Node;
namespace test {
class ScreenDriver;
}
}  // namespace eng
class DownloadView;

namespace kro {
namespace headless {

class HeadlessTranscript;

class ScreenWatch {
  public:
    ScreenWatch(HeadlessTranscript& out, eng::test::ScreenDriver& screen) : out_(out), screen_(screen) {}

    void AfterFrame();
    // An update popup is open and its current file on its way.
    bool Fetching() const;

  private:
    DownloadView* OpenDownload() const;
    void TellPopups();
    void TellDownload();
    void TellMenuBar();
    // What the player saw of a battle, told once its result popup opens or its scene goes.
    void TellBattle();

    HeadlessTranscript& out_;
    eng::test::ScreenDriver& screen_;
    std::vector<eng::Node*> popups_;
    std::vector<std::string> popupNames_;
    std::string toast_;
    std::string progress_;
    std::string menuBar_;
    bool askedRetry_ = false;
    const void* battle_ = nullptr;  // the battle layer being watched (compared, never used)
    std::string battleSeen_;
    bool battleTold_ = false;
};

}  // namespace headless
}  // namespace kro
