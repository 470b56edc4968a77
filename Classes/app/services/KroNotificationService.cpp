/*
 * Hands out autoreleased service objects whose reminder calls do nothing. A caller that keeps one
 * must retain it, as KroPlatformService does.
 */
#include "Classes/app/services/KroNotificationService.h"

KroNotificationService* KroNotificationService::create() {
    KroNotificationService* service = new KroNotificationService();
    if (!service->init()) {
        // Deleted directly because it has not been given to the autorelease pool yet; afterwards
        // the pool would release it again.
        delete service;
        return nullptr;
    }
    service->autorelease();
    return service;
}

bool KroNotificationService::init() { return true; }

void KroNotificationService::registerNotification(const std::string&, const std::string&, int64_t,
                                                  RepeatMode) {}

void KroNotificationService::onReceiveNotification(const std::string&, const std::string&) {}

void KroNotificationService::unregisterNotification(const std::string&) {}

void KroNotificationService::unregisterAll() {}

void KroNotificationService::clearIconBadgeNumber() {}
