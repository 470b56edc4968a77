/*
 * Walks an experience value through one segment of a single level's bar after another. update()
 * moves m_curExp from m_segStart to m_segTarget; once it is there, the following update steps the
 * level towards m_toLevel and next() starts a new segment with its own duration. startWithTarget()
 * sets up the state that update() and setExpTo() go on from, and changes reach the progress
 * callback through report().
 */
#include "Classes/ui/actions/ExpAnimiAction.h"

#include <cstdlib>

ExpAnimiAction* ExpAnimiAction::create(eng::Ref* owner, float secondsPerBar, int fromLevel, int toLevel,
                                       int fromExp, int toExp, const NeededFunc& needed,
                                       const ProgressFunc& progress) {
    auto* a = new ExpAnimiAction();
    if (!a->initWithDuration(owner, secondsPerBar, fromLevel, toLevel, fromExp, toExp, needed, progress)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool ExpAnimiAction::initWithDuration(eng::Ref* owner, float secondsPerBar, int fromLevel, int toLevel,
                                      int fromExp, int toExp, const NeededFunc& needed,
                                      const ProgressFunc& progress) {
    if (!ActionInterval::initWithDuration(secondsPerBar)) return false;
    m_secondsPerBar = secondsPerBar;
    m_owner = owner;
    m_fromLevel = fromLevel;
    m_toLevel = toLevel;
    m_fromExp = fromExp;
    m_toExp = toExp;
    m_needed = needed;
    m_progress = progress;
    return true;
}

// Copies the configured start and goal, not the current position. setExpTo() overwrites the goal,
// so a clone made after it heads for the new one.
ExpAnimiAction* ExpAnimiAction::clone() const {
    return create(m_owner.get(), m_secondsPerBar, m_fromLevel, m_toLevel, m_fromExp, m_toExp, m_needed,
                  m_progress);
}

ExpAnimiAction* ExpAnimiAction::reverse() const {
    return create(m_owner.get(), m_secondsPerBar, m_toLevel, m_fromLevel, m_toExp, m_fromExp, m_needed,
                  m_progress);
}

void ExpAnimiAction::report(int previousLevel) const {
    if (m_progress) m_progress(_target, previousLevel, m_curLevel, m_curExp, m_full);
}

void ExpAnimiAction::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    m_curLevel = m_fromLevel;
    // Equal start, target and current value mean that no segment is running, so the first update
    // goes straight to the level checks.
    m_curExp = m_segTarget = m_segStart = m_fromExp;
    m_full = needed(m_curLevel);
    report(m_curLevel);
}

void ExpAnimiAction::update(float t) {
    if (m_curExp != m_segTarget) {
        // The change is cut toward zero in both directions: from 80 down to 0 at t = 0.25 it is
        // -20, giving 60.
        m_curExp = m_segStart + static_cast<int>(static_cast<float>(m_segTarget - m_segStart) * t);
        report(m_curLevel);
        return;
    }
    if (m_curLevel < m_toLevel) {
        ++m_curLevel;
        m_segStart = 0;
        m_full = needed(m_curLevel);
        // Levels passed on the way fill completely; only the last one stops at m_toExp.
        m_segTarget = m_curLevel == m_toLevel ? m_toExp : m_full;
        next(static_cast<unsigned>(m_curLevel - 1));
    } else if (m_curLevel > m_toLevel) {
        --m_curLevel;
        m_full = needed(m_curLevel);
        // Going down, a bar starts full and drains, so m_full must be read for the new level
        // first.
        m_segStart = m_full;
        m_segTarget = m_curLevel == m_toLevel ? m_toExp : 0;
        next(static_cast<unsigned>(m_curLevel + 1));
    }
}

void ExpAnimiAction::setExpTo(int level, int experience) {
    m_toLevel = level;
    m_toExp = experience;
    m_segStart = m_curExp;
    // At level 3 with 40 of 100, setExpTo(5, 20) first fills 40 to 100, then runs level 4 from 0
    // to full and level 5 from 0 to 20.
    m_segTarget = m_curLevel < level ? m_full : m_curLevel > level ? 0 : experience;
    next(static_cast<unsigned>(m_curLevel));
}

void ExpAnimiAction::next(unsigned previousLevel) {
    m_curExp = m_segStart;
    report(static_cast<int>(previousLevel));
    // A full bar takes secondsPerBar; a bar of no experience takes no time.
    const float change = static_cast<float>(std::abs(m_segTarget - m_segStart));
    // With 2 seconds per bar, going from 50 to 200 of 200 takes 2 * 150 / 200 = 1.5 seconds.
    setDuration(m_full != 0 ? m_secondsPerBar * change / static_cast<float>(std::abs(m_full)) : 0.0f);
    // Restarts the clock, or the new segment would begin with the time already spent on the
    // previous one.
    _elapsed = 0.0;
}
