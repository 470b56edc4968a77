#pragma once

#include "Classes/app/services/KroNotificationService.h"
#include "platform/engine/base/Ref.h"

// Process-wide holder of the platform services; on this platform, the notification service. Used
// on the game's main thread only.
class KroPlatformService : public eng::Ref {
  public:
    // A new instance, autoreleased, with its notification service made by init.
    static KroPlatformService* create();
    // The process-wide instance, made (and retained) on first use.
    static KroPlatformService* getInstance();
    // Releases the process-wide instance; the next getInstance makes a new one.
    static void destroy();

    bool init();
    KroNotificationService* getNotificationService() const { return m_notificationService; }
    // Puts another notification service in place (retained; null: none).
    void setNotificationService(KroNotificationService* service);

    // Asks the engine's texture cache to drop the textures nothing uses. Before the engine exists
    // there is nothing to drop, and nothing is started. Needs no instance: dying popups and scenes
    // call it without making the service.
    static void removeUnusedMemory();

    ~KroPlatformService() override;

  protected:
    KroPlatformService() = default;

  private:
    KroNotificationService* m_notificationService = nullptr;  // holds one retain
};
