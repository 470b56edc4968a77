// Fighter movements played from armature descriptions without any node: each movement's length,
// loop flag and frame events come from the engine's registered armature data; time goes in the
// movement's frames. Frame events and completions go to the battle in a fixed order (fighters in
// the order they first played, events in frame order), so a run is the same at any frame rate.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/battle/controller/BattlePorts.h"

namespace eng {
struct ArmatureData;
struct MovementData;
}  // namespace eng

class FightController;

class TimelineAnimator : public IFighterAnimator {
  public:
    // The armature a fighter plays (by name in eng::ArmatureDataManager), or empty for none; asked
    // once per fighter, so the armature must be registered before the battle starts (a name is
    // looked up once a battle). Its data are held from then on: the file may be removed or
    // registered anew while the battle plays.
    using ArmatureOf = std::function<std::string(const CCharacterData*)>;
    using FrameSink = std::function<void(CCharacterData*, const std::string& payload)>;
    using CompleteSink = std::function<void(CCharacterData*, FighterMovement movement)>;

    // Frame events read once: every event of an armature is resolved as the armature is first
    // played, and each event then reaches the resolved sink (instead of the text sink). The
    // armature's texts must stay as they are while the animator lives, as its movements must.
    using FrameResolver = std::function<BattleFrameEvent(const std::string& payload)>;
    using ResolvedFrameSink = std::function<void(CCharacterData*, const BattleFrameEvent&)>;

    explicit TimelineAnimator(ArmatureOf armatureOf) : m_armatureOf(std::move(armatureOf)) {}
    void setSinks(FrameSink frame, CompleteSink complete) {
        m_frame = std::move(frame);
        m_complete = std::move(complete);
    }
    // Before the first play: armatures already indexed keep their events unresolved.
    void setResolvedSinks(FrameResolver resolve, ResolvedFrameSink frame, CompleteSink complete) {
        m_resolve = std::move(resolve);
        m_resolvedFrame = std::move(frame);
        m_complete = std::move(complete);
    }
    // The same with the battle's own resolveFrameEvent, onFrameEvent and onMovementComplete,
    // called straight (an event is one call, not one per wrapper); null for none.
    void setBattle(FightController* battle) { m_battle = battle; }

    // Ready for another battle, its fighters asked for their armature anew: no fighter has a
    // movement any more. Armatures already indexed stay so, their events as they were resolved (the
    // resolver must read them the same way), unless the animator is the last holder of their data.
    void reset(ArmatureOf armatureOf);
    // The same, and every sink, the battle and the resolver dropped, for a battle that has ended.
    void endBattle();

    bool play(CCharacterData* fighter, FighterMovement movement, int loop) override;
    bool play(CCharacterData* fighter, std::string_view movement, int loop) {
        return play(fighter, movementCode(movement), loop);
    }
    // Moves every movement on by dt seconds of battle time (the time scale already applied).
    void advance(float dt);
    // The same, and the answer of secondsToNext taken on the way, for nextDue: a clock that jumps
    // asks for it after every step.
    void advanceTimed(float dt);
    // Battle seconds until the next frame event or movement end; infinity when none is due.
    double secondsToNext() const;
    // The same number: the one advanceTimed took, unless a movement was played since on a track
    // it had passed.
    double nextDue() { return m_nextKnown ? m_next : secondsToNext(); }
    static constexpr double kNever = std::numeric_limits<double>::infinity();

  private:
    // What a play of the movement sets on its track, worked out once per armature.
    struct MovementKey {
        const eng::MovementData* movement;
        FighterMovement code;
        uint32_t first;  // its events' place in ArmatureIndex::events and ::eventFrames
        uint32_t eventCount;
        bool ownLoop;
        double framesPerSecond;  // the armature's frame rate times the movement's speed
        double frames;
        // Its resolved events (null without a resolver) and their frames, in ArmatureIndex.
        const BattleFrameEvent* events;
        const double* eventFrames;
        // A track's eventFrame and dueFrame as the movement starts, played once or in a loop.
        double firstEventFrame;
        double dueOnce;
        double dueLoop;
    };
    // An armature's movements by number: a look-up is one read.
    struct ArmatureIndex {
        const eng::ArmatureData* armature = nullptr;
        // Kept alive while the animator points into them.
        std::shared_ptr<const eng::ArmatureData> held;
        std::vector<MovementKey> movements;
        std::vector<const MovementKey*> byCode;  // each number's in `movements`, or null
        // Every movement's frame events resolved, in movement order (empty without a resolver).
        std::vector<BattleFrameEvent> events;
        std::vector<double> eventFrames;  // the frame of each, in the same order
    };
    // A power of two apart: a track's place is a shift.
    struct alignas(64) Track {
        CCharacterData* fighter = nullptr;
        // The fighter's armature's movements by number, resolved at its first play, as its
        // ArmatureIndex holds them (those buffers stay where they are when the index moves): a play
        // reads its movement in one load. No codes without an armature.
        const MovementKey* const* byCode = nullptr;
        size_t codes = 0;
        // The movement playing (null for none) and its events' frames.
        const MovementKey* key = nullptr;
        const double* eventFrames = nullptr;
        double framesPerSecond = 60.0;
        double position = 0.0;  // frames
        uint32_t nextEvent = 0;
        // Kept by noteDue from the movement and nextEvent: the frame of the next event (kNever
        // when none is left) and the frame the clock waits for (the next event, else the end of a
        // movement that does not loop; kNever for none).
        double eventFrame = kNever;
        double dueFrame = kNever;
        bool loop = false;
        // A loop without events never reports anything: where it stands does not matter, and
        // the clock skips it without reading the movement.
        bool silent = false;
    };
    // A fighter's track by a few bits of its address (the slot tells whose it is, and another
    // fighter's is looked for again): a play finds its track in one read.
    struct Recent {
        const CCharacterData* fighter = nullptr;
        size_t track = 0;
    };
    Recent* pairOf(const CCharacterData* fighter);
    // The place of the fighter's track in m_tracks (a new one at its first play), kept in its pair.
    size_t findTrack(CCharacterData* fighter, Recent* pair);
    // A play whose fighter is not in its pair (or is new), and a play on a track found.
    bool playFound(CCharacterData* fighter, FighterMovement movement, int loop);
    bool playOn(size_t track, FighterMovement movement, int loop);
    Track& addTrack(CCharacterData* fighter);
    static void noteDue(Track& t);
    size_t indexOf(std::shared_ptr<const eng::ArmatureData> data);
    // Keeps the moving bits in step with the track's movement and silence.
    void noteMoving(size_t track);
    // One step of every track that can report; with kTimed, the next due time taken on the way.
    template <bool kTimed>
    void step(float dt);
    template <bool kTimed>
    void stepTrack(size_t i, float dt, double& best);
    uint64_t& movingWord(size_t word) { return word == 0 ? m_movingFirst : m_movingMore[word - 1]; }
    void frameEvent(const Track& t, const MovementKey* key, uint32_t event);
    void sinkFrameEvent(const Track& t, uint32_t event);
    static constexpr size_t kNone = static_cast<size_t>(-1);

    ArmatureOf m_armatureOf;
    FrameSink m_frame;
    FrameResolver m_resolve;
    ResolvedFrameSink m_resolvedFrame;
    CompleteSink m_complete;
    FightController* m_battle = nullptr;
    std::vector<Track> m_tracks;
    std::vector<ArmatureIndex> m_armatures;
    // The tracks that can report something (a movement playing, not a silent loop), one bit per
    // track: most fighters stand in a silent loop, and the clock asks after every jump. The first
    // 64 (a battle's) in a word of their own.
    uint64_t m_movingFirst = 0;
    std::vector<uint64_t> m_movingMore;
    bool m_moreTracks = false;  // a battle's tracks past the first 64: the step walks m_movingMore
    static constexpr unsigned kRecentBits = 6;
    Recent m_recent[1u << kRecentBits];
    // The armature name the battle looked up last and its place in m_armatures (kNone for none):
    // the fighters of a battle mostly share one.
    std::string m_lastName;
    size_t m_lastArmature = kNone;
    // The track a step is at (kNone outside a step): a play on a track before it changes what the
    // step has taken as the next due time.
    size_t m_cursor = kNone;
    double m_next = kNever;
    bool m_nextKnown = false;
};
