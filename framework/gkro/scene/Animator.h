#pragma once

#include <cmath>
#include <vector>

#include "framework/gkro/scene/Action.h"

namespace tw {
namespace GKro {

// Base of the animators: timed actions that write computed values into their target.
class Animator : public ActionWithDuration {
    TW_DECLARE_CLASS(Animator)
  public:
    explicit Animator(double duration = 0) : ActionWithDuration(duration) {}

  protected:
    ~Animator() override = default;
};

// Moves one value of the target from start to end: p = Interp(t, k), value = start × (1 − p) +
// end × p. With from-current the start is read from the target when the animator is targeted.
// Setter: static Value Get (target) and static void Set (target, value).
template <class Value, class Setter, float (*Interp)(float, float)>
class SimpleInterpolationAnimatorTemplate : public Animator {
  public:
    SimpleInterpolationAnimatorTemplate(double duration, const Value& start, const Value& end, float k,
                                        bool fromCurrent)
        : Animator(duration), m_start(start), m_end(end), m_k(k), m_fromCurrent(fromCurrent) {}

    void SetTarget(ActionTargetObject* target) override {
        Animator::SetTarget(target);
        if (m_fromCurrent && target) m_start = Setter::Get(target);
    }
    void Update(float t) override {
        if (!m_target) return;
        float p = Interp(t, m_k);
        Setter::Set(m_target, m_start * (1 - p) + m_end * p);
    }

    const Value& GetStart() const { return m_start; }
    const Value& GetEnd() const { return m_end; }

  protected:
    ~SimpleInterpolationAnimatorTemplate() override = default;

    Value m_start, m_end;
    float m_k;
    bool m_fromCurrent;
};

// A list of key frames, each shown for its duration, and their total duration.
template <class V>
class KeyFrameAnimationT : public BaseRefObject {
  public:
    struct KeyFrame {
        float duration;
        V value;
    };

    KeyFrameAnimationT() = default;

    // A duration that is not a positive number counts as 0.
    void AddKeyFrame(float duration, const V& value) {
        if (!(duration > 0)) duration = 0;
        m_frames.push_back(KeyFrame{duration, value});
        m_total += duration;
    }
    int Count() const { return static_cast<int>(m_frames.size()); }
    const KeyFrame& GetKeyFrame(int i) const { return m_frames[static_cast<size_t>(i)]; }
    float GetTotalDuration() const { return m_total; }

  protected:
    ~KeyFrameAnimationT() override = default;

  private:
    std::vector<KeyFrame> m_frames;
    float m_total = 0;
};

// Plays a key-frame animation on its target: `loops` times over the duration, or forever for a
// negative count (then at the animation's own pace). Setter: static void Set (target, value).
// Sprites build their frame animations on these two templates: the value is a counted image and
// the setter shows it as the sprite's current image.
template <class V, class Setter>
class KeyFrameAnimatorT : public Animator {
  public:
    using Animation = KeyFrameAnimationT<V>;

    KeyFrameAnimatorT(Animation* animation, double duration, int loops)
        : Animator(loops < 0 ? -1 : duration), m_animation(animation), m_loops(loops) {}

    void SetTarget(ActionTargetObject* target) override {
        Animator::SetTarget(target);
        m_index = 0;
        m_timeInFrame = 0;
        m_prevPosition = 0;
        m_completedLoops = 0;
        float total = Total();
        m_rate = m_duration > 0 ? static_cast<float>(total / m_duration) : 0;
        Show();
    }
    bool IsEndless() const override { return m_loops < 0; }
    bool IsDone() const override { return !IsEndless() && m_elapsed >= m_duration; }

    void Update(float p) override {
        if (IsEndless() || !HasFrames()) return;
        float f;
        if (p >= 1) {
            // The end of the last loop: the last frame stays (not the first of a loop to come).
            m_completedLoops = m_loops;
            f = 1;
        } else {
            double x = static_cast<double>(m_loops) * p;
            m_completedLoops = static_cast<int>(std::floor(x));
            f = static_cast<float>(x - m_completedLoops);
        }
        Advance(Total() * (f - m_prevPosition));
        m_prevPosition = f;
    }

    void Step(double dt) override {
        Animator::Step(dt);
        if (!IsEndless() || !HasFrames()) return;
        float total = Total();
        if (!(total > 0)) return;
        double t = m_prevPosition + dt;
        t -= total * std::floor(t / total);
        Advance(static_cast<float>(t - m_prevPosition));
        m_prevPosition = static_cast<float>(t);
    }

    int GetFrameIndex() const { return m_index; }
    float GetTimeInFrame() const { return m_timeInFrame; }
    int GetCompletedLoops() const { return m_completedLoops; }
    float GetRate() const { return m_rate; }

  protected:
    ~KeyFrameAnimatorT() override = default;

    bool HasFrames() const { return m_animation && m_animation->Count() > 0; }
    float Total() const { return m_animation ? m_animation->GetTotalDuration() : 0; }

    // Moves the time within the frames forward or back, stopping on the first and last frame.
    void Advance(float delta) {
        if (!HasFrames()) return;
        int last = m_animation->Count() - 1;
        m_timeInFrame += delta;
        if (delta >= 0) {
            while (m_timeInFrame >= m_animation->GetKeyFrame(m_index).duration) {
                float d = m_animation->GetKeyFrame(m_index).duration;
                if (m_index == last) {
                    m_timeInFrame = d;
                    break;
                }
                m_timeInFrame -= d;
                ++m_index;
            }
        } else {
            while (m_timeInFrame < 0 && m_index > 0) {
                --m_index;
                m_timeInFrame += m_animation->GetKeyFrame(m_index).duration;
            }
            if (m_timeInFrame < 0) m_timeInFrame = 0;
        }
        Show();
    }
    void Show() {
        if (m_target && HasFrames()) Setter::Set(m_target, m_animation->GetKeyFrame(m_index).value);
    }

    Ref<Animation> m_animation;
    float m_timeInFrame = 0;
    float m_prevPosition = 0;  // position within one loop, 0 to 1 (finite) or in seconds (endless)
    float m_rate = 0;
    int m_loops;
    int m_completedLoops = 0;
    int m_index = 0;
};

}  // namespace GKro
}  // namespace tw
