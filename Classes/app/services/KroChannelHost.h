// What the channel service asks of the rest of the program: the network handler (login, server
// list, recharge order, waiting layer, channel id), the game application (toasts, the login
// scene), the player data model and the statistics service. The shell implements it and
// installs it with KroChannelService::setHost at start-up; until then a default that does
// nothing answers (the player values are then 0 and empty).
#pragma once

#include <cstdint>
#include <string>

class KroChannelService;

class KroChannelHost {
  public:
    // The player as the channel's role reports and payments carry it.
    struct RoleInfo {
        uint32_t playerId = 0;
        uint32_t level = 0;
        std::string name;
    };

    virtual ~KroChannelHost() {}

    // Network handler.
    // The channel key as the protocol client's channel id (second identity text).
    virtual void setChannelID(const char* /*channelKey*/) {}
    virtual bool isHasServerList() { return false; }
    // Asks the login server for the server list.
    virtual void OnClickKroGetServerList() {}
    // Account name, 16-byte password token and the channel's user id for the next login.
    virtual void setLoginData(const std::string& /*account*/, const unsigned char* /*token16*/,
                              const std::string& /*channelUserId*/) {}
    // Starts the game login on that server.
    virtual void OnClickKroLoginGame(uint32_t /*serverId*/) {}
    // Asks the game server for an order id for the ware (the answer is event 137); shows the
    // waiting layer after 1 s.
    virtual void onReqGetRechargeOrderID(uint32_t /*waresId*/, uint32_t /*count*/) {}
    virtual void hideWaitting() {}
    // Routes the successful events 137 (order id) and 170 (update the application) to the
    // service's onRechargeOrderIDEvent / onUpdateAppEvent, through the event bus.
    virtual void listenChannelEvents(KroChannelService* /*service*/) {}

    // Game application.
    // A toast; the duration in tenths of a second.
    virtual void showMessage(const std::string& /*text*/, int /*duration*/) {}
    // Back to the login scene unless it is showing.
    virtual void returnLoginView() {}

    // Player data model.
    virtual RoleInfo getRoleInfo() { return RoleInfo(); }

    // Statistics service: the application started (only when the service exists).
    virtual void onStatisticsStart() {}
};
