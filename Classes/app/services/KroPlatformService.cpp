/*
 * Keeps a notification service alive inside a process-wide holder. create fills the holder through
 * init, getInstance adds the reference that outlasts the autorelease pool, and destroy gives it
 * back.
 */
#include "Classes/app/services/KroPlatformService.h"

#include "platform/engine/core/Director.h"
#include "platform/engine/resources/TextureCache.h"

namespace {

KroPlatformService* s_instance = nullptr;  // holds one retain

}  // namespace

KroPlatformService* KroPlatformService::create() {
    KroPlatformService* service = new KroPlatformService();
    service->autorelease();
    service->init();
    return service;
}

KroPlatformService* KroPlatformService::getInstance() {
    if (!s_instance) {
        s_instance = create();
        if (s_instance) s_instance->retain();
    }
    return s_instance;
}

void KroPlatformService::destroy() {
    if (s_instance) {
        s_instance->release();
        // Cleared so that a second destroy does nothing and getInstance can start afresh.
        s_instance = nullptr;
    }
}

bool KroPlatformService::init() {
    m_notificationService = KroNotificationService::create();
    // create autoreleases the service, so the member needs its own reference.
    if (m_notificationService) m_notificationService->retain();
    return true;
}

void KroPlatformService::setNotificationService(KroNotificationService* service) {
    // Retained before the old one is released: if both are the same object and this holds its last
    // reference, the other order would destroy it.
    if (service) service->retain();
    if (m_notificationService) m_notificationService->release();
    m_notificationService = service;
}

void KroPlatformService::removeUnusedMemory() {
    if (eng::Director::hasInstance()) eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

KroPlatformService::~KroPlatformService() {
    if (m_notificationService) {
        m_notificationService->release();
        m_notificationService = nullptr;
    }
}
