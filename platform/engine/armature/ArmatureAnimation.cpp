#include "platform/engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureData.h"

namespace eng {

namespace {
// Positions short of a frame by less than this count as reached.
const double kFrameEpsilon = 1e-4;
// A looping movement wraps at most this often in one update (a huge frame time).
const int kMaxWrapsPerUpdate = 1000;
}  // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* a = new ArmatureAnimation(armature);
    a->autorelease();
    return a;
}

bool ArmatureAnimation::start(const MovementData* movement, int loop) {
    if (!movement) return false;
    _movement = movement;
    _movementId = movement->name;
    _loop = loop < 0 ? movement->loop : loop > 0;
    _position = 0.0;
    _firedUpTo = -1;
    _playing = true;
    _paused = false;
    _complete = false;
    _startPending = true;
    ++_generation;
    applyPose();
    return true;
}

namespace {
float mix(float a, float b, float t) { return a + (b - a) * t; }

// The pose of the key frames at the position: the last key frame at or before it (the first one
// before the first), interpolated towards the next when it tweens.
FrameData poseAt(const std::vector<FrameData>& keys, double position) {
    size_t k = 0;
    while (k + 1 < keys.size() && keys[k + 1].frame <= position + kFrameEpsilon) ++k;
    FrameData pose = keys[k];
    if (k + 1 >= keys.size() || !pose.tween || position <= pose.frame) return pose;
    const FrameData& next = keys[k + 1];
    const float t = static_cast<float>((position - pose.frame) / (next.frame - pose.frame));
    pose.x = mix(pose.x, next.x, t);
    pose.y = mix(pose.y, next.y, t);
    pose.scaleX = mix(pose.scaleX, next.scaleX, t);
    pose.scaleY = mix(pose.scaleY, next.scaleY, t);
    pose.rotation = mix(pose.rotation, next.rotation, t);
    pose.opacity = static_cast<int>(
        std::lround(mix(static_cast<float>(pose.opacity), static_cast<float>(next.opacity), t)));
    auto channel = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(mix(static_cast<float>(a), static_cast<float>(b), t)));
    };
    pose.color = Color3B(channel(pose.color.r, next.color.r), channel(pose.color.g, next.color.g),
                         channel(pose.color.b, next.color.b));
    return pose;
}
}  // namespace

void ArmatureAnimation::applyPose() {
    if (!_movement) return;
    for (const MovementBoneData& mb : _movement->bones) {
        Bone* bone = _armature->getBone(mb.name);
        if (!bone || bone->isIgnoreMovementBoneData() || mb.frames.empty()) continue;
        const FrameData pose = poseAt(mb.frames, _position);
        bone->setPosition(Vec2(pose.x, pose.y));
        bone->setScaleX(pose.scaleX);
        bone->setScaleY(pose.scaleY);
        bone->setRotation(pose.rotation);
        bone->changeDisplayWithIndex(pose.displayIndex, false);
        // The display shown (set first: a new one takes it too) follows the bone's opacity.
        if (!bone->isCascadeOpacityEnabled()) bone->setCascadeOpacityEnabled(true);
        bone->setOpacity(static_cast<uint8_t>(pose.opacity));
        if (!bone->isCascadeColorEnabled()) bone->setCascadeColorEnabled(true);
        bone->setColor(pose.color);
    }
}

bool ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    (void)durationTo;
    return start(_armature->getArmatureData()->findMovement(name), loop);
}

bool ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    (void)durationTo;
    const auto& list = _armature->getArmatureData()->movements;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
    return start(&list[static_cast<size_t>(index)], loop);
}

void ArmatureAnimation::stop() {
    _playing = false;
    _startPending = false;
    ++_generation;
}

void ArmatureAnimation::pause() { _paused = true; }
void ArmatureAnimation::resume() { _paused = false; }

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!_movement) return;
    _position = std::max(0, std::min(frameIndex, _movement->frames));
    _firedUpTo = static_cast<int>(_position) - 1;
    _playing = true;
    _paused = false;
    _complete = false;
    applyPose();
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    _paused = true;
}

int ArmatureAnimation::getCurrentFrameIndex() const { return static_cast<int>(_position + kFrameEpsilon); }

int ArmatureAnimation::getRawDuration() const { return _movement ? _movement->frames : 0; }

ssize_t ArmatureAnimation::getMovementCount() const {
    return static_cast<ssize_t>(_armature->getArmatureData()->movements.size());
}

void ArmatureAnimation::rebase(const ArmatureData& from) {
    if (!_movement || from.movements.empty()) return;
    const MovementData* first = from.movements.data();
    const std::less<const MovementData*> before;
    if (before(_movement, first) || !before(_movement, first + from.movements.size())) return;
    const auto& now = _armature->getArmatureData()->movements;
    const size_t index = static_cast<size_t>(_movement - first);
    _movement = index < now.size() ? &now[index] : nullptr;
}

void ArmatureAnimation::update(float dt) {
    if (!_playing || _paused || !_movement) return;
    // The events gathered below point into the armature's data: a callback may give the armature
    // its own copy (or the file may be dropped), so the data read here lives to the end.
    const std::shared_ptr<const ArmatureData> keep = _armature->getSharedArmatureData();
    struct FrameEv {
        const FrameEventData* data;
    };
    std::vector<FrameEv> frames;
    // The movement events of this update come in this order: a start, loops, a completion.
    const bool started = _startPending;
    _startPending = false;
    int loops = 0;
    bool completed = false;
    const MovementData* m = _movement;
    const double total = m->frames;
    _position += static_cast<double>(dt) * _armature->getArmatureData()->frameRate * _speedScale * m->speed;
    for (int wraps = 0;;) {
        int reach = static_cast<int>(std::floor(std::min(_position, total) + kFrameEpsilon));
        for (const FrameEventData& e : m->events) {
            if (e.frame > _firedUpTo && e.frame <= reach) frames.push_back(FrameEv{&e});
        }
        _firedUpTo = std::max(_firedUpTo, reach);
        if (_position + kFrameEpsilon < total) break;
        if (_loop && ++wraps < kMaxWrapsPerUpdate) {
            _position -= total;
            if (_position < 0) _position = 0;
            _firedUpTo = -1;
            ++loops;
            continue;
        }
        if (_loop) {
            _position = 0;
            _firedUpTo = -1;
            break;
        }
        _position = total;
        _playing = false;
        _complete = true;
        completed = true;
        break;
    }
    applyPose();
    const int moves = (started ? 1 : 0) + loops + (completed ? 1 : 0);
    if (frames.empty() && moves == 0) return;

    // The callbacks may stop us, play something else or remove the armature; keep both alive and
    // send nothing more once that happened.
    Armature* armature = _armature;
    armature->retain();
    retain();
    const unsigned generation = _generation;
    const std::string id = _movementId;
    auto stillOurs = [&]() { return _generation == generation && armature->isRunning(); };
    for (const FrameEv& f : frames) {
        if (!stillOurs()) break;
        FrameCallback cb = _frameCallback;
        if (cb) cb(armature->getBone(f.data->bone), f.data->name, f.data->frame, getCurrentFrameIndex());
    }
    for (int k = 0; k < moves; ++k) {
        if (!stillOurs()) break;
        const MovementEventType t = started && k == 0             ? MovementEventType::START
                                    : completed && k == moves - 1 ? MovementEventType::COMPLETE
                                                                  : MovementEventType::LOOP_COMPLETE;
        MovementCallback cb = _movementCallback;
        if (cb) cb(armature, t, id);
    }
    release();
    armature->release();
}

}  // namespace eng
