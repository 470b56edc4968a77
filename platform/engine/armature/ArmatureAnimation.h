#pragma once

#include <functional>
#include <string>

#include "platform/engine/base/Ref.h"

namespace eng {

class Armature;
class Bone;
struct ArmatureData;
struct MovementData;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// Plays an armature's movements. Time goes in frames of the armature's frame rate, times the
// speed scale and the movement's own speed, from the engine's frame time (which already carries
// the global time scale). In one update, frame events come first, in frame order, each once when
// the position reaches its frame; then the movement events of that update (START of a play,
// LOOP_COMPLETE each time a looping movement wraps, COMPLETE when a movement without loop ends).
// A callback may stop the animation, play another movement or remove the armature: what the
// update had left to send is then dropped.
// Bones with key frames in the movement take its pose at the play position (position, scale,
// rotation and opacity interpolated between key frames, the display of the key frame at or before
// it) on play, on a jump and in every update before its events; bones that ignore movement data
// keep theirs. The key frames are the armature's own copy, so a change to them shows from the
// next update.
class ArmatureAnimation : public Ref {
  public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);

    // loop: -1 the movement's own setting, 0 once, 1 looping. durationTo is accepted and ignored.
    // False (nothing changes) for an unknown movement.
    bool play(const std::string& name, int durationTo = -1, int loop = -1);
    bool playWithIndex(int index, int durationTo = -1, int loop = -1);
    void stop();
    void pause();
    void resume();
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    bool isPlaying() const { return _playing && !_paused; }
    bool isPause() const { return _paused; }
    bool isComplete() const { return _complete; }
    void setSpeedScale(float scale) { _speedScale = scale; }
    float getSpeedScale() const { return _speedScale; }
    const std::string& getCurrentMovementID() const { return _movementId; }
    int getCurrentFrameIndex() const;
    int getRawDuration() const;
    ssize_t getMovementCount() const;

    void setMovementEventCallFunc(const MovementCallback& callback) { _movementCallback = callback; }
    void setFrameEventCallFunc(const FrameCallback& callback) { _frameCallback = callback; }

    // Called by the armature once per frame.
    void update(float dt);
    // The armature now plays a copy of `from`: the movement playing moves to its copy.
    void rebase(const ArmatureData& from);

  private:
    explicit ArmatureAnimation(Armature* armature) : _armature(armature) {}
    bool start(const MovementData* movement, int loop);
    void applyPose();

    Armature* _armature;  // owns this
    const MovementData* _movement = nullptr;
    std::string _movementId;
    double _position = 0.0;  // frames
    int _firedUpTo = -1;     // events up to this frame have been sent in this pass
    float _speedScale = 1.0f;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    bool _startPending = false;
    unsigned _generation = 0;  // changes with every play and stop
    MovementCallback _movementCallback;
    FrameCallback _frameCallback;
};

}  // namespace eng
