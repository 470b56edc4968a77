#pragma once

// Test helpers for actions: a virtual frame clock that steps a node tree as the scene manager
// does, and an action that records what it is told.

#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/scene/Action.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {
namespace test {

// Steps the root's Update once per frame with the given frame time, counting frames and seconds.
class FrameClock {
  public:
    explicit FrameClock(RenderableObject* root) : m_root(root) {}
    void Frame(double dt) {
        m_root->Update(dt);
        ++m_frames;
        m_seconds += dt;
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    int FrameCount() const { return m_frames; }

  private:
    Ref<RenderableObject> m_root;
    int m_frames = 0;
    double m_seconds = 0;
};

// What a recording action was told, in order: "T" targeted, "U0.5" updated, "S" stepped, "F"
// finished, "D" destroyed (into a log that outlives it).
class RecordingAction : public ActionWithDuration {
  public:
    RecordingAction(double duration, std::vector<std::string>* log)
        : ActionWithDuration(duration), m_log(log) {}

    void SetTarget(ActionTargetObject* target) override {
        ActionWithDuration::SetTarget(target);
        m_log->push_back("T");
    }
    void Update(float p) override {
        char buf[32];
        std::snprintf(buf, sizeof buf, "U%g", static_cast<double>(p));
        m_log->push_back(buf);
        last = p;
    }
    void Step(double dt) override {
        m_log->push_back("S");
        ActionWithDuration::Step(dt);
    }
    void OnFinished() override { m_log->push_back("F"); }

    float last = -1;

  protected:
    ~RecordingAction() override { m_log->push_back("D"); }

  private:
    std::vector<std::string>* m_log;
};

inline int CountOf(const std::vector<std::string>& log, const std::string& what) {
    int n = 0;
    for (const auto& s : log) n += s == what;
    return n;
}

}  // namespace test
}  // namespace GKro
}  // namespace tw
