// The game's one event bus: listeners register a callback for a list of codes and are called,
// synchronously and in registration order, for every event dispatched with one of them.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "Classes/app/bus/UpdateListenerEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

// The callback gets the registering target and the event.
using UpdateListenerCallback = std::function<void(void* target, UpdateListenerEvent& event)>;

class UpdateListener : public tw::BaseRefObject {
  public:
    UpdateListener(void* target, UpdateListenerCallback callback, std::vector<int32_t> codes);
    ~UpdateListener() override {}

    bool hasCode(int32_t code) const;
    void* getTarget() const { return m_target; }
    const std::vector<int32_t>& getCodes() const { return m_codes; }
    bool isRemoved() const { return m_bRemoved; }

  private:
    friend class SystemUpdateDispatcher;
    void* m_target;  // not retained
    std::vector<int32_t> m_codes;
    UpdateListenerCallback m_callback;
    bool m_bRemoved = false;  // removed during a dispatch; dropped when the outermost one ends
};

// Engine thread only. Re-entrant: a callback may add or remove listeners and dispatch further
// events; a nested dispatch finishes before the outer walk goes on. A listener removed while a
// dispatch runs is only marked (never called again) and dropped when the outermost dispatch
// ends, so removals never shift the walk and no live listener misses the event. A listener
// added during a dispatch is reached in that same dispatch.
class SystemUpdateDispatcher {
  public:
    // Stores itself as the singleton; the destructor clears the list and the slot.
    SystemUpdateDispatcher();
    ~SystemUpdateDispatcher();
    SystemUpdateDispatcher(const SystemUpdateDispatcher&) = delete;
    SystemUpdateDispatcher& operator=(const SystemUpdateDispatcher&) = delete;

    static SystemUpdateDispatcher* getInstance();

    // Registers one listener for the codes (each code stored once is enough: a code listed
    // twice still calls once). A null target or an empty list registers nothing. A code of
    // 30000 ends the list there. Returns the listener (held by the bus), or null.
    UpdateListener* addListener(void* target, UpdateListenerCallback callback,
                                std::initializer_list<int32_t> codes);
    UpdateListener* addListener(void* target, UpdateListenerCallback callback,
                                const std::vector<int32_t>& codes);
    // The variable form: a first code, further codes, ended by 30000 (kUpdateListEnd).
    template <class... Codes>
    UpdateListener* addListener(void* target, UpdateListenerCallback callback, int32_t first, Codes... rest) {
        return addListener(target, std::move(callback), {first, static_cast<int32_t>(rest)...});
    }
    // Exactly one code.
    UpdateListener* addListener(void* target, int32_t code, UpdateListenerCallback callback);

    // Removes every listener of the target (null removes nothing).
    void removeListenerByTarget(void* target);

    // A plain event of that code with null data.
    void dispatchListener(int32_t code);
    // A prepared event, usually one of the subclasses.
    void dispatchListener(UpdateListenerEvent& event);

    // Live listeners (those not removed).
    int getListenerCount() const;
    // Depth of the running dispatches (0 when none runs).
    int getDispatchDepth() const { return m_depth; }

  private:
    void compact();

    std::vector<tw::Ref<UpdateListener>> m_listeners;
    int m_depth = 0;
    bool m_bHasRemoved = false;
    static SystemUpdateDispatcher* s_instance;
};
