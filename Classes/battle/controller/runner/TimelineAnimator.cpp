#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <algorithm>
#include <cmath>

#include "Classes/battle/controller/FightController.h"
#include "platform/engine/armature/ArmatureDataManager.h"

namespace {
// A position this close below a frame has reached it (sums of frame times are not exact).
constexpr double kFrameSlack = 1e-6;
constexpr size_t kTypicalTracks = 8;

// The bits of a word above bit `at`.
inline uint64_t above(size_t at) { return ~((uint64_t{2} << (at % 64)) - 1); }
}  // namespace

size_t TimelineAnimator::indexOf(std::shared_ptr<const eng::ArmatureData> data) {
    const eng::ArmatureData* armature = data.get();
    for (size_t i = 0; i < m_armatures.size(); ++i)
        if (m_armatures[i].armature == armature) return i;
    ArmatureIndex index;
    index.armature = armature;
    index.held = std::move(data);
    index.movements.reserve(armature->movements.size());
    const bool resolving = m_battle || m_resolve;
    size_t events = 0;
    for (const eng::MovementData& m : armature->movements) events += m.events.size();
    index.eventFrames.reserve(events);
    if (resolving) index.events.reserve(events);
    size_t codes = 0;
    for (const eng::MovementData& m : armature->movements) {
        const FighterMovement code = movementCode(m.name);
        codes = std::max(codes, static_cast<size_t>(code) + 1);
        MovementKey key{};
        key.movement = &m;
        key.code = code;
        key.first = static_cast<uint32_t>(index.eventFrames.size());
        key.eventCount = static_cast<uint32_t>(m.events.size());
        key.ownLoop = m.loop;
        key.framesPerSecond = static_cast<double>(armature->frameRate) * static_cast<double>(m.speed);
        key.frames = static_cast<double>(m.frames);
        index.movements.push_back(key);
        for (const eng::FrameEventData& e : m.events) {
            index.eventFrames.push_back(static_cast<double>(e.frame));
            if (resolving)
                index.events.push_back(m_battle ? m_battle->resolveFrameEvent(e.name) : m_resolve(e.name));
        }
    }
    // Every event is in: the buffers stay where they are from now on.
    for (MovementKey& key : index.movements) {
        key.eventFrames = index.eventFrames.empty() ? nullptr : index.eventFrames.data() + key.first;
        key.events = index.events.empty() ? nullptr : index.events.data() + key.first;
        key.firstEventFrame = key.eventCount > 0 ? key.eventFrames[0] : kNever;
        if (key.framesPerSecond <= 0) {
            key.dueOnce = key.dueLoop = kNever;  // no time runs: nothing is ever due
        } else if (key.firstEventFrame != kNever) {
            key.dueOnce = key.dueLoop = key.firstEventFrame;
        } else {
            key.dueOnce = key.frames;
            key.dueLoop = kNever;
        }
    }
    // In the armature's order: the first of two movements of one name is the one played.
    index.byCode.assign(codes, nullptr);
    for (const MovementKey& key : index.movements) {
        const MovementKey*& at = index.byCode[static_cast<size_t>(key.code)];
        if (!at) at = &key;
    }
    m_armatures.push_back(std::move(index));
    return m_armatures.size() - 1;
}

TimelineAnimator::Recent* TimelineAnimator::pairOf(const CCharacterData* fighter) {
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fighter));
    // Two slots side by side: two fighters whose addresses meet share them.
    return &m_recent[((bits * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits)) & ~size_t{1}];
}

size_t TimelineAnimator::findTrack(CCharacterData* fighter, Recent* pair) {
    size_t at = 0;
    while (at < m_tracks.size() && m_tracks[at].fighter != fighter) ++at;
    if (at == m_tracks.size()) addTrack(fighter);
    // The first slot gets the newest; its old one moves to the second.
    pair[1] = pair[0];
    pair[0] = Recent{fighter, at};
    return at;
}

TimelineAnimator::Track& TimelineAnimator::addTrack(CCharacterData* fighter) {
    if (m_tracks.empty()) {
        // Two lines of three and their helpers, sized once.
        m_tracks.reserve(kTypicalTracks);
    }
    m_tracks.push_back(Track{});
    if ((m_movingMore.size() + 1) * 64 < m_tracks.size()) m_movingMore.push_back(0);
    m_moreTracks = m_tracks.size() > 64;
    Track& t = m_tracks.back();
    t.fighter = fighter;
    std::string name = m_armatureOf ? m_armatureOf(fighter) : std::string();
    if (name.empty()) return t;
    if (m_lastArmature == kNone || name != m_lastName) {
        std::shared_ptr<const eng::ArmatureData> data =
            eng::ArmatureDataManager::getInstance()->getArmatureData(name);
        if (!data) return t;
        m_lastArmature = indexOf(std::move(data));
        m_lastName = std::move(name);
    }
    const ArmatureIndex& index = m_armatures[m_lastArmature];
    t.byCode = index.byCode.data();
    t.codes = index.byCode.size();
    return t;
}

// Out of line: the battle loop it ends stays small enough to take in what it calls.
__attribute__((noinline)) void TimelineAnimator::endBattle() {
    m_frame = nullptr;
    m_resolve = nullptr;
    m_resolvedFrame = nullptr;
    m_complete = nullptr;
    m_battle = nullptr;
    reset(nullptr);
}

void TimelineAnimator::reset(ArmatureOf armatureOf) {
    m_armatureOf = std::move(armatureOf);
    // A slot holds a fighter of a track in the fighter's own pair: those of the tracks are all.
    for (const Track& t : m_tracks) {
        Recent* pair = pairOf(t.fighter);
        pair[0] = pair[1] = Recent{};
    }
    m_tracks.clear();
    m_movingFirst = 0;
    std::fill(m_movingMore.begin(), m_movingMore.end(), uint64_t{0});
    m_moreTracks = false;
    m_nextKnown = false;
    m_cursor = kNone;
    m_lastArmature = kNone;  // looked up anew: the file may have been registered again
    // Data nobody else holds are of a file removed or registered anew: no battle plays them again.
    m_armatures.erase(std::remove_if(m_armatures.begin(), m_armatures.end(),
                                     [](const ArmatureIndex& a) { return a.held.use_count() == 1; }),
                      m_armatures.end());
}

bool TimelineAnimator::play(CCharacterData* fighter, FighterMovement movement, int loop) {
    if (!fighter) return false;
    const Recent* pair = pairOf(fighter);
    size_t track;
    if (pair[0].fighter == fighter)
        track = pair[0].track;
    else if (pair[1].fighter == fighter)
        track = pair[1].track;
    else
        return playFound(fighter, movement, loop);  // the quick way then saves no registers
    return playOn(track, movement, loop);
}

__attribute__((noinline)) bool TimelineAnimator::playFound(CCharacterData* fighter, FighterMovement movement,
                                                           int loop) {
    return playOn(findTrack(fighter, pairOf(fighter)), movement, loop);
}

inline bool TimelineAnimator::playOn(size_t track, FighterMovement movement, int loop) {
    Track& t = m_tracks[track];
    const size_t code = static_cast<size_t>(movement);
    if (code >= t.codes) return false;
    const MovementKey* key = t.byCode[code];
    if (!key) return false;
    const bool loops = loop < 0 ? key->ownLoop : loop == LoopForever;
    // The same silent loop again (a fighter told to stand that stands): where it stands does not
    // matter, so nothing changes.
    if (t.key == key && t.silent && loops) return true;
    t.key = key;
    t.eventFrames = key->eventFrames;
    t.framesPerSecond = key->framesPerSecond;
    t.position = 0.0;
    t.nextEvent = 0;
    t.loop = loops;
    t.silent = loops && key->eventCount == 0;
    // What noteDue would take from the movement's start.
    t.eventFrame = key->firstEventFrame;
    t.dueFrame = loops ? key->dueLoop : key->dueOnce;
    // A track the step has passed (or any, between steps) is due anew.
    if (track < m_cursor) m_nextKnown = false;
    noteMoving(track);
    return true;
}

void TimelineAnimator::noteDue(Track& t) {
    const MovementKey* key = t.key;
    t.eventFrame = t.nextEvent < key->eventCount ? t.eventFrames[t.nextEvent] : kNever;
    if (t.framesPerSecond <= 0)
        t.dueFrame = kNever;  // no time runs: nothing is ever due
    else if (t.eventFrame != kNever)
        t.dueFrame = t.eventFrame;
    else
        t.dueFrame = t.loop ? kNever : key->frames;
}

void TimelineAnimator::noteMoving(size_t track) {
    const Track& t = m_tracks[track];
    const uint64_t bit = uint64_t{1} << (track % 64);
    uint64_t& word = movingWord(track / 64);
    if (t.key && !t.silent)
        word |= bit;
    else
        word &= ~bit;
}

// Taken into the step: the battle's own events, read once, go straight to it, the rest through the
// slower way out of line.
inline void TimelineAnimator::frameEvent(const Track& t, const MovementKey* key, uint32_t event) {
    if (m_battle && key->events) {
        const BattleFrameEvent& e = key->events[event];
        if (e.kind != BattleFrameEvent::Ignored) m_battle->onFrameEvent(t.fighter, e);
        return;
    }
    sinkFrameEvent(t, event);
}

__attribute__((noinline)) void TimelineAnimator::sinkFrameEvent(const Track& t, uint32_t event) {
    CCharacterData* fighter = t.fighter;
    if (t.key->events && m_resolvedFrame) {
        const BattleFrameEvent& e = t.key->events[event];
        if (e.kind != BattleFrameEvent::Ignored) m_resolvedFrame(fighter, e);
        return;
    }
    const std::string& text = t.key->movement->events[event].name;
    if (m_battle)
        m_battle->onFrameEvent(fighter, text);
    else if (m_frame)
        m_frame(fighter, text);
}

template <bool kTimed>
inline void TimelineAnimator::stepTrack(size_t i, float dt, double& best) {
    if (kTimed) m_cursor = i;
    Track& playing = m_tracks[i];
    playing.position += static_cast<double>(dt) * playing.framesPerSecond;
    for (;;) {
        Track& t = m_tracks[i];
        const MovementKey* key = t.key;
        if (!key) break;
        // No event left: the frame is infinite.
        if (t.eventFrame <= t.position + kFrameSlack) {
            const uint32_t event = t.nextEvent++;
            noteDue(t);  // before the callback, which may play another movement
            frameEvent(t, key, event);
            continue;  // the callback may have played another movement: read the track again
        }
        if (t.position + kFrameSlack < key->frames) break;
        if (t.loop && key->frames > 0) {
            const double frames = key->frames;
            t.position = std::fmod(t.position, frames);
            t.nextEvent = 0;
            noteDue(t);
            // Within the slack of either end is the loop's start: a position just below the
            // end would otherwise wrap to itself for ever.
            if (t.position < kFrameSlack || t.position + kFrameSlack >= frames) t.position = 0.0;
            continue;
        }
        CCharacterData* fighter = t.fighter;
        t.key = nullptr;
        noteMoving(i);
        if (m_battle)
            m_battle->onMovementComplete(fighter, key->code);
        else if (m_complete)
            m_complete(fighter, key->code);
        break;
    }
    if (kTimed) {
        // Where the track now stands is where it stays until the next step (a play on it from a
        // later track's callback says so).
        const Track& t = m_tracks[i];
        if (t.key && !t.silent && t.dueFrame != kNever) {
            double s = (t.dueFrame - t.position) / t.framesPerSecond;
            if (s < 0) s = 0;
            if (s < best) best = s;
        }
    }
}

template <bool kTimed>
void TimelineAnimator::step(float dt) {
    double best = kNever;
    m_nextKnown = kTimed;
    // Tracks in order, each looked up after the last one's callbacks: they may start or stop the
    // movements of other fighters (or start a fighter's first one).
    for (uint64_t bits = m_movingFirst; bits;) {
        const size_t i = static_cast<size_t>(__builtin_ctzll(bits));
        stepTrack<kTimed>(i, dt, best);
        bits = m_movingFirst & above(i);
    }
    if (m_moreTracks) {
        for (size_t word = 0; word < m_movingMore.size(); ++word)
            for (uint64_t bits = m_movingMore[word]; bits;) {
                const size_t i = (word + 1) * 64 + static_cast<size_t>(__builtin_ctzll(bits));
                stepTrack<kTimed>(i, dt, best);
                bits = m_movingMore[word] & above(i);
            }
    }
    if (kTimed) {
        m_cursor = kNone;
        m_next = best;
    }
}

void TimelineAnimator::advance(float dt) { step<false>(dt); }

void TimelineAnimator::advanceTimed(float dt) { step<true>(dt); }

double TimelineAnimator::secondsToNext() const {
    double best = kNever;
    // Nothing is called on the way: each word's bits are walked as they stand.
    for (size_t word = 0; word <= m_movingMore.size(); ++word)
        for (uint64_t bits = word == 0 ? m_movingFirst : m_movingMore[word - 1]; bits; bits &= bits - 1) {
            const Track& t = m_tracks[word * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
            if (t.dueFrame == kNever) continue;
            double s = (t.dueFrame - t.position) / t.framesPerSecond;
            if (s < 0) s = 0;
            if (s < best) best = s;
        }
    return best;
}
