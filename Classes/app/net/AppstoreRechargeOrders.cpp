/*
 * Keeps purchase confirmations on disk until the server accepts them. Each order sits in the
 * pending map under its id, and a write is tried before the first send; a success reply erases the
 * order and rewrites the file. At game entry the file refills the map and everything in it is sent
 * again. The player id is looked up at each load and save, so checkOrder() has to run again after
 * a change of player.
 */
#include "Classes/app/net/AppstoreRechargeOrders.h"

#include <cstdio>

#include "Classes/app/shell/AppShell.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "framework/core/Log.h"
#include "framework/io/AtomicFileStream.h"
#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"

namespace {
const float kWaitDelay = 1.0f;
}

std::string AppstoreRechargeOrders::orderFilePath(uint32_t playerId) {
    char path[64];
    std::snprintf(path, sizeof path, "vfs://data/%d_order.dat", static_cast<int>(playerId));
    return path;
}

uint32_t AppstoreRechargeOrders::currentPlayerId() {
    tw::Kro::KroPlayerInfo* info = AppShell::get()->getKroPlayerInfo();
    return info ? info->playerId : 0;
}

void AppstoreRechargeOrders::checkOrder() {
    loadAppstoreRechargeOrder();
    // Nothing loaded means no write either, so a file with another magic is left as it was.
    if (m_loaded.empty()) return;
    // All of them first, in one write: a file holding only some of them must never be left.
    m_pending = m_loaded;
    saveAppstoreRechargeOrder();
    for (const auto& order : m_pending) send(order.second, order.first);
}

bool AppstoreRechargeOrders::loadAppstoreRechargeOrder() {
    m_pending.clear();
    m_loaded.clear();
    tw::Ref<tw::FileStream> in(new tw::FileStream());
    if (!in->Open(orderFilePath(currentPlayerId()).c_str(), tw::FileModeRead)) return false;
    uint8_t head[6];
    if (in->Read(head, 6, 1) != 6 || in->HasError()) return false;
    // Little-endian: kMagic is stored as D0 9E 78 00. The top byte is widened first because
    // shifting it as a signed int could reach the sign bit.
    const uint32_t magic = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
    if (magic != kMagic) return false;
    const unsigned count = head[4] | head[5] << 8;
    // The count is the file's word: the loop ends at the first read error, and an entry the
    // end of the file cut off is dropped while the complete ones before it stay.
    for (unsigned i = 0; i < count; ++i) {
        std::string orderId = Tools::ReadString(in.Get());
        std::string data = Tools::ReadString(in.Get());
        // One check covers both reads, so an id whose data was cut off is not stored.
        if (in->HasError()) break;
        m_loaded.emplace(std::move(orderId), std::move(data));  // a repeated id keeps its first data
    }
    in->Close();
    return true;
}

bool AppstoreRechargeOrders::saveAppstoreRechargeOrder() {
    const std::string path = orderFilePath(currentPlayerId());
    // The count field has 16 bits: 65536 orders would be stored as 0.
    if (m_pending.size() > 0xFFFF) return false;
    tw::Ref<tw::AtomicFileStream> out(new tw::AtomicFileStream());
    int rc = out->Open(path.c_str(), tw::AtomicFileStream::kModePrivate);
    if (rc == 0) {
        const uint32_t n = static_cast<uint32_t>(m_pending.size());
        const uint8_t head[6] = {kMagic & 0xFF, (kMagic >> 8) & 0xFF,           (kMagic >> 16) & 0xFF,
                                 kMagic >> 24,  static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
        bool ok = out->Write(head, 6, 1) == 6;
        for (auto it = m_pending.begin(); ok && it != m_pending.end(); ++it)
            ok = Tools::WriteString(it->first, out.Get()) && Tools::WriteString(it->second, out.Get());
        rc = ok && !out->HasError() ? out->Commit() : -1;
    }
    if (rc != 0) {
        tw::Log("order file %s not written (%d); the orders stay pending in memory", path.c_str(), rc);
        return false;
    }
    return true;
}

bool AppstoreRechargeOrders::onReqAppstoreRechargeFinish(const std::string& purchaseData,
                                                         const std::string& orderId) {
    if (purchaseData.size() > kMaxTextBytes || orderId.size() > kMaxTextBytes) {
        tw::Log("store order refused: a text over %d bytes cannot be stored",
                static_cast<int>(kMaxTextBytes));
        return false;
    }
    // emplace() reports false for an id already pending: the file is not rewritten, but the
    // confirmation is still sent again.
    if (m_pending.emplace(orderId, purchaseData).second) saveAppstoreRechargeOrder();
    send(purchaseData, orderId);
    return true;
}

void AppstoreRechargeOrders::onResAppstoreRechargeFinish(const tw::Kro::KroNetworkServiceEvent& event) {
    if (event.result != 0) return;  // refused: stays pending, sent again at the next entry
    auto* command = dynamic_cast<tw::Kro::KroGameServerAppstoreRechargeFinishCommand*>(event.payload.Get());
    if (!command) return;
    // Built with the explicit length so that the key keeps every byte of the id, even a zero byte.
    m_pending.erase(std::string(command->text2.c_str(), command->text2.Length()));
    saveAppstoreRechargeOrder();
}

void AppstoreRechargeOrders::send(const std::string& purchaseData, const std::string& orderId) {
    tw::Ref<tw::Kro::KroGameServerCommand> command(new tw::Kro::KroGameServerAppstoreRechargeFinishCommand(
        tw::String(purchaseData.data(), static_cast<int>(purchaseData.size())),
        tw::String(orderId.data(), static_cast<int>(orderId.size()))));
    AppShell::get()->sendCommand(command, kWaitDelay);
}
