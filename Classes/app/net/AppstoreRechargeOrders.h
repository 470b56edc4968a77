// Pending store orders: purchase confirmations kept in a per-player file until the game server
// acknowledges them, and sent again at every game entry. The network handler owns one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tw {
namespace Kro {
class KroNetworkServiceEvent;
}
}  // namespace tw

class AppstoreRechargeOrders {
  public:
    static constexpr uint32_t kMagic = 0x00789ED0;
    static constexpr size_t kMaxTextBytes = 65535;  // a stored text has a 16-bit length

    // "vfs://data/<player id>_order.dat" for the player of the cache.
    static std::string orderFilePath(uint32_t playerId);

    // At game entry: reads the file back, stores every complete order as pending, writes the
    // file once (whole, atomically), then sends one confirmation per order in ascending order
    // of order id.
    void checkOrder();
    // Empties both maps and reads the file into the loaded orders. A damaged tail drops only
    // the entry it cut; a wrong magic or a missing file loads nothing. False when nothing
    // could be read.
    bool loadAppstoreRechargeOrder();
    // Writes the pending orders as the file's whole new content; false (old file kept) when
    // the write failed.
    bool saveAppstoreRechargeOrder();
    // Records one confirmation (a new order id is stored and the file rewritten) and sends it.
    // A purchase data or order id longer than a stored text can hold is refused: false,
    // nothing stored or sent.
    bool onReqAppstoreRechargeFinish(const std::string& purchaseData, const std::string& orderId);
    // The confirmation's success reply: the order it names is no longer pending.
    void onResAppstoreRechargeFinish(const tw::Kro::KroNetworkServiceEvent& event);

    const std::map<std::string, std::string>& getPendingOrders() const { return m_pending; }
    const std::map<std::string, std::string>& getLoadedOrders() const { return m_loaded; }

  private:
    void send(const std::string& purchaseData, const std::string& orderId);
    static uint32_t currentPlayerId();

    std::map<std::string, std::string> m_pending;  // sent, not yet acknowledged
    std::map<std::string, std::string> m_loaded;   // read at the last game entry
};
