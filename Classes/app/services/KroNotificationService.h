#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/base/Ref.h"

// Local reminders (full energy, daily awards). On this platform every operation returns without
// effect; a platform that can schedule notifications gives them bodies behind the same calls.
class KroNotificationService : public eng::Ref {
  public:
    // How a reminder repeats: the daily reminders with 3, the one-off energy reminder with 0.
    enum RepeatMode : int32_t { RepeatOnce = 0, RepeatGame = 3 };

    // A new service, autoreleased; null when init fails.
    static KroNotificationService* create();

    virtual bool init();
    virtual void registerNotification(const std::string& name, const std::string& message, int64_t time,
                                      RepeatMode mode);
    virtual void onReceiveNotification(const std::string& name, const std::string& message);
    virtual void unregisterNotification(const std::string& name);
    virtual void unregisterAll();
    virtual void clearIconBadgeNumber();

  protected:
    KroNotificationService() = default;
};
