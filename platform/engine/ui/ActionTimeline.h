#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/actions/Action.h"

namespace eng {
namespace ui {

// A named part of a layout's timeline, in frames (end included).
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// A layout's timeline: frames at FRAME_RATE a second (times the speed), played by running the
// action on the layout's root. The animations themselves are not here; only their names and
// lengths, so the callbacks come at the right time. It never finishes by itself.
class ActionTimeline : public Action {
  public:
    static constexpr float FRAME_RATE = 60.0f;

    static ActionTimeline* create();

    void setDuration(int frames) { _duration = frames; }
    int getDuration() const { return _duration; }
    void addAnimationInfo(const AnimationInfo& info) { _infos[info.name] = info; }
    bool IsAnimationInfoExists(const std::string& name) const { return _infos.count(name) != 0; }
    // An empty info when there is none.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    // False (nothing played) for an unknown name.
    bool play(const std::string& name, bool loop);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPause(int index);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    void setTimeSpeed(float speed) { _speed = speed; }
    float getTimeSpeed() const { return _speed; }
    bool isLoop() const { return _loop; }
    // Called each time the played range reaches its last frame.
    void setLastFrameCallFunc(const std::function<void()>& callback) { _lastFrameCallback = callback; }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    // Called when the named animation played without loop has ended.
    void setAnimationEndCallFunc(const std::string& name, const std::function<void()>& callback) {
        _endCallbacks[name] = callback;
    }

    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    void step(float dt) override;

  private:
    ActionTimeline() = default;

    int _duration = 0;
    std::map<std::string, AnimationInfo> _infos;
    std::map<std::string, std::function<void()>> _endCallbacks;
    std::function<void()> _lastFrameCallback;
    std::string _playingName;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    double _time = 0.0;
    float _speed = 1.0f;
    bool _loop = false;
    bool _playing = false;
};

}  // namespace ui
}  // namespace eng
