// What the network handler asks of the game application: the waiting layer, toasts, tips and popups,
// and the scene changes. GameApp implements it; tests install a recording one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroLoginEvents.h"

class ChapterSectionItem;
namespace tw {
namespace Kro {
class KroPvpPlayerInfo;
class KroOtherPlayerMagneticData;
}  // namespace Kro
}  // namespace tw

class GameAppFacade {
  public:
    virtual ~GameAppFacade() {}
    // Shows the waiting layer after `delay` seconds unless hidden before; false hides it.
    virtual void showWaiting(bool show, float delay) = 0;
    // A toast; the duration in tenths of a second. The text is shown as it is, never as a format.
    virtual void showMessage(const std::string& text, int duration) = 0;
    // A tip with one confirm button; `kind` names which tip (the reconnection tip, a refusal...).
    virtual void showTip(int kind, const std::string& text) = 0;
    // Back to the login scene unless it is showing.
    virtual void returnLoginView() = 0;
    // The login controller (created when there is none) hears of an account change: 1 the device
    // account was bound, 2 the password changed.
    virtual void onLoginNetCallback(int kind) = 0;
    // The login controller (created when there is none): the server list arrived; a registration
    // went through with the reply's value.
    virtual void onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) = 0;
    virtual void onLoginRegisterSuc(uint16_t value) = 0;
    // The login server's game-server address and login token (a secret: never logged or shown).
    virtual void onLoginGameServerToken(const std::string& address, const void* token, uint32_t length) = 0;
    // The kick-off tip with the server's text.
    virtual void tipKickOff(const std::string& text) = 0;
    // The reconnection tip (its confirm button retries); `keepCommands` leaves the queue as it is.
    virtual void tipNetworkReconnection(bool keepCommands) = 0;
    // The tip that sends the player back to log in.
    virtual void tipNoLogin() = 0;
    // A query box whose confirm button opens the VIP screen.
    virtual void queryVip(const std::string& text) = 0;
    virtual void queryBuyEnergy() = 0;
    virtual void queryBuyGold(bool fromShop) = 0;
    virtual void queryBuyDiamond(bool fromShop) = 0;
    // Starts the staged entering of the game world.
    virtual void onEnterGame() = 0;
    // The scene last changed to (1 is the login scene).
    virtual int getLastSceneID() = 0;
    // The resource download view, over the protocol client's download list.
    virtual void showDownloadView() = 0;
    // The campaign model reads its progress (chapters, stars, boxes) again.
    virtual void loadInstances() = 0;
    // The campaign model's item for a section id, or null when it has none.
    virtual ChapterSectionItem* getInstanceSection(uint32_t sectionId) = 0;
    // The other player's profile popup (animated) for a held record.
    virtual void showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) = 0;
    // The other player's magnetic-field popup (animated) for a held record.
    virtual void showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) = 0;
};
