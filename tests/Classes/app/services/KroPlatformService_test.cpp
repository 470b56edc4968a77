/*
 * Checks how long the process-wide platform service and its notification service live, and what
 * clearing memory drops. Reference counts of the shared instance are read after an autorelease
 * pool has closed, so they show only lasting owners. Tests that create the instance end with
 * destroy(), since it would otherwise carry over into the next one.
 */
#include "Classes/app/services/KroPlatformService.h"

#include <gtest/gtest.h>

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/test/Harness.h"

namespace {

TEST(KroPlatformService, OneInstanceUntilDestroyed) {
    // Declared outside the pool's scope so that the instance can still be examined once the pool
    // has closed.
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

    // A Director left by an earlier test would make the check below fail even if
    // removeUnusedMemory() had started nothing.
    if (eng::Director::hasInstance()) eng::Director::destroyInstance();
    first->removeUnusedMemory();  // no engine: nothing, and none started
    EXPECT_FALSE(eng::Director::hasInstance());

    KroPlatformService::destroy();
    KroPlatformService::destroy();  // nothing left to release
    {
        eng::AutoreleasePoolScope pool;
        // The new address is not compared with the old one, because freed memory may be handed out
        // again.
        KroPlatformService* second = KroPlatformService::getInstance();
        ASSERT_NE(nullptr, second);
        EXPECT_NE(nullptr, second->getNotificationService());
    }
    KroPlatformService::destroy();
}

TEST(KroPlatformService, RemoveUnusedMemoryDropsTheTexturesNothingUses) {
    eng::test::Engine engine{eng::test::EngineOptions()};
    engine.manifest().addImage("common/unused.png", eng::Size(8, 8));
    engine.manifest().addImage("common/shown.png", eng::Size(8, 8));
    eng::TextureCache* cache = engine.director()->getTextureCache();
    ASSERT_NE(cache->addImage("common/unused.png"), nullptr);
    eng::Texture2D* shown = cache->addImage("common/shown.png");
    ASSERT_NE(shown, nullptr);
    // This extra reference is what marks the texture as in use. The other one is left with the
    // cache alone after the frame, so it is dropped.
    shown->retain();
    engine.runScene();  // a frame: the release pool lets go of what it held
    KroPlatformService* service = nullptr;
    {
        eng::AutoreleasePoolScope pool;
        service = KroPlatformService::getInstance();
    }
    service->removeUnusedMemory();
    EXPECT_EQ(cache->getTextureForKey("common/unused.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("common/shown.png"), shown);
    shown->release();
    KroPlatformService::destroy();
}

// The single reference belongs to the pool, so the test must not release the object itself;
// closing the scope does that.
TEST(KroNotificationService, CreateHandsItsReferenceToThePool) {
    eng::AutoreleasePoolScope pool;
    KroNotificationService* service = KroNotificationService::create();
    ASSERT_NE(nullptr, service);
    EXPECT_TRUE(service->init());
    EXPECT_EQ(1u, service->getReferenceCount());
    EXPECT_TRUE(eng::PoolManager::getInstance()->isObjectInPools(service));
}

}  // namespace
