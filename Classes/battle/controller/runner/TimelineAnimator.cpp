#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/armature/ArmatureDataManager.h"

namespace {
// A position this close below a frame has reached it (sums of frame times are not exact).
constexpr double kFrameSlack = 1e-6;
constexpr size_t kTypicalTracks = 8;
}  // namespace

namespace {

// A name of up to eight bytes as one number that tells apart any two names of one length (a
// longer one by its first eight bytes): a few whole loads, whatever the length.
uint64_t prefixOf(std::string_view name) {
    const char* p = name.data();
    const size_t n = name.size();
    uint32_t lo = 0, hi = 0;
    if (n >= 8) {
        uint64_t prefix;
        std::memcpy(&prefix, p, sizeof prefix);
        return prefix;
    }
    if (n >= 4) {
        // Two loads that overlap: bytes 0-3 and n-4 to n-1 cover all of them.
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
    } else if (n > 0) {
        lo = static_cast<unsigned char>(p[0]) |
             static_cast<uint32_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
             static_cast<uint32_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    return static_cast<uint64_t>(hi) << 32 | lo;
}

}  // namespace

const TimelineAnimator::MovementKey* TimelineAnimator::ArmatureIndex::find(std::string_view name) const {
    const uint64_t prefix = prefixOf(name);
    for (const MovementKey& k : movements) {
        if (k.size != name.size() || k.prefix != prefix) continue;
        // Equal in length and the first eight bytes: only a longer name needs its rest compared.
        if (name.size() <= sizeof prefix ||
            std::memcmp(k.movement->name.data() + sizeof prefix, name.data() + sizeof prefix,
                        name.size() - sizeof prefix) == 0)
            return &k;
    }
    return nullptr;
}

size_t TimelineAnimator::indexOf(const eng::ArmatureData* armature) {
    for (size_t i = 0; i < m_armatures.size(); ++i)
        if (m_armatures[i].armature == armature) return i;
    ArmatureIndex index;
    index.armature = armature;
    index.movements.reserve(armature->movements.size());
    if (m_resolve) {
        size_t events = 0;
        for (const eng::MovementData& m : armature->movements) events += m.events.size();
        index.events.reserve(events);
    }
    // In the armature's order: the first of two movements of one name is the one played.
    for (const eng::MovementData& m : armature->movements) {
        index.movements.push_back(MovementKey{prefixOf(m.name), m.name.size(), &m, index.events.size()});
        if (m_resolve)
            for (const eng::FrameEventData& e : m.events) index.events.push_back(m_resolve(e.name));
    }
    m_armatures.push_back(std::move(index));
    return m_armatures.size() - 1;
}

TimelineAnimator::Track& TimelineAnimator::trackOf(CCharacterData* fighter) {
    for (Track& t : m_tracks)
        if (t.fighter == fighter) return t;
    if (m_tracks.empty()) {
        // Two lines of three and their helpers, sized once.
        m_tracks.reserve(kTypicalTracks);
    }
    m_tracks.push_back(Track{});
    if (m_moving.size() * 64 < m_tracks.size()) m_moving.push_back(0);
    Track& t = m_tracks.back();
    t.fighter = fighter;
    std::string name = m_armatureOf ? m_armatureOf(fighter) : std::string();
    if (!name.empty()) t.armature = eng::ArmatureDataManager::getInstance()->getArmatureData(name);
    if (t.armature) t.index = indexOf(t.armature);
    return t;
}

bool TimelineAnimator::play(CCharacterData* fighter, const std::string& movement, int loop) {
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
    t.events = index->events.empty() ? nullptr : index->events.data() + key->firstEvent;
    t.framesPerSecond = static_cast<double>(t.armature->frameRate) * static_cast<double>(m->speed);
    t.position = 0.0;
    t.nextEvent = 0;
    t.loop = loops;
    t.silent = t.loop && m->events.empty();
    noteMoving(static_cast<size_t>(&t - m_tracks.data()));
    return true;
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
            if (t.nextEvent < m->events.size() &&
                static_cast<double>(m->events[t.nextEvent].frame) <= t.position + kFrameSlack) {
                const size_t event = t.nextEvent++;
                if (t.events && m_resolvedFrame)
                    m_resolvedFrame(t.fighter, t.events[event]);
                else if (m_frame)
                    m_frame(t.fighter, m->events[event].name);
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
            // The name stays with the armature's data, whatever the callback plays.
            if (m_complete) m_complete(t.fighter, m->name);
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
