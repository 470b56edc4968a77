// What the data model asks of the application shell (game application, network handler,
// statistics). The shell installs its implementation at start-up; until then, and in tests that
// install nothing, a default that does nothing answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroPlayerInfo;
}
}  // namespace tw
class PlayerDatas;

class AppShell {
  public:
    virtual ~AppShell() {}

    // The protocol client's player cache (the network handler's getKroPlayerInfo); null when
    // there is none.
    virtual tw::Kro::KroPlayerInfo* getKroPlayerInfo() { return nullptr; }
    // Queues a request on the protocol client, showing the waiting layer after `waitDelay`
    // seconds (negative: none).
    virtual void sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& /*command*/, float /*waitDelay*/) {
    }

    // A toast; the duration in tenths of a second.
    virtual void showMessage(const std::string& /*text*/, int /*duration*/) {}
    // The feature-unlocked popup for the levels gained.
    virtual void viewOpen(int /*levelsGained*/) {}
    // Asks the player to raise the VIP level to `vipLevel`.
    virtual void queryVipLvUp(unsigned /*vipLevel*/) {}
    // Re-arms the local notification for the moment energy is full.
    virtual void notificationEnergyFull() {}
    // The reward popup (title, second text, rewards), shown with its enter animation.
    virtual void showAwardItems(const std::string& /*title*/, const std::string& /*second*/,
                                const std::vector<tw::Kro::KroMailAttachment>& /*rewards*/) {}
    // Hands the player state to the statistics service, when there is one.
    virtual void setStatisticsPlayerData(PlayerDatas* /*player*/) {}

    // The installed shell; never null.
    static AppShell* get();
    // Installs a shell (null: the default); returns the previous one.
    static AppShell* set(AppShell* shell);
};
