/*
 * Keeps the listener list and walks it for each dispatched event. Registration appends, while
 * removal either erases at once or, during a dispatch, only marks. m_depth counts nested
 * dispatches and tells the two cases apart; when it returns to 0, compact drops the marked
 * listeners.
 */
#include "Classes/app/bus/SystemUpdateDispatcher.h"

#include <algorithm>
#include <utility>

SystemUpdateDispatcher* SystemUpdateDispatcher::s_instance = nullptr;

UpdateListener::UpdateListener(void* target, UpdateListenerCallback callback, std::vector<int32_t> codes)
    : m_target(target), m_codes(std::move(codes)), m_callback(std::move(callback)) {}

bool UpdateListener::hasCode(int32_t code) const {
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

SystemUpdateDispatcher::SystemUpdateDispatcher() { s_instance = this; }

// The list is cleared while s_instance is still set. The comparison keeps a dispatcher constructed
// later registered when an older one is destroyed.
SystemUpdateDispatcher::~SystemUpdateDispatcher() {
    m_listeners.clear();
    if (s_instance == this) s_instance = nullptr;
}

SystemUpdateDispatcher* SystemUpdateDispatcher::getInstance() { return s_instance; }

UpdateListener* SystemUpdateDispatcher::addListener(void* target, UpdateListenerCallback callback,
                                                    std::initializer_list<int32_t> codes) {
    return addListener(target, std::move(callback), std::vector<int32_t>(codes));
}

UpdateListener* SystemUpdateDispatcher::addListener(void* target, UpdateListenerCallback callback,
                                                    const std::vector<int32_t>& codes) {
    // An empty callback is refused too, since calling an empty std::function throws.
    if (!target || codes.empty() || !callback) return nullptr;
    // The first code is always stored; the rest up to the terminator.
    std::vector<int32_t> stored;
    // For example, {5, 7, 30000, 9} stores 5 and 7. Registering the same target again adds a
    // second listener, and both are called for a shared code.
    stored.push_back(codes[0]);
    for (size_t i = 1; i < codes.size() && codes[i] != kUpdateListEnd; ++i) stored.push_back(codes[i]);
    tw::Ref<UpdateListener> listener(new UpdateListener(target, std::move(callback), std::move(stored)));
    m_listeners.push_back(listener);
    return listener.Get();
}

UpdateListener* SystemUpdateDispatcher::addListener(void* target, int32_t code,
                                                    UpdateListenerCallback callback) {
    return addListener(target, std::move(callback), {code});
}

// Matches by pointer value only, so all listeners of the target go, whatever their codes. A target
// must be removed before it dies, because the bus holds a bare pointer to it.
void SystemUpdateDispatcher::removeListenerByTarget(void* target) {
    if (!target) return;
    if (m_depth > 0) {
        // Erasing now would shift the running walk: mark, and drop after the outermost dispatch.
        for (tw::Ref<UpdateListener>& l : m_listeners) {
            if (l->m_target == target && !l->m_bRemoved) {
                l->m_bRemoved = true;
                m_bHasRemoved = true;
            }
        }
        return;
    }
    m_listeners.erase(
        std::remove_if(m_listeners.begin(), m_listeners.end(),
                       [target](const tw::Ref<UpdateListener>& l) { return l->m_target == target; }),
        m_listeners.end());
}

void SystemUpdateDispatcher::dispatchListener(int32_t code) {
    UpdateListenerEvent event(code);
    dispatchListener(event);
}

// All matching listeners receive the same event object, so a change made by one callback is seen
// by the next.
void SystemUpdateDispatcher::dispatchListener(UpdateListenerEvent& event) {
    ++m_depth;
    // The count is read again every step: listeners appended by a callback are reached too.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        // Indexing is used because a callback may append and reallocate the vector, which would
        // invalidate iterators.
        UpdateListener* l = m_listeners[i].Get();
        if (l->m_bRemoved || !l->hasCode(event.type)) continue;
        // Keeps the listener (and its callback) alive until the callback returns, whatever
        // the callback removes.
        tw::Ref<UpdateListener> hold(l);
        l->m_callback(l->m_target, event);
    }
    // A nested dispatch takes the depth from 2 to 1 and must not compact, as the outer loop still
    // relies on its index.
    if (--m_depth == 0 && m_bHasRemoved) compact();
}

void SystemUpdateDispatcher::compact() {
    m_bHasRemoved = false;
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [](const tw::Ref<UpdateListener>& l) { return l->m_bRemoved; }),
                      m_listeners.end());
}

// Marked listeners are skipped, so the count drops as soon as a callback removes one, before
// compact runs.
int SystemUpdateDispatcher::getListenerCount() const {
    int n = 0;
    for (const tw::Ref<UpdateListener>& l : m_listeners)
        if (!l->m_bRemoved) ++n;
    return n;
}
