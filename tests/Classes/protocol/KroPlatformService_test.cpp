#include "Classes/protocol/KroPlatformService.h"

#include <gtest/gtest.h>

#include "platform/engine/base/AutoreleasePool.h"

namespace {

int g_removed = 0;
void CountRemoval() { ++g_removed; }

TEST(KroPlatformService, OneInstanceUntilDestroyed) {
    KroPlatformService* first = nullptr;
    {
        eng::AutoreleasePoolScope pool;
        first = KroPlatformService::getInstance();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, KroPlatformService::getInstance());
    }
    // The pool has let go of its reference; the process-wide pointer keeps the instance.
    EXPECT_EQ(1u, first->getReferenceCount());
    KroNotificationService* notifications = first->getNotificationService();
    ASSERT_NE(nullptr, notifications);
    EXPECT_EQ(1u, notifications->getReferenceCount());

    // Every notification operation returns without effect.
    notifications->unregisterAll();
    notifications->registerNotification("energy", "text", 1234567890123LL,
                                        KroNotificationService::RepeatGame);
    notifications->onReceiveNotification("award12", "text");
    notifications->unregisterNotification("energy");
    notifications->clearIconBadgeNumber();
    EXPECT_EQ(1u, notifications->getReferenceCount());

    first->removeUnusedMemory();  // no hook yet: nothing
    g_removed = 0;                // counted afresh on every repetition of the test
    KroPlatformService::SetRemoveUnusedMemoryHook(&CountRemoval);
    first->removeUnusedMemory();
    EXPECT_EQ(1, g_removed);
    KroPlatformService::SetRemoveUnusedMemoryHook(nullptr);

    KroPlatformService::destroy();
    KroPlatformService::destroy();  // nothing left to release
    {
        eng::AutoreleasePoolScope pool;
        KroPlatformService* second = KroPlatformService::getInstance();
        ASSERT_NE(nullptr, second);
        EXPECT_NE(nullptr, second->getNotificationService());
    }
    KroPlatformService::destroy();
}

TEST(KroNotificationService, CreateHandsItsReferenceToThePool) {
    eng::AutoreleasePoolScope pool;
    KroNotificationService* service = KroNotificationService::create();
    ASSERT_NE(nullptr, service);
    EXPECT_TRUE(service->init());
    EXPECT_EQ(1u, service->getReferenceCount());
    EXPECT_TRUE(eng::PoolManager::getInstance()->isObjectInPools(service));
}

}  // namespace
