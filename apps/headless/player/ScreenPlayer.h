// The headless player: runs a script of steps against the game's screens as a person would, through
// the engine harness's screen driver (outside GoogleTest), one engine frame at a time. Waits are
// bounded in frames; a failed step prints what the screen holds and ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/headless/player/PlayerScript.h"

namespace eng {
namespace test {
class ScreenDriver;
}
}  // namespace eng

namespace kro {
namespace headless {

enum class StepStatus { Running, Done, Failed };

// A step of the program's own kind (today's login and game requests through the network handler):
// started once, then polled after every frame until it ends.
class PlayerCommand {
  public:
    virtual ~PlayerCommand() = default;
    // "" when the arguments are right, else why not (checked before the script runs).
    virtual std::string Check(const std::vector<std::string>& args) const = 0;
    virtual void Start(const std::vector<std::string>& args) = 0;
    // Failed with the reason in `why`.
    virtual StepStatus Poll(std::string* why) = 0;
    // Frames the step may take.
    virtual int MaxFrames() const { return 3600; }
    // What the step still waits for, for the report of one that took too long ("" for nothing).
    virtual std::string Waiting() const { return ""; }
};

class ScreenPlayer {
  public:
    // Frames a wait takes at most unless its step says otherwise.
    static const int kDefaultWaitFrames = 600;
    // A drag's moves, a frame after the press and after each move.
    static const int kDragMoves = 5;

    using FrameRunner = std::function<void()>;
    using Printer = std::function<void(const std::string& line)>;

    // `runFrame` runs one engine frame (the host layer's driver in the program, the harness in
    // tests); `print` takes the transcript's lines.
    ScreenPlayer(eng::test::ScreenDriver& screen, FrameRunner runFrame, Printer print);
    ~ScreenPlayer();
    ScreenPlayer(const ScreenPlayer&) = delete;
    ScreenPlayer& operator=(const ScreenPlayer&) = delete;

    // A verb of the program's own; the command is not owned and must outlive the run.
    void AddCommand(const std::string& verb, PlayerCommand* command) { commands_[verb] = command; }
    // Where "picture NAME" saves NAME.png (through the harness's screen painter); empty, the
    // default: the step saves nothing and says so.
    void SetPictureFolder(const std::string& folder) { pictureFolder_ = folder; }
    // Asked before every frame: true ends the run as failed (a limit of real time).
    void SetExpired(const std::function<bool()>& expired) { expired_ = expired; }
    // Asked before every frame too: a reason ("" for none) ends the run as failed at once, the
    // step failing with it (a lost link that no step can bring back).
    void SetAbort(const std::function<std::string()>& abort) { abort_ = abort; }

    // "" when every step is known and has the right arguments, else "line N: why".
    std::string Check(const PlayerScript& script) const;
    // Checks, then plays the steps in order; false at the first that fails, after printing
    // "FAILED: step N (line L) <step>: why" and what the screen holds.
    bool Run(const PlayerScript& script);
    const std::string& FailureReport() const { return failure_; }
    int StepsDone() const { return done_; }

    // The bus code of a name ("EventTypeLogin", "kUpdateRedDot") or of a number; false for none.
    static bool BusCodeOf(const std::string& name, int32_t* code);

  private:
    std::string CheckStep(const PlayerStep& step) const;
    // Plays one step; "" when it held, else why not.
    std::string Play(const PlayerStep& step);
    std::string Wait(const PlayerStep& step);
    // The movement the armature at the path plays while it shows; "" when it plays none.
    std::string PlayingMovement(const std::string& path) const;
    // What a wait or an "if" looks at ("popup", "shown", ...: the wait kinds but "frames"), and the
    // reason when it does not hold.
    void Condition(const std::string& kind, const std::string& what, std::function<bool()>* holds,
                   std::string* unmet) const;
    // Runs frames until `condition` holds (asked before each frame); false after `frames`.
    bool RunUntil(const std::function<bool()>& condition, int frames, std::string* halted);
    // Why no further frame may run ("" when one may): the run's time is up, or the abort's reason.
    std::string Halted() const;
    void Fail(const PlayerStep& step, int number, const std::string& why);
    // The step as the transcript shows it.
    std::string Shown(const PlayerStep& step) const;

    eng::test::ScreenDriver& screen_;
    FrameRunner runFrame_;
    Printer print_;
    std::function<bool()> expired_;
    std::function<std::string()> abort_;
    std::map<std::string, PlayerCommand*> commands_;
    // Bus codes dispatched since the last step that was not a wait.
    std::vector<int32_t> seen_;
    std::string failure_;
    std::string pictureFolder_;
    int done_ = 0;
};

}  // namespace headless
}  // namespace kro
