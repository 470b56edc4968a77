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

class TimelineAnimator : public IFighterAnimator {
  public:
    // The armature a fighter plays (by name in eng::ArmatureDataManager), or empty for none; asked
    // once per fighter, so the armature must be registered before the battle starts. Its data are
    // held from then on: the file may be removed or registered anew while the battle plays.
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

    // Ready for another battle, its fighters asked for their armature anew: no fighter has a
    // movement any more. Armatures already indexed stay so, their events as they were resolved (the
    // resolver must read them the same way), unless the animator is the last holder of their data.
    void reset(ArmatureOf armatureOf);
    // The same, and every sink and the resolver dropped, for a battle that has ended.
    void endBattle();

    bool play(CCharacterData* fighter, FighterMovement movement, int loop) override;
    bool play(CCharacterData* fighter, std::string_view movement, int loop) {
        return play(fighter, movementCode(movement), loop);
    }
    // Moves every movement on by dt seconds of battle time (the time scale already applied).
    void advance(float dt);
    // Battle seconds until the next frame event or movement end; infinity when none is due.
    double secondsToNext() const;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

  private:
    struct MovementKey {
        const eng::MovementData* movement;
        FighterMovement code;
        size_t firstEvent;  // its resolved events in ArmatureIndex::events
    };
    // An armature's movements by number: a look-up is one read.
    struct ArmatureIndex {
        const eng::ArmatureData* armature = nullptr;
        // Kept alive while the animator points into them.
        std::shared_ptr<const eng::ArmatureData> held;
        std::vector<MovementKey> movements;
        std::vector<int32_t> byCode;  // the place in `movements` of each number, or -1
        // Every movement's frame events resolved, in movement order (empty without a resolver).
        std::vector<BattleFrameEvent> events;
        const MovementKey* find(FighterMovement code) const {
            const size_t at = static_cast<size_t>(code);
            if (at >= byCode.size() || byCode[at] < 0) return nullptr;
            return &movements[static_cast<size_t>(byCode[at])];
        }
    };
    struct Track {
        CCharacterData* fighter = nullptr;
        const eng::ArmatureData* armature = nullptr;  // resolved at the fighter's first play
        size_t index = 0;                             // its ArmatureIndex in m_armatures
        const eng::MovementData* movement = nullptr;
        FighterMovement code = MoveNormal;         // of `movement`
        const BattleFrameEvent* events = nullptr;  // the movement's resolved events, or null
        double framesPerSecond = 60.0;
        double position = 0.0;  // frames
        size_t nextEvent = 0;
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
    Track& trackOf(CCharacterData* fighter);
    Track& addTrack(CCharacterData* fighter);
    static void noteDue(Track& t);
    size_t indexOf(std::shared_ptr<const eng::ArmatureData> data);
    // Keeps `m_moving` in step with the track's movement and silence.
    void noteMoving(size_t track);
    // The first track at or after `from` that can report, or kNone.
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t nextMoving(size_t from) const;

    ArmatureOf m_armatureOf;
    FrameSink m_frame;
    FrameResolver m_resolve;
    ResolvedFrameSink m_resolvedFrame;
    CompleteSink m_complete;
    std::vector<Track> m_tracks;
    std::vector<ArmatureIndex> m_armatures;
    // The tracks that can report something (a movement playing, not a silent loop), one bit per
    // track: most fighters stand in a silent loop, and the clock asks after every jump.
    std::vector<uint64_t> m_moving;
};
