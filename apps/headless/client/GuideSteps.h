// The newbie guides in the transcript: each guide's start (or resumption), its steps as they come
// and are shown (with the node the finger points at), its report to the server and its end. Adds
// two steps: "guide N STEP [FRAMES]" waits until guide N stands on a step of that type and shows it;
// "guides" prints the closing note, every guide of the table with what became of it in this run:
// played, started and not finished, finished before the run, reported without being played (the
// skipping of early guides), or not reached, with what its gate still waits for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kro {
namespace headless {

class HeadlessTranscript;
class ScreenPlayer;

class GuideSteps {
  public:
    explicit GuideSteps(HeadlessTranscript& out);
    ~GuideSteps();
    GuideSteps(const GuideSteps&) = delete;
    GuideSteps& operator=(const GuideSteps&) = delete;

    void AddTo(ScreenPlayer& player);
    // The closing note's text (after "guides: ").
    std::string Outcomes() const;

  private:
    class WaitStep;
    class NoteStep;
    struct Seen {
        bool opened = false;
        bool closed = false;
        bool reported = false;
    };

    HeadlessTranscript& out_;
    std::map<int, Seen> seen_;
    std::unique_ptr<WaitStep> wait_;
    std::unique_ptr<NoteStep> note_;
};

}  // namespace headless
}  // namespace kro
