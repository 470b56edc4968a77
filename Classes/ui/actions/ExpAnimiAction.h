// Runs an experience bar across level-ups: from one (level, experience) to another, a bar at a
// time, reporting each value on the way to a callback that draws the bar and the level. A full
// bar always takes the same time. It never ends by itself: the owner stops or retargets it.
#pragma once

#include <functional>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
class Node;
}

class ExpAnimiAction : public eng::ActionInterval {
  public:
    // The experience of a full bar at a level.
    using NeededFunc = std::function<int(eng::Ref* owner, int level)>;
    using ProgressFunc =
        std::function<void(eng::Node* target, int previousLevel, int level, int experience, int levelMax)>;

    static ExpAnimiAction* create(eng::Ref* owner, float secondsPerBar, int fromLevel, int toLevel,
                                  int fromExp, int toExp, const NeededFunc& needed,
                                  const ProgressFunc& progress);
    bool initWithDuration(eng::Ref* owner, float secondsPerBar, int fromLevel, int toLevel, int fromExp,
                          int toExp, const NeededFunc& needed, const ProgressFunc& progress);

    ExpAnimiAction* clone() const override;
    ExpAnimiAction* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    // A new walk from where the bar stands now.
    void setExpTo(int level, int experience);

    int getCurrentLevel() const { return m_curLevel; }
    int getCurrentExp() const { return m_curExp; }

  protected:
    ExpAnimiAction() = default;
    void next(unsigned previousLevel);

  private:
    int needed(int level) const { return m_needed ? m_needed(m_owner.get(), level) : 0; }
    void report(int previousLevel) const;

    int m_fromLevel = 0;
    int m_fromExp = 0;
    int m_toLevel = 0;
    int m_toExp = 0;
    int m_curLevel = 0;
    int m_curExp = 0;
    int m_segTarget = 0;
    int m_segStart = 0;  // the segment's change is m_segTarget - m_segStart
    int m_full = 0;
    float m_secondsPerBar = 1.0f;
    eng::RefPtr<eng::Ref> m_owner;
    NeededFunc m_needed;
    ProgressFunc m_progress;
};
