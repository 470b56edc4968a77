// What the screens show between the script's steps, told in the transcript after each frame: the
// popups that open and close, the toasts (those the transcript shell told already stay out), and
// the resource update's popup: its progress as each file is done and its retry query, the main
// menu bar's figures on the screen in front as they change, and what each battle showed. It also
// says whether an update file is on its way, for frames that must not outrun the transfer. A wait
// of many seconds with nothing told gets a line now and then on what the screen shows.
#pragma once

#include <functional>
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
    // Game seconds without a transcript line before the watch tells what the screen shows.
    static constexpr double kQuietSeconds = 20.0;
    ScreenWatch(HeadlessTranscript& out, eng::test::ScreenDriver& screen) : out_(out), screen_(screen) {}

    void AfterFrame();
    // Told after each frame of the tip boxes (not the queries) that opened in it, with their texts.
    void SetTipBoxes(std::function<void(const std::vector<std::string>&)> told) {
        tipBoxes_ = std::move(told);
    }
    // An update popup is open and its current file on its way.
    bool Fetching() const;

  private:
    DownloadView* OpenDownload() const;
    void TellPopups();
    void TellDownload();
    void TellMenuBar();
    // What the player saw of a battle, told once its result popup opens or its scene goes.
    void TellBattle();
    void TellLongWait();

    HeadlessTranscript& out_;
    eng::test::ScreenDriver& screen_;
    std::vector<eng::Node*> popups_;
    std::vector<std::string> popupNames_;
    std::function<void(const std::vector<std::string>&)> tipBoxes_;
    std::string toast_;
    std::string menuBar_;
    const void* battle_ = nullptr;  // the battle layer being watched (compared, never used)
    std::string battleSeen_;
    bool battleTold_ = false;
    int filesTold_ = -1;  // the update's finished files last told; -1: none told
    bool askedRetry_ = false;
    // A line now and then while nothing else is told: the game time of the last line seen.
    uint64_t linesSeen_ = 0;
    double quietSince_ = 0, nextTell_ = kQuietSeconds;
};

}  // namespace headless
}  // namespace kro
