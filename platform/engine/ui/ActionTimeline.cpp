/*
 * Counts frames from elapsed time and fires callbacks when a played range reaches its end.
 * Starting a range, by name or by frame numbers, resets the clock and marks the timeline as
 * playing; step then adds to the clock and derives the current frame from it. Reaching the end
 * calls the last-frame callback, and a run that stops there also calls the end callback registered
 * for its name.
 */
#include "platform/engine/ui/ActionTimeline.h"

namespace eng {
namespace ui {

ActionTimeline* ActionTimeline::create() {
    auto* t = new ActionTimeline();
    t->autorelease();
    return t;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    auto it = _infos.find(name);
    return it == _infos.end() ? AnimationInfo() : it->second;
}

bool ActionTimeline::play(const std::string& name, bool loop) {
    auto it = _infos.find(name);
    if (it == _infos.end()) return false;
    gotoFrameAndPlay(it->second.startIndex, it->second.endIndex, loop);
    // Set after the call, because gotoFrameAndPlay clears the name.
    _playingName = name;
    return true;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, _duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    _playingName.clear();
    _startFrame = startIndex;
    // A reversed range shrinks to its start frame: 20 to 5 becomes 20 to 20.
    _endFrame = endIndex < startIndex ? startIndex : endIndex;
    _currentFrame = startIndex;
    _time = 0.0;
    _loop = loop;
    _playing = true;
}

void ActionTimeline::gotoFrameAndPause(int index) {
    _currentFrame = index;
    _time = 0.0;
    _playing = false;
}

void ActionTimeline::step(float dt) {
    if (!_playing) return;
    _time += static_cast<double>(dt) * _speed * FRAME_RATE;
    const int length = _endFrame - _startFrame;
    // Frames short by less than a thousandth count as reached.
    int advanced = static_cast<int>(_time + 1e-3);
    if (advanced < length) {
        _currentFrame = _startFrame + advanced;
        return;
    }
    // A callback may drop the last reference to this action, so it is held until the step is over.
    retain();
    if (_loop && length > 0) {
        // The overshoot carries over: with a length of 10, a time of 10.5 leaves 0.5, which is the
        // start frame again.
        _time -= length;
        _currentFrame = _startFrame + static_cast<int>(_time + 1e-3);
        std::function<void()> cb = _lastFrameCallback;
        if (cb) cb();
    } else {
        _currentFrame = _endFrame;
        _playing = false;
        std::function<void()> cb = _lastFrameCallback;
        std::function<void()> end;
        // Looked up before either callback runs, since one may start another animation and change
        // the name.
        auto it = _endCallbacks.find(_playingName);
        if (it != _endCallbacks.end()) end = it->second;
        if (cb) cb();
        if (end) end();
    }
    release();
}

// Callbacks and the play state are not copied, so the clone starts stopped.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* t = create();
    t->_duration = _duration;
    t->_infos = _infos;
    t->_speed = _speed;
    return t;
}

}  // namespace ui
}  // namespace eng
