/*
 * Plays a parsed script against the game's screen, frame by frame, and prints a transcript. Run
 * has the whole script checked first, then walks the steps, choosing the branch of each "if"
 * itself and handing the others to Play, which acts on the screen, waits, or drives a registered
 * command. A step reports back as text, empty for success; the first other answer goes to Fail and
 * ends the run. Waits and "if" share their tests through Condition. The bus codes heard are
 * gathered in seen_, which Play empties before each step that is not a wait.
 */
#include "apps/headless/player/ScreenPlayer.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/test/ScreenPictures.h"

namespace kro {
namespace headless {

namespace {
// Every code the bus carries: the service-event types with a name, then the client's own codes.
const std::vector<int32_t>& BusCodes() {
    // Built at the first call and kept. Below the first client code just the numbers with a name
    // are taken; from there to the last client code, both ends included, each number is.
    static const std::vector<int32_t> codes = [] {
        std::vector<int32_t> all;
        for (int32_t v = 0; v < kUpdateFirstClientCode; ++v) {
            if (*tw::Kro::GetEventTypeName(v)) all.push_back(v);
        }
        for (int32_t v = kUpdateFirstClientCode; v <= kUpdateLastClientCode; ++v) all.push_back(v);
        return all;
    }();
    return codes;
}

std::string BusCodeName(int32_t code) {
    // The number stands in when a code has no name, so a message can still tell which code it
    // means.
    const char* name =
        code < kUpdateFirstClientCode ? tw::Kro::GetEventTypeName(code) : getUpdateCodeName(code);
    return *name ? name : std::to_string(code);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A whole number of at most 7 digits into `out`.
bool Count(const std::string& text, int* out) {
    // Seven digits give at most 9999999, which fits an int, so atoi cannot overflow. A sign is
    // refused too, so the result is not negative.
    if (text.empty() || text.size() > 7) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    *out = std::atoi(text.c_str());
    return true;
}

// A coordinate of a drag: an optional sign, digits, an optional fraction.
bool Distance(const std::string& text, float* out) {
    if (text.empty() || text.size() > 12) return false;
    // strtod alone would also take "inf", "1e5", "0x10" or a leading blank; the set of characters
    // refuses those, and the end pointer refuses a lone "-" or "1.2.3".
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || text.find_first_not_of("+-.0123456789") != std::string::npos)
        return false;
    *out = static_cast<float>(v);
    return true;
}

const char* const kWaitKinds[] = {"scene",  "popup", "gone", "toast", "shown",
                                  "hidden", "plays", "bus",  "frames"};
// What an "if" may look at: what a wait waits for, at once.
const char* const kConditionKinds[] = {"scene", "popup", "gone", "toast", "shown", "hidden", "plays", "bus"};

// Taking the array by reference keeps its length, so a kind added to a list is found without a
// count to update.
template <size_t N>
bool OneOf(const char* const (&kinds)[N], const std::string& kind) {
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}
}  // namespace

ScreenPlayer::ScreenPlayer(eng::test::ScreenDriver& screen, FrameRunner runFrame, Printer print)
    : screen_(screen), runFrame_(std::move(runFrame)), print_(std::move(print)) {
    // The listener is filed under this object as its target and its lambda holds `this`, so the
    // destructor has to remove it, or a later event would write into a dead player.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this, [this](void*, UpdateListenerEvent& e) { seen_.push_back(e.type); }, BusCodes());
    }
}

ScreenPlayer::~ScreenPlayer() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Takes a code by number or by name. Digits are tried first, and a number counts when it is below
// kUpdateListEnd; otherwise the name must match in full one that BusCodeName gives. `code` is
// written only on success.
bool ScreenPlayer::BusCodeOf(const std::string& name, int32_t* code) {
    int number = 0;
    if (Count(name, &number)) {
        if (number >= kUpdateListEnd) return false;
        *code = number;
        return true;
    }
    for (int32_t c : BusCodes()) {
        if (BusCodeName(c) == name) {
            *code = c;
            return true;
        }
    }
    return false;
}

// Returns "" or what is wrong with the step, without touching the screen. Play, Wait and Condition
// index the arguments and ignore what Count, Distance and BusCodeOf return, so they depend on this
// having passed: a new verb needs its check here as well as its branch in Play.
std::string ScreenPlayer::CheckStep(const PlayerStep& s) const {
    const size_t n = s.args.size();
    auto arity = [&](size_t want, const char* form) -> std::string {
        return n == want ? std::string() : "\"" + s.verb + "\" takes " + form;
    };
    if (s.verb == "tap" || s.verb == "dead") return arity(1, "a path");
    if (s.verb == "type") return arity(2, "a path and a text");
    if (s.verb == "expect") return arity(2, "a path and a text");
    if (s.verb == "back") return arity(0, "nothing");
    if (s.verb == "picture") {
        std::string why = arity(1, "a name for the picture's file");
        if (why.empty() && !tw::IsPlainBaseName(s.args[0].c_str(), static_cast<int>(s.args[0].size())))
            why = "a picture's name is a plain file name, not " + Quoted(s.args[0]);
        return why;
    }
    if (s.verb == "drag") {
        std::string why = arity(3, "a path and a distance in x and y");
        float d;
        if (why.empty() && (!Distance(s.args[1], &d) || !Distance(s.args[2], &d)))
            why = "a drag's distance is two numbers";
        return why;
    }
    if (s.verb == "if") {
        const char* form =
            "\"if\" takes what to look for (scene, popup, gone, toast, shown, plays or bus) and its name";
        if (n != 2 || !OneOf(kConditionKinds, s.args[0])) return form;
        int32_t code;
        if (s.args[0] == "bus" && !BusCodeOf(s.args[1], &code)) return Quoted(s.args[1]) + " is no bus code";
        return "";
    }
    // The parser checked the blocks.
    if (s.verb == "else" || s.verb == "end") return "";
    // Load has replaced these with the fragment's steps, so one that gets here came through Parse.
    if (s.verb == "include") return "\"include\" needs a script read from its file";
    if (s.verb == "wait") {
        if (n == 0)
            return "\"wait\" takes what to wait for (scene, popup, gone, toast, shown, hidden, plays, bus or "
                   "frames)";
        const std::string& kind = s.args[0];
        if (!OneOf(kWaitKinds, kind))
            return "cannot wait for " + Quoted(kind) +
                   " (scene, popup, gone, toast, shown, hidden, plays, bus or frames)";
        int frames;
        if (kind == "frames")
            return n == 2 && Count(s.args[1], &frames) ? "" : "\"wait frames\" takes a count";
        if (n < 2 || n > 3)
            return "\"wait " + kind + "\" takes what to wait for and, if it likes, a count of frames";
        if (n == 3 && !Count(s.args[2], &frames)) return Quoted(s.args[2]) + " is not a count of frames";
        int32_t code;
        if (kind == "bus" && !BusCodeOf(s.args[1], &code)) return Quoted(s.args[1]) + " is no bus code";
        return "";
    }
    // Looked up last, so a command registered under a built-in verb's name is not reached. A known
    // command judges its own arguments.
    auto it = commands_.find(s.verb);
    if (it != commands_.end()) return it->second->Check(s.args);
    return "unknown step " + Quoted(s.verb);
}

std::string ScreenPlayer::Check(const PlayerScript& script) const {
    for (const PlayerStep& s : script.steps) {
        std::string why = CheckStep(s);
        if (!why.empty()) return s.Where() + ": " + why;
    }
    return "";
}

// Returns why the run must stop now, or "". Both hooks may be unset, and when both would stop the
// run the time limit is the one named.
std::string ScreenPlayer::Halted() const {
    if (expired_ && expired_()) return "the run's time is up";
    return abort_ ? abort_() : std::string();
}

// Tests before each frame and once more after the last, so 3 frames give up to 4 tests and 0
// frames still give one. A condition that already holds costs no frame and wins over a halt. On
// false, an empty `halted` means that the frames ran out.
bool ScreenPlayer::RunUntil(const std::function<bool()>& condition, int frames, std::string* halted) {
    halted->clear();
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        *halted = Halted();
        if (!halted->empty()) return false;
        runFrame_();
    }
    return condition();
}

// Makes the test for one kind and the text to show when it does not hold. The test is built once
// and called many times, so it looks at the screen afresh on each call; it keeps its own copy of
// `what` but points at this player, and must not outlive it.
void ScreenPlayer::Condition(const std::string& kind, const std::string& what, std::function<bool()>* holds,
                             std::string* unmet) const {
    auto popupOpen = [this, what] {
        std::vector<std::string> open = screen_.openPopups();
        return std::find(open.begin(), open.end(), what) != open.end();
    };
    if (kind == "scene") {
        *holds = [this, what] { return screen_.sceneName() == what; };
        *unmet = "no scene " + Quoted(what);
    } else if (kind == "popup") {
        *holds = popupOpen;
        *unmet = "no popup " + Quoted(what);
    } else if (kind == "gone") {
        *holds = [popupOpen] { return !popupOpen(); };
        *unmet = "the popup " + Quoted(what) + " is still open";
    } else if (kind == "toast") {
        *holds = [this, what] { return screen_.lastToast().find(what) != std::string::npos; };
        *unmet = "no toast with " + Quoted(what);
    } else if (kind == "shown") {
        *holds = [this, what] { return screen_.isShown(what); };
        *unmet = Quoted(what) + " not shown";
    } else if (kind == "hidden") {
        // Gone from the tree, or not visible there.
        *holds = [this, what] { return !screen_.isShown(what); };
        *unmet = Quoted(what) + " still shown";
    } else if (kind == "plays") {
        *holds = [this, what] { return !PlayingMovement(what).empty(); };
        *unmet = Quoted(what) + " plays no movement";
    } else {
        // The last kind left is "bus". CheckStep has already found the code, so the result is not
        // looked at again.
        int32_t code = 0;
        BusCodeOf(what, &code);
        *holds = [this, code] { return std::find(seen_.begin(), seen_.end(), code) != seen_.end(); };
        *unmet = "no bus code " + BusCodeName(code);
    }
}

// The name of the movement the armature at `path` is playing, or "" when the node is missing, is
// no armature, is not shown or stands still. Condition takes "" as not playing.
std::string ScreenPlayer::PlayingMovement(const std::string& path) const {
    auto* armature = dynamic_cast<eng::Armature*>(screen_.find(path));
    if (!armature || !eng::test::ScreenDriver::isShown(armature)) return "";
    eng::ArmatureAnimation* animation = armature->getAnimation();
    if (!animation || !animation->isPlaying()) return "";
    return animation->getCurrentMovementID();
}

// Leaves seen_ as it is, so several waits after one tap can each find a code which that tap set
// off, in whatever order the codes came.
std::string ScreenPlayer::Wait(const PlayerStep& s) {
    const std::string& kind = s.args[0];
    int frames = kDefaultWaitFrames;
    if (kind == "frames") {
        Count(s.args[1], &frames);
        // Here running out of frames is the success, so there is no condition to test; the halt is
        // still looked at before each frame.
        for (int i = 0; i < frames; ++i) {
            std::string halted = Halted();
            if (!halted.empty()) return halted;
            runFrame_();
        }
        return "";
    }
    if (s.args.size() == 3) Count(s.args[2], &frames);
    std::function<bool()> holds;
    std::string unmet;
    Condition(kind, s.args[1], &holds, &unmet);
    std::string halted;
    if (RunUntil(holds, frames, &halted)) {
        // What played is part of what the player saw.
        if (kind == "plays") print_("    " + s.args[1] + " plays " + Quoted(PlayingMovement(s.args[1])));
        return "";
    }
    // The reason for the halt comes first and then what was still missing, as in: the run's time
    // is up: no scene "X".
    if (!halted.empty()) return halted + ": " + unmet;
    return unmet + " within " + std::to_string(frames) + " frames";
}

// Plays one step and returns "" or the reason it failed. Branches that act on the screen fall
// through to the frame at the end; "expect" and the registered commands return on their own,
// without that extra frame.
std::string ScreenPlayer::Play(const PlayerStep& s) {
    if (s.verb == "wait") return Wait(s);
    // Emptied before the step acts, so that a code sent during the touch itself is kept for the
    // waits that follow, while codes from earlier steps cannot satisfy them.
    seen_.clear();
    std::string why;
    if (s.verb == "tap") {
        eng::test::Found f = screen_.resolve(s.args[0], nullptr, true);
        if (!f) return f.error;
        // Finding the node is not enough: another node may take the touch, and then the step fails
        // and reports where the tap went.
        eng::test::TapResult r = screen_.tapNode(f.node);
        if (!r.tookIt(f.node)) return "the tap went to " + r.report;
    } else if (s.verb == "dead") {
        // A button a newbie guide does not point at: the guide keeps the touch from it.
        eng::test::Found f = screen_.resolve(s.args[0], nullptr, true);
        if (!f) return f.error;
        eng::test::TapResult r = screen_.tapNode(f.node);
        if (r.tookIt(f.node)) return "the node took the tap";
    } else if (s.verb == "type") {
        if (!screen_.typeInto(s.args[0], s.args[1], &why)) return why;
    } else if (s.verb == "drag") {
        float dx = 0, dy = 0;
        Distance(s.args[1], &dx);
        Distance(s.args[2], &dy);
        eng::test::Found f = screen_.resolve(s.args[0], nullptr, true);
        if (!f) return f.error;
        // A finger moves over frames: what follows it frame by frame (a card lifted off a strip)
        // sees each move.
        eng::test::Engine& engine = screen_.engine();
        // Taken once, before the touch: the dragged node may follow the finger, and a centre read
        // again later would add its own movement to the path.
        const eng::Vec2 from = eng::test::Engine::centreOf(f.node);
        const eng::Vec2 delta(dx, dy);
        engine.touchDown(from);
        runFrame_();
        // Move i lies at i/kDragMoves of the way, so the last one is at the full distance and the
        // finger lifts where it already was. The cast keeps the division from being done in whole
        // numbers.
        for (int i = 1; i <= kDragMoves; ++i) {
            engine.touchMove(from + delta * (static_cast<float>(i) / kDragMoves));
            runFrame_();
        }
        engine.touchUp(from + delta);
    } else if (s.verb == "back") {
        screen_.pressBack();
    } else if (s.verb == "picture") {
        // A picture for people: the run goes on whether it could be saved or not.
        if (pictureFolder_.empty()) {
            print_("    picture not saved: the run saves no pictures");
        } else {
            const std::string path = pictureFolder_ + "/" + s.args[0] + ".png";
            if (eng::test::paintScreen(path, &why)) {
                print_("    picture: " + path);
            } else {
                print_("    picture not saved: " + why);
            }
        }
    } else if (s.verb == "expect") {
        // Looks at once and runs no frame, so a text that takes time to appear needs a wait before
        // this step.
        eng::test::Found f = screen_.resolve(s.args[0]);
        if (!f) return f.error;
        std::string text;
        if (!eng::test::ScreenDriver::textOf(f.node, &text, &why)) return why;
        // The whole text has to be equal, unlike a toast, where a part is enough.
        if (text == s.args[1]) return "";
        // The message for a secret field leaves out both texts, as it is printed to the
        // transcript.
        if (eng::test::ScreenDriver::isSecret(f.node)) return Quoted(s.args[0]) + " holds another text";
        return Quoted(s.args[0]) + " shows " + Quoted(text) + ", not " + Quoted(s.args[1]);
    } else {
        // Check has made sure that the verb is registered, so at() finds it.
        PlayerCommand* command = commands_.at(s.verb);
        command->Start(s.args);
        const int frames = command->MaxFrames();
        // A frame runs between Start and the first Poll, so even a command that finishes at once
        // takes one frame. Poll is asked once after each frame, at most MaxFrames times.
        for (int i = 0; i < frames; ++i) {
            std::string halted = Halted();
            if (!halted.empty()) return halted;
            runFrame_();
            switch (command->Poll(&why)) {
                case StepStatus::Done:
                    return "";
                case StepStatus::Failed:
                    return why.empty() ? "failed" : why;
                case StepStatus::Running:
                    break;
            }
        }
        const std::string waiting = command->Waiting();
        return "not done within " + std::to_string(frames) + " frames" +
               (waiting.empty() ? std::string() : " (waiting for " + waiting + ")");
    }
    // What the touch or key set going shows from the next frame.
    runFrame_();
    return "";
}

// The step as the transcript may show it. Both Run and Fail print through here, so a hidden text
// stays hidden in the failure line too.
std::string ScreenPlayer::Shown(const PlayerStep& s) const {
    // Text typed into, or expected of, a password field stays out of the transcript.
    if ((s.verb == "type" || s.verb == "expect") && s.args.size() == 2 &&
        eng::test::ScreenDriver::isSecret(screen_.find(s.args[0]))) {
        return s.verb + " " + s.args[0] + " (hidden)";
    }
    return s.source;
}

void ScreenPlayer::Fail(const PlayerStep& s, int number, const std::string& why) {
    std::string target;
    if (s.verb == "tap" || s.verb == "dead" || s.verb == "type" || s.verb == "drag" || s.verb == "expect")
        target = s.args[0];
    if (s.verb == "wait" && (s.args[0] == "shown" || s.args[0] == "hidden" || s.args[0] == "plays"))
        target = s.args[1];
    failure_ = "FAILED: step " + std::to_string(number) + " (" + s.Where() + ") " + Shown(s) + ": " + why +
               "\n" + screen_.describeScreen(target);
    // One transcript line each.
    size_t start = 0;
    while (start < failure_.size()) {
        size_t nl = failure_.find('\n', start);
        print_(failure_.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// Returns true when the script was played to its end. done_ counts the steps played and each "if"
// reached, but not "else", "end" or skipped steps, so the printed numbers can differ from line
// numbers.
bool ScreenPlayer::Run(const PlayerScript& script) {
    failure_.clear();
    done_ = 0;
    // The whole script is checked before the first step, so a mistake in its last line is found
    // before anything is touched.
    std::string why = Check(script);
    if (!why.empty()) {
        failure_ = "FAILED: the script: " + why;
        print_(failure_);
        return false;
    }
    std::string fragment;  // the included fragment the steps come from; "" for the script
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const PlayerStep& s = script.steps[i];
        // An "else" met while its "if" held: on after the block. An "end" does nothing.
        if (s.verb == "else") i = script.BlockEnd(i);
        // `s` still refers to the "else" although i has moved to its "end", so this continues and
        // the loop goes on behind the block.
        if (s.verb == "else" || s.verb == "end") continue;
        // A reader finds each fragment's steps under its name.
        if (s.file != fragment) {
            // Also set back to "" on return to the script, so a fragment included again later gets
            // its heading again.
            fragment = s.file;
            if (!fragment.empty()) print_("== " + fragment);
        }
        print_("[" + std::to_string(done_ + 1) + "] " + Shown(s));
        if (s.verb == "if") {
            ++done_;
            std::function<bool()> holds;
            std::string unmet;
            Condition(s.args[0], s.args[1], &holds, &unmet);
            // Tested once, with no frame run: a screen that needs time wants a wait before the
            // "if". When it holds, the steps below it simply follow.
            if (holds()) continue;
            const size_t to = script.BlockEnd(i);
            if (to < script.steps.size())
                print_("    " + unmet + ": on after the \"" + script.steps[to].verb + "\" of " +
                       script.steps[to].Where());
            // The loop's ++i then steps past the "else" or "end" found. An "else" is therefore met
            // above only when its first branch was played.
            i = to;
            continue;
        }
        why = Play(s);
        if (!why.empty()) {
            // done_ has not yet counted this step, so the number matches the one printed in front
            // of it.
            Fail(s, done_ + 1, why);
            return false;
        }
        ++done_;
    }
    return true;
}

}  // namespace headless
}  // namespace kro
