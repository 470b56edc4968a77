/*
 * Listens to the guides' notes, prints them to the transcript and remembers per guide whether it
 * was opened, reported or closed. The script's two steps are command objects owned by GuideSteps:
 * one polls the guide service until a given step is shown, the other prints Outcomes. Outcomes
 * joins what this run saw in seen_ with the service's own state and gates. The listener is set in
 * the constructor and taken away in the destructor, so the object must outlive the player that
 * holds its commands.
 */
#include "apps/headless/client/GuideSteps.h"

#include <cstdlib>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/guide/GuideWatch.h"
#include "Classes/guide/NewhandGuideService.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "apps/headless/player/ScreenPlayer.h"

namespace kro {
namespace headless {

namespace {

// Reads a whole word as a number from 0 to 1000000. "12a" fails because the parse stops at the
// "a", and a value too big for long is clamped by strtol and then fails the range. On failure
// *value is left as it was.
bool Number(const std::string& word, int* value) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < 0 || v > 1000000) return false;
    *value = static_cast<int>(v);
    return true;
}

// The guide of that type that stands on a shown step of that type (main or beside it).
// Guides whose table row names no feature (or another) but that only one screen takes: the
// feature of that screen.
struct TakenOn {
    int guide;
    unsigned view;
};
// Outcomes looks here last, once a guide's own feature and gate are found open.
const TakenOn kTakenOn[] = {{30, PlayerDatas::ViewMagneticField}, {28, PlayerDatas::ViewTour}};

// "its feature (view N) opens at team level L, the team is level M", or "" when it is open.
std::string ClosedFeature(unsigned view, PlayerDatas* player) {
    // View 0 means no feature to wait for. Without a player the feature counts as closed, and the
    // text gives the team level as 0.
    if (view == 0 || (player && player->checkViewOpen(view, false))) return "";
    const ViewOpenData row = ViewOpenData::getData(view);
    // Levels are stored from 0 and told from 1, so a stored 9 reads as team level 10.
    return "its feature (view " + std::to_string(view) + ") opens at team level " +
           std::to_string(row.m_openLevel + 1) + ", the team is level " +
           std::to_string(player ? player->m_level + 1 : 0);
}

// True when the current guide or one of the async guides has this type, stands on this step type
// and that step is already shown. Peeking keeps the question from depending on a service being
// there: none means false.
bool ShowsStep(int guideType, int stepType) {
    NewhandGuideService* service = NewhandGuideService::peekInstance();
    if (!service) return false;
    auto shows = [&](const NewhandGuide* g) {
        return g && g->m_type == guideType && g->m_currentStep && g->m_currentStep->m_type == stepType &&
               g->m_currentStep->m_shown;
    };
    if (shows(service->getCurrentGuide())) return true;
    for (const NewhandGuide* g : service->getAsyncGuides())
        if (shows(g)) return true;
    return false;
}

}  // namespace

class GuideSteps::WaitStep : public PlayerCommand {
  public:
    std::string Check(const std::vector<std::string>& args) const override {
        int v = 0;
        // v is only a place to parse into; the values are read again in Start, which ignores
        // Number's result and so relies on this check having passed.
        if (args.size() < 2 || args.size() > 3 || !Number(args[0], &v) || !Number(args[1], &v) ||
            (args.size() == 3 && !Number(args[2], &v)))
            return "\"guide\" takes a guide number, a step type and at most a frame count";
        return "";
    }
    void Start(const std::vector<std::string>& args) override {
        Number(args[0], &guide_);
        Number(args[1], &step_);
        // One object serves every "guide" step of a script, so the bound is set back here, or a
        // step without a frame count would keep the one given before it.
        frames_ = ScreenPlayer::kDefaultWaitFrames;
        if (args.size() == 3) Number(args[2], &frames_);
    }
    StepStatus Poll(std::string*) override {
        // There is no failing answer: a guide that does not come is ended by the frame bound from
        // MaxFrames.
        return ShowsStep(guide_, step_) ? StepStatus::Done : StepStatus::Running;
    }
    int MaxFrames() const override { return frames_; }
    // Tells what was awaited and where the current guide stands instead. The async guides are not
    // named, though Poll accepts them too.
    std::string Waiting() const override {
        NewhandGuideService* service = NewhandGuideService::peekInstance();
        const NewhandGuide* current = service ? service->getCurrentGuide() : nullptr;
        std::string now = "no current guide";
        if (current) {
            now = "guide " + std::to_string(current->m_type);
            if (current->m_currentStep)
                now += " on step " + std::to_string(current->m_currentStep->m_type) +
                       (current->m_currentStep->m_shown ? " (shown)" : " (not shown)");
        }
        return "guide " + std::to_string(guide_) + " showing step " + std::to_string(step_) + "; " + now;
    }

  private:
    int guide_ = 0;
    int step_ = 0;
    int frames_ = ScreenPlayer::kDefaultWaitFrames;
};

class GuideSteps::NoteStep : public PlayerCommand {
  public:
    explicit NoteStep(GuideSteps& g) : g_(g) {}
    std::string Check(const std::vector<std::string>& args) const override {
        return args.empty() ? "" : "\"guides\" takes nothing";
    }
    void Start(const std::vector<std::string>&) override {}
    StepStatus Poll(std::string*) override {
        // The note is made at the moment of the step, so guides that move on later are not in it.
        g_.out_.Line("guides: %s", g_.Outcomes().c_str());
        return StepStatus::Done;
    }
    int MaxFrames() const override { return 1; }

  private:
    GuideSteps& g_;
};

GuideSteps::GuideSteps(HeadlessTranscript& out)
    : out_(out), wait_(new WaitStep()), note_(new NoteStep(*this)) {
    // The listener captures this, which is why the class cannot be copied and the destructor has
    // to clear it.
    GuideWatch::set([this](const GuideNote& n) {
        // Any note makes an entry, so an entry alone does not mean the guide was started; Outcomes
        // goes by the flags.
        Seen& seen = seen_[n.guide];
        // The index counts from 0: index 0 of 5 with step type 12 reads "step 1 of 5 (12)".
        const std::string place = "step " + std::to_string(n.index + 1) + " of " + std::to_string(n.count) +
                                  " (" + std::to_string(n.step) + ")";
        switch (n.kind) {
            case GuideNote::Opened:
                seen.opened = true;
                out_.Line("    guide %d: started (%d steps)", n.guide, n.count);
                break;
            case GuideNote::Resumed:
                out_.Line("    guide %d: resumed", n.guide);
                break;
            case GuideNote::Step:
                out_.Line("    guide %d: %s", n.guide, place.c_str());
                break;
            case GuideNote::Shown:
                out_.Line("    guide %d: %s shown%s%s", n.guide, place.c_str(), n.on.empty() ? "" : " on ",
                          n.on.c_str());
                break;
            case GuideNote::Reported:
                seen.reported = true;
                out_.Line("    guide %d: reported finished", n.guide);
                break;
            case GuideNote::Closed:
                seen.closed = true;
                out_.Line("    guide %d: over", n.guide);
                break;
        }
    });
}

GuideSteps::~GuideSteps() { GuideWatch::set(nullptr); }

void GuideSteps::AddTo(ScreenPlayer& player) {
    // The player gets bare pointers; wait_ and note_ stay owned here.
    player.AddCommand("guide", wait_.get());
    player.AddCommand("guides", note_.get());
}

std::string GuideSteps::Outcomes() const {
    NewhandGuideService* service = NewhandGuideService::peekInstance();
    if (!service) return "no guide service (the game world was not entered)";
    PlayerDatas* player = PlayerDatas::getInstance();
    std::string text;
    auto add = [&](int type, const std::string& outcome) {
        text += (text.empty() ? "" : "; ") + std::to_string(type) + " " + outcome;
    };
    // The order of the tests matters: what this run saw comes first, so a guide played now is not
    // told as finished before the run. Only then come the service's own record, the guide's
    // feature, its gate and the screen that takes it, and the first that fits gives the text.
    auto outcome = [&](int type) -> std::string {
        // Uses find because the method is const and a lookup must not add an entry; a guide
        // without notes gets flags that are all false.
        auto it = seen_.find(type);
        const Seen seen = it == seen_.end() ? Seen() : it->second;
        if (seen.opened) return seen.closed || seen.reported ? "played" : "started, not finished";
        if (seen.reported) return "reported without being played (the player is past it)";
        if (service->isOverWithType(type)) return "finished before this run";
        std::string closed = ClosedFeature(NewhandGuideService::getViewFlag(type), player);
        if (!closed.empty()) return "not reachable: " + closed;
        std::string why;
        // The gate fills in why it is shut, and that text goes straight into the note.
        if (!service->gate(type, &why)) return "not reachable: " + why;
        for (const TakenOn& t : kTakenOn) {
            if (t.guide != type) continue;
            closed = ClosedFeature(t.view, player);
            if (!closed.empty()) return "not reachable: the screen that takes it is locked: " + closed;
        }
        return "not reached: its gate is open, no screen played took it";
    };
    // The table in its order (the opening story's own guides are not in it), then the guide that
    // runs beside the others (it leaves its list once played, so it is named here).
    for (const NewhandGuide* g : service->getMainGuides())
        if (g->m_type != NewhandGuideService::kGuideStory) add(g->m_type, outcome(g->m_type));
    add(NewhandGuideService::kGuideChanceCard, outcome(NewhandGuideService::kGuideChanceCard));
    return text;
}

}  // namespace headless
}  // namespace kro
