#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <cmath>

#include "platform/engine/armature/ArmatureDataManager.h"

namespace {
// A position this close below a frame has reached it (sums of frame times are not exact).
constexpr double kFrameSlack = 1e-6;
}  // namespace

TimelineAnimator::Track& TimelineAnimator::trackOf(CCharacterData* fighter) {
    for (Track& t : m_tracks)
        if (t.fighter == fighter) return t;
    m_tracks.push_back(Track{});
    Track& t = m_tracks.back();
    t.fighter = fighter;
    std::string name = m_armatureOf ? m_armatureOf(fighter) : std::string();
    if (!name.empty()) t.armature = eng::ArmatureDataManager::getInstance()->getArmatureData(name);
    return t;
}

bool TimelineAnimator::play(CCharacterData* fighter, const std::string& movement, int loop) {
    if (!fighter) return false;
    Track& t = trackOf(fighter);
    const eng::MovementData* m = t.armature ? t.armature->findMovement(movement) : nullptr;
    if (!m) return false;
    t.movement = m;
    t.framesPerSecond = static_cast<double>(t.armature->frameRate) * static_cast<double>(m->speed);
    t.position = 0.0;
    t.nextEvent = 0;
    t.loop = loop < 0 ? m->loop : loop == LoopForever;
    t.silent = t.loop && m->events.empty();
    return true;
}

void TimelineAnimator::advance(float dt) {
    // Index loop: a callback may start the first movement of another fighter.
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        Track& playing = m_tracks[i];
        if (!playing.movement || playing.silent) continue;
        playing.position += static_cast<double>(dt) * playing.framesPerSecond;
        for (;;) {
            Track& t = m_tracks[i];
            const eng::MovementData* m = t.movement;
            if (!m) break;
            if (t.nextEvent < m->events.size() &&
                static_cast<double>(m->events[t.nextEvent].frame) <= t.position + kFrameSlack) {
                const std::string& payload = m->events[t.nextEvent].name;
                ++t.nextEvent;
                if (m_frame) m_frame(t.fighter, payload);
                continue;  // the callback may have played another movement: read the track again
            }
            if (t.position + kFrameSlack < static_cast<double>(m->frames)) break;
            if (t.loop && m->frames > 0) {
                const double frames = static_cast<double>(m->frames);
                t.position = std::fmod(t.position, frames);
                t.nextEvent = 0;
                // Within the slack of either end is the loop's start: a position just below the
                // end would otherwise wrap to itself for ever.
                if (t.position < kFrameSlack || t.position + kFrameSlack >= frames) t.position = 0.0;
                continue;
            }
            t.movement = nullptr;
            std::string name = m->name;
            if (m_complete) m_complete(t.fighter, name);
            break;
        }
    }
}

double TimelineAnimator::secondsToNext() const {
    double best = kNever;
    for (const Track& t : m_tracks) {
        if (!t.movement || t.silent || t.framesPerSecond <= 0) continue;
        const eng::MovementData* m = t.movement;
        double frame = kNever;
        if (t.nextEvent < m->events.size())
            frame = static_cast<double>(m->events[t.nextEvent].frame);
        else if (!t.loop)
            frame = static_cast<double>(m->frames);
        if (frame == kNever) continue;
        double s = (frame - t.position) / t.framesPerSecond;
        if (s < 0) s = 0;
        if (s < best) best = s;
    }
    return best;
}
