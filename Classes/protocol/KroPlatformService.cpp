/*
 * Keeps one service, created on first use, which owns a notification service, and forwards memory
 * cleanup to a replaceable hook. Lifetime runs on retain counts: getInstance() adds the retain
 * that destroy() later drops. The hook is stored outside the instance and outlives it.
 */
#include "Classes/protocol/KroPlatformService.h"

namespace {

KroPlatformService* s_instance = nullptr;  // holds one retain
KroPlatformService::RemoveUnusedMemoryFn s_removeUnusedMemory = nullptr;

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
        // create() returns an autoreleased object; without this retain the pool would free it and
        // leave s_instance dangling.
        if (s_instance) s_instance->retain();
    }
    return s_instance;
}

void KroPlatformService::destroy() {
    if (s_instance) {
        s_instance->release();
        // Cleared so that the next getInstance() builds a new service.
        s_instance = nullptr;
    }
}

bool KroPlatformService::init() {
    m_notificationService = KroNotificationService::create();
    if (m_notificationService) m_notificationService->retain();
    return true;
}

void KroPlatformService::removeUnusedMemory() {
    if (s_removeUnusedMemory) s_removeUnusedMemory();
}

void KroPlatformService::SetRemoveUnusedMemoryHook(RemoveUnusedMemoryFn fn) { s_removeUnusedMemory = fn; }

KroPlatformService::~KroPlatformService() {
    if (m_notificationService) {
        m_notificationService->release();
        m_notificationService = nullptr;
    }
}
