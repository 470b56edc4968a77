/*
 * Drives timed callbacks from one call per step, update: it runs queued functions, then per-target
 * updates in priority order, then interval timers target by target. The vectors own the entries,
 * while the two maps hold borrowed pointers for lookup by target. Callbacks can schedule and
 * unschedule during a step because removal only sets a deleted flag and new updates wait in
 * _pendingUpdates; purge settles both when the step ends. Outside a step, removal purges at once.
 * Only the queue of functions is locked; the rest must stay on one thread.
 */
#include "platform/engine/core/Scheduler.h"

#include <algorithm>

#include "platform/engine/base/Assert.h"

namespace eng {
namespace {
// Accumulated frame times that fall short of a deadline by less than this count as reaching it.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::Scheduler() {
    _updates.reserve(64);
    _pendingUpdates.reserve(16);
    _timerTargets.reserve(64);
}

Scheduler::~Scheduler() {
    for (UpdateEntry* e : _updates) delete e;
    for (UpdateEntry* e : _pendingUpdates) delete e;
    for (TimerTarget* t : _timerTargets) {
        for (Timer* tm : t->timers) delete tm;
        delete t;
    }
}

// The map learns of the entry at once, so it can be paused, unscheduled or queried before it has
// joined _updates. During a step the vector itself must not shift under update's index loop, hence
// the pending list.
void Scheduler::insertUpdate(UpdateEntry* entry) {
    _updateByTarget[entry->target] = entry;
    if (_updating) {
        _pendingUpdates.push_back(entry);
        return;
    }
    // Orders only grow, so a new entry lands behind its equals: (priority 0, order 4) goes after
    // (0, 3) and before (5, 2).
    auto it = std::upper_bound(_updates.begin(), _updates.end(), entry, [](UpdateEntry* a, UpdateEntry* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    _updates.insert(it, entry);
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc callback) {
    auto found = _updateByTarget.find(target);
    if (found != _updateByTarget.end()) {
        UpdateEntry* old = found->second;
        // With an equal priority the new callback and paused flag are dropped and the old entry
        // keeps its own.
        if (old->priority == priority) return;
        // The old entry is marked, not freed, since its callback may be the one now running. The
        // replacement takes a fresh order and so queues last among its new priority.
        old->deleted = true;
        _needsPurge = true;
        _updateByTarget.erase(found);
    }
    insertUpdate(new UpdateEntry{target, priority, _nextOrder++, paused, false, std::move(callback)});
    if (!_updating && _needsPurge) purge();
}

void Scheduler::unscheduleUpdate(void* target) {
    auto found = _updateByTarget.find(target);
    if (found == _updateByTarget.end()) return;
    found->second->deleted = true;
    _updateByTarget.erase(found);
    _needsPurge = true;
    if (!_updating) purge();
}

bool Scheduler::isUpdateScheduled(void* target) const { return _updateByTarget.count(target) != 0; }

// A null key means search by selector. Deleted timers are skipped, so a key becomes free for reuse
// before purge has released its old timer.
Scheduler::Timer* Scheduler::findTimer(const TimerTarget* entry, const std::string* key,
                                       SEL_SCHEDULE selector) const {
    for (Timer* t : entry->timers) {
        if (t->deleted) continue;
        if (key ? (t->selector == nullptr && t->key == *key) : (t->selector == selector)) return t;
    }
    return nullptr;
}

// Takes ownership of the timer: it is either stored in the target's entry or deleted here when a
// live one with the same key or selector exists.
void Scheduler::addTimer(void* target, bool paused, Timer* timer) {
    TimerTarget* entry;
    auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) {
        entry = new TimerTarget{target, paused, false, {}};
        _timersByTarget.emplace(target, entry);
        _timerTargets.push_back(entry);
    } else {
        // The target's pause state stays as it is (nodes pause and resume all of it together).
        entry = found->second;
    }
    // Timers run only when birth is below the current serial: one made during or after step 5
    // carries 5 and first advances in step 6.
    timer->birth = _serial;
    if (Timer* existing = findTimer(entry, timer->selector ? nullptr : &timer->key, timer->selector)) {
        existing->interval = timer->interval;
        delete timer;
        return;
    }
    entry->timers.push_back(timer);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    ENG_ASSERT(!key.empty(), "a timer needs a key");
    Timer* t = new Timer();
    t->callback = std::move(callback);
    t->key = key;
    t->interval = interval < 0.0f ? 0.0f : interval;
    t->repeat = repeat;
    t->delay = delay;
    // Without a positive delay the first fire comes after one full interval, or in the next step
    // if the interval is 0.
    t->useDelay = delay > 0.0f;
    addTimer(target, paused, t);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    Timer* t = new Timer();
    t->callback = [target, selector](float dt) { (target->*selector)(dt); };
    t->selector = selector;
    t->interval = interval < 0.0f ? 0.0f : interval;
    t->repeat = repeat;
    t->delay = delay;
    t->useDelay = delay > 0.0f;
    addTimer(target, paused, t);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::removeTimer(void* target, const std::string* key, SEL_SCHEDULE selector) {
    auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) return;
    if (Timer* t = findTimer(found->second, key, selector)) {
        t->deleted = true;
        _needsPurge = true;
        if (!_updating) purge();
    }
}

void Scheduler::unschedule(const std::string& key, void* target) { removeTimer(target, &key, nullptr); }

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) { removeTimer(target, nullptr, selector); }

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto found = _timersByTarget.find(const_cast<void*>(target));
    return found != _timersByTarget.end() && findTimer(found->second, &key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    auto found = _timersByTarget.find(const_cast<Ref*>(target));
    return found != _timersByTarget.end() && findTimer(found->second, nullptr, selector) != nullptr;
}

// The entry leaves the map immediately, so scheduling the same target again within this step
// builds a new entry beside the one awaiting purge.
void Scheduler::unscheduleAllForTarget(void* target) {
    auto found = _timersByTarget.find(target);
    if (found != _timersByTarget.end()) {
        TimerTarget* entry = found->second;
        entry->deleted = true;
        for (Timer* t : entry->timers) t->deleted = true;
        _timersByTarget.erase(found);
        _needsPurge = true;
    }
    unscheduleUpdate(target);
    // unscheduleUpdate returns early for a target without an update, so marked timers still need
    // this purge.
    if (!_updating && _needsPurge) purge();
}

void Scheduler::unscheduleAll() {
    // Targets are copied first because each removal may purge and reshape the vectors being
    // walked. A target with both timers and an update is listed twice; its second pass finds
    // nothing.
    std::vector<void*> targets;
    for (TimerTarget* t : _timerTargets)
        if (!t->deleted) targets.push_back(t->target);
    for (UpdateEntry* e : _updates)
        if (!e->deleted) targets.push_back(e->target);
    for (UpdateEntry* e : _pendingUpdates)
        if (!e->deleted) targets.push_back(e->target);
    for (void* t : targets) unscheduleAllForTarget(t);
}

// Sets flags on existing entries only; a target with nothing scheduled leaves no record of having
// been paused.
void Scheduler::pauseTarget(void* target) {
    auto t = _timersByTarget.find(target);
    if (t != _timersByTarget.end()) t->second->paused = true;
    auto u = _updateByTarget.find(target);
    if (u != _updateByTarget.end()) u->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto t = _timersByTarget.find(target);
    if (t != _timersByTarget.end()) t->second->paused = false;
    auto u = _updateByTarget.find(target);
    if (u != _updateByTarget.end()) u->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto t = _timersByTarget.find(target);
    if (t != _timersByTarget.end()) return t->second->paused;
    auto u = _updateByTarget.find(target);
    if (u != _updateByTarget.end()) return u->second->paused;
    return false;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functions.push_back(std::move(function));
}

void Scheduler::runTimer(TimerTarget* entry, Timer* timer, float dt) {
    // Returns whether the timer may go on in this step. Reading timer and entry after the callback
    // relies on purge being held back while _updating is set.
    auto fire = [&](float fireDt) {
        ++timer->timesExecuted;
        // A timer with repeats left after this fire stays; the last fire removes it first, so the
        // callback may schedule the same key again.
        bool last = timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat;
        if (last) {
            timer->deleted = true;
            _needsPurge = true;
        }
        // Unscheduling inside the callback only marks the timer; it is freed after the frame's step.
        timer->callback(fireDt);
        return !last && !timer->deleted && !entry->deleted && !entry->paused;
    };
    timer->elapsed += dt;
    if (timer->useDelay) {
        if (timer->elapsed + kTimeEpsilon < timer->delay) return;
        // Time beyond the delay is kept and counts towards the first interval, so the loop below
        // can fire again in this same step. The delayed fire itself uses up one of the timer's
        // fires.
        timer->elapsed -= timer->delay;
        timer->useDelay = false;
        if (!fire(timer->delay)) return;
        if (timer->interval <= 0.0f) {
            timer->elapsed = 0.0;
            // Keeps an every-step timer to one fire in the step where its delay ends.
            return;
        }
    }
    if (timer->interval <= 0.0f) {
        timer->elapsed = 0.0;
        fire(dt);
        return;
    }
    // Catches up after long steps: interval 0.1 and dt 0.25 give two fires of 0.1 and leave about
    // 0.05. Subtracting instead of resetting keeps the rhythm from drifting.
    while (timer->elapsed + kTimeEpsilon >= timer->interval) {
        timer->elapsed -= timer->interval;
        if (!fire(timer->interval)) return;
    }
}

void Scheduler::update(float frameDt) {
    const float dt = frameDt * _timeScale;
    _updating = true;
    // Raised before any callback runs, so timers made by functions or updates in this step also
    // wait for the next one.
    ++_serial;

    {
        // The lock covers just the swap; a running function can therefore queue another without
        // deadlock, and that one runs in the next step.
        std::lock_guard<std::mutex> lock(_functionsMutex);
        _runningFunctions.swap(_functions);
    }
    for (auto& f : _runningFunctions) f();
    _runningFunctions.clear();

    // Entries added while running wait for the next frame.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* e = _updates[i];
        // Flags are read right before the call, so an earlier callback can still pause or
        // unschedule a later one in this step.
        if (!e->deleted && !e->paused) e->callback(dt);
    }

    const size_t targetCount = _timerTargets.size();
    // Callbacks can append targets and timers, which may reallocate the vectors; indices and
    // counts fixed beforehand stay valid where iterators would not.
    for (size_t i = 0; i < targetCount; ++i) {
        TimerTarget* entry = _timerTargets[i];
        const size_t timerCount = entry->timers.size();
        for (size_t j = 0; j < timerCount && !entry->deleted && !entry->paused; ++j) {
            Timer* t = entry->timers[j];
            // Timers made during this step start in the next one.
            if (!t->deleted && t->birth < _serial) runTimer(entry, t, dt);
        }
    }

    _updating = false;
    purge();
}

void Scheduler::purge() {
    // Must come before the _needsPurge test: new updates have to join the sorted list even when
    // nothing was deleted. Those unscheduled before their first run are freed here instead.
    if (!_pendingUpdates.empty()) {
        for (UpdateEntry* e : _pendingUpdates) {
            if (e->deleted) {
                delete e;
                continue;
            }
            auto it =
                std::upper_bound(_updates.begin(), _updates.end(), e, [](UpdateEntry* a, UpdateEntry* b) {
                    return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
                });
            _updates.insert(it, e);
        }
        _pendingUpdates.clear();
    }
    if (!_needsPurge) return;
    _needsPurge = false;
    // The predicate frees as it filters, which works because remove_if tests each element exactly
    // once and the leftover tail is erased without being dereferenced.
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](UpdateEntry* e) {
                                      if (!e->deleted) return false;
                                      delete e;
                                      return true;
                                  }),
                   _updates.end());
    for (TimerTarget* entry : _timerTargets) {
        entry->timers.erase(std::remove_if(entry->timers.begin(), entry->timers.end(),
                                           [](Timer* t) {
                                               if (!t->deleted) return false;
                                               delete t;
                                               return true;
                                           }),
                            entry->timers.end());
    }
    _timerTargets.erase(std::remove_if(_timerTargets.begin(), _timerTargets.end(),
                                       [this](TimerTarget* entry) {
                                           // An entry also goes once its last timer is gone, and
                                           // its pause state goes with it.
                                           if (!entry->deleted && !entry->timers.empty()) return false;
                                           auto found = _timersByTarget.find(entry->target);
                                           // The map may already point to a newer entry for the
                                           // same target, which must stay.
                                           if (found != _timersByTarget.end() && found->second == entry)
                                               _timersByTarget.erase(found);
                                           delete entry;
                                           return true;
                                       }),
                        _timerTargets.end());
}

}  // namespace eng
