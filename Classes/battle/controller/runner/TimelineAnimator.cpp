#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/armature/ArmatureDataManager.h"

namespace {
// A position this close below a frame has reached it (sums of frame times are not exact).
constexpr double kFrameSlack = 1e-6;
constexpr size_t kTypicalTracks = 8;
}  // namespace

size_t TimelineAnimator::indexOf(std::shared_ptr<const eng::ArmatureData> data) {
    const eng::ArmatureData* armature = data.get();
    for (size_t i = 0; i < m_armatures.size(); ++i)
        if (m_armatures[i].armature == armature) return i;
    ArmatureIndex index;
    index.armature = armature;
    index.held = std::move(data);
    index.movements.reserve(armature->movements.size());
    if (m_resolve) {
        size_t events = 0;
        for (const eng::MovementData& m : armature->movements) events += m.events.size();
        index.events.reserve(events);
    }
    size_t codes = 0;
    for (const eng::MovementData& m : armature->movements) {
        const FighterMovement code = movementCode(m.name);
        codes = std::max(codes, static_cast<size_t>(code) + 1);
        index.movements.push_back(MovementKey{&m, code, index.events.size()});
        if (m_resolve)
            for (const eng::FrameEventData& e : m.events) index.events.push_back(m_resolve(e.name));
    }
    // In the armature's order: the first of two movements of one name is the one played.
    index.byCode.assign(codes, -1);
    for (size_t i = 0; i < index.movements.size(); ++i) {
        int32_t& at = index.byCode[static_cast<size_t>(index.movements[i].code)];
        if (at < 0) at = static_cast<int32_t>(i);
    }
    m_armatures.push_back(std::move(index));
    return m_armatures.size() - 1;
}

TimelineAnimator::Track& TimelineAnimator::trackOf(CCharacterData* fighter) {
    for (Track& t : m_tracks)
        if (t.fighter == fighter) return t;
    return addTrack(fighter);
}

// Once per fighter: kept out of the plays, which then stay short.
__attribute__((noinline)) TimelineAnimator::Track& TimelineAnimator::addTrack(CCharacterData* fighter) {
    if (m_tracks.empty()) {
        // Two lines of three and their helpers, sized once.
        m_tracks.reserve(kTypicalTracks);
    }
    m_tracks.push_back(Track{});
    if (m_moving.size() * 64 < m_tracks.size()) m_moving.push_back(0);
    Track& t = m_tracks.back();
    t.fighter = fighter;
    std::string name = m_armatureOf ? m_armatureOf(fighter) : std::string();
    std::shared_ptr<const eng::ArmatureData> data;
    if (!name.empty()) data = eng::ArmatureDataManager::getInstance()->getArmatureData(name);
    if (data) {
        t.armature = data.get();
        t.index = indexOf(std::move(data));
    }
    return t;
}

// Out of line: the battle loop it ends stays small enough to take in what it calls.
__attribute__((noinline)) void TimelineAnimator::endBattle() {
    m_frame = nullptr;
    m_resolve = nullptr;
    m_resolvedFrame = nullptr;
    m_complete = nullptr;
    reset(nullptr);
}

void TimelineAnimator::reset(ArmatureOf armatureOf) {
    m_armatureOf = std::move(armatureOf);
    m_tracks.clear();
    std::fill(m_moving.begin(), m_moving.end(), uint64_t{0});
    // Data nobody else holds are of a file removed or registered anew: no battle plays them again.
    m_armatures.erase(std::remove_if(m_armatures.begin(), m_armatures.end(),
                                     [](const ArmatureIndex& a) { return a.held.use_count() == 1; }),
                      m_armatures.end());
}

bool TimelineAnimator::play(CCharacterData* fighter, FighterMovement movement, int loop) {
    if (!fighter) return false;
    Track& t = trackOf(fighter);
    const ArmatureIndex* index = t.armature ? &m_armatures[t.index] : nullptr;
    const MovementKey* key = index ? index->find(movement) : nullptr;
    if (!key) return false;
    const eng::MovementData* m = key->movement;
    const bool loops = loop < 0 ? m->loop : loop == LoopForever;
    // The same silent loop again (a fighter told to stand that stands): where it stands does not
    // matter, so nothing changes.
    if (t.movement == m && t.silent && loops) return true;
    t.movement = m;
    t.code = key->code;
    t.events = index->events.empty() ? nullptr : index->events.data() + key->firstEvent;
    t.framesPerSecond = static_cast<double>(t.armature->frameRate) * static_cast<double>(m->speed);
    t.position = 0.0;
    t.nextEvent = 0;
    t.loop = loops;
    t.silent = t.loop && m->events.empty();
    noteDue(t);
    noteMoving(static_cast<size_t>(&t - m_tracks.data()));
    return true;
}

void TimelineAnimator::noteDue(Track& t) {
    const eng::MovementData* m = t.movement;
    t.eventFrame =
        t.nextEvent < m->events.size() ? static_cast<double>(m->events[t.nextEvent].frame) : kNever;
    if (t.framesPerSecond <= 0)
        t.dueFrame = kNever;  // no time runs: nothing is ever due
    else if (t.eventFrame != kNever)
        t.dueFrame = t.eventFrame;
    else
        t.dueFrame = t.loop ? kNever : static_cast<double>(m->frames);
}

void TimelineAnimator::noteMoving(size_t track) {
    const Track& t = m_tracks[track];
    const uint64_t bit = uint64_t{1} << (track % 64);
    if (t.movement && !t.silent)
        m_moving[track / 64] |= bit;
    else
        m_moving[track / 64] &= ~bit;
}

size_t TimelineAnimator::nextMoving(size_t from) const {
    size_t word = from / 64;
    if (word >= m_moving.size()) return kNone;
    uint64_t bits = m_moving[word] & (~uint64_t{0} << (from % 64));
    while (!bits) {
        if (++word == m_moving.size()) return kNone;
        bits = m_moving[word];
    }
    return word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
}

void TimelineAnimator::advance(float dt) {
    // Tracks in order, each looked up after the last one's callbacks: they may start or stop the
    // movements of other fighters (or start a fighter's first one).
    for (size_t i = nextMoving(0); i != kNone; i = nextMoving(i + 1)) {
        Track& playing = m_tracks[i];
        playing.position += static_cast<double>(dt) * playing.framesPerSecond;
        for (;;) {
            Track& t = m_tracks[i];
            const eng::MovementData* m = t.movement;
            if (!m) break;
            // No event left: the frame is infinite.
            if (t.eventFrame <= t.position + kFrameSlack) {
                const size_t event = t.nextEvent++;
                noteDue(t);  // before the callback, which may play another movement
                if (t.events && m_resolvedFrame) {
                    const BattleFrameEvent& e = t.events[event];
                    if (e.kind != BattleFrameEvent::Ignored) m_resolvedFrame(t.fighter, e);
                } else if (m_frame) {
                    m_frame(t.fighter, m->events[event].name);
                }
                continue;  // the callback may have played another movement: read the track again
            }
            if (t.position + kFrameSlack < static_cast<double>(m->frames)) break;
            if (t.loop && m->frames > 0) {
                const double frames = static_cast<double>(m->frames);
                t.position = std::fmod(t.position, frames);
                t.nextEvent = 0;
                noteDue(t);
                // Within the slack of either end is the loop's start: a position just below the
                // end would otherwise wrap to itself for ever.
                if (t.position < kFrameSlack || t.position + kFrameSlack >= frames) t.position = 0.0;
                continue;
            }
            t.movement = nullptr;
            noteMoving(i);
            if (m_complete) m_complete(t.fighter, t.code);
            break;
        }
    }
}

double TimelineAnimator::secondsToNext() const {
    double best = kNever;
    // Nothing is called on the way: each word's bits are walked as they stand.
    for (size_t word = 0; word < m_moving.size(); ++word)
        for (uint64_t bits = m_moving[word]; bits; bits &= bits - 1) {
            const Track& t = m_tracks[word * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
            if (t.dueFrame == kNever) continue;
            double s = (t.dueFrame - t.position) / t.framesPerSecond;
            if (s < 0) s = 0;
            if (s < best) best = s;
        }
    return best;
}
