#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/armature/ArmatureDataManager.h"

namespace {
// A position this close below a frame has reached it (sums of frame times are not exact).
constexpr double kFrameSlack = 1e-6;
constexpr size_t kTypicalTracks = 8;
}  // namespace

TimelineAnimator::Track& TimelineAnimator::trackOf(CCharacterData* fighter) {
    for (Track& t : m_tracks)
        if (t.fighter == fighter) return t;
    if (m_tracks.empty()) {
        // Two lines of three and their helpers, sized once.
        m_tracks.reserve(kTypicalTracks);
        m_moving.reserve(kTypicalTracks);
    }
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
    noteMoving(static_cast<size_t>(&t - m_tracks.data()));
    return true;
}

void TimelineAnimator::noteMoving(size_t track) {
    const Track& t = m_tracks[track];
    const bool moving = t.movement && !t.silent;
    auto at = std::lower_bound(m_moving.begin(), m_moving.end(), track);
    const bool listed = at != m_moving.end() && *at == track;
    if (moving && !listed)
        m_moving.insert(at, track);
    else if (!moving && listed)
        m_moving.erase(at);
}

void TimelineAnimator::advance(float dt) {
    // Tracks in order, each looked up after the last one's callbacks: they may start or stop the
    // movements of other fighters (or start a fighter's first one).
    size_t i = 0;
    for (auto next = m_moving.begin(); next != m_moving.end();
         next = std::upper_bound(m_moving.begin(), m_moving.end(), i)) {
        i = *next;
        Track& playing = m_tracks[i];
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
            noteMoving(i);
            std::string name = m->name;
            if (m_complete) m_complete(t.fighter, name);
            break;
        }
    }
}

double TimelineAnimator::secondsToNext() const {
    double best = kNever;
    for (size_t i : m_moving) {
        const Track& t = m_tracks[i];
        if (t.framesPerSecond <= 0) continue;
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
