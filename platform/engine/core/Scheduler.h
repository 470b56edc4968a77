#pragma once

#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace eng {

using SchedulerFunc = std::function<void(float)>;
// A member-function callback of a Ref: (target->*selector)(dt).
typedef void (Ref::*SEL_SCHEDULE)(float);
#define ENG_SCHEDULE_SELECTOR(_SELECTOR) static_cast<::eng::SEL_SCHEDULE>(&_SELECTOR)
// Member functions bound to an object, for the std::function callbacks.
#define ENG_CALLBACK_0(_SELECTOR, _TARGET, ...) std::bind(&_SELECTOR, _TARGET, ##__VA_ARGS__)
#define ENG_CALLBACK_1(_SELECTOR, _TARGET, ...) \
    std::bind(&_SELECTOR, _TARGET, std::placeholders::_1, ##__VA_ARGS__)
#define ENG_CALLBACK_2(_SELECTOR, _TARGET, ...) \
    std::bind(&_SELECTOR, _TARGET, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)

// Per-frame updates and interval timers, run once per frame by the director under the global
// time scale (see platform/engine/FRAME.md for where in the frame and in which order).
//
// Targets are plain pointers and are not retained: whoever schedules must unschedule before the
// target goes (nodes do it in cleanup and in their destructor).
class Scheduler {
  public:
    // System priorities run before every game priority: first the asynchronous completions
    // (texture loads and the like), then the action manager.
    static constexpr int PRIORITY_COMPLETIONS = INT_MIN;
    static constexpr int PRIORITY_ACTIONS = INT_MIN + 1;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 2;
    // Repeat count of a timer that fires until unscheduled.
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler();
    ~Scheduler();

    // One frame: dt is the frame's time; everything below receives dt × time scale.
    void update(float dt);

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Per-frame update of a target: lower priorities first, equal priorities in order of scheduling.
    // Scheduling an already scheduled target changes nothing unless the priority differs, in
    // which case the entry moves to the new priority.
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc callback);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate(static_cast<void*>(target), priority, paused,
                       [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Interval timers, keyed by (target, key) or (target, selector). interval 0 fires every frame;
    // repeat is the number of fires after the first (REPEAT_FOREVER for no end); delay postpones the
    // first fire. Scheduling an existing key only changes its interval (the deadline in flight stays).
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // Timers and the update of a target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // A paused target gets no updates and no timer fires; its timers do not advance.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs the function on the engine thread at the start of the next frame's scheduler step.
    // The only call of the scheduler that other threads may make.
    void performFunctionInMainThread(std::function<void()> function);

  private:
    struct UpdateEntry {
        void* target;
        int priority;
        unsigned long long order;
        bool paused;
        bool deleted;
        SchedulerFunc callback;
    };
    struct Timer {
        SchedulerFunc callback;
        SEL_SCHEDULE selector = nullptr;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        double elapsed = 0.0;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool deleted = false;
        unsigned long long birth = 0;  // the scheduler step it was made in
    };
    struct TimerTarget {
        void* target;
        bool paused;
        bool deleted;
        std::vector<Timer*> timers;
    };

    Timer* findTimer(const TimerTarget* entry, const std::string* key, SEL_SCHEDULE selector) const;
    void addTimer(void* target, bool paused, Timer* timer);
    void removeTimer(void* target, const std::string* key, SEL_SCHEDULE selector);
    void runTimer(TimerTarget* entry, Timer* timer, float dt);
    void insertUpdate(UpdateEntry* entry);
    void purge();

    float _timeScale = 1.0f;
    bool _updating = false;
    unsigned long long _serial = 0;  // scheduler steps so far
    unsigned long long _nextOrder = 0;
    std::vector<UpdateEntry*> _updates;  // sorted by (priority, order)
    std::vector<UpdateEntry*> _pendingUpdates;
    std::unordered_map<void*, UpdateEntry*> _updateByTarget;
    std::vector<TimerTarget*> _timerTargets;  // in order of first scheduling
    std::unordered_map<void*, TimerTarget*> _timersByTarget;
    bool _needsPurge = false;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functions;
    std::vector<std::function<void()>> _runningFunctions;
};

}  // namespace eng
