// The end report of a local battle on the wire: the battle's PveEndReport written into the
// protocol's two end requests, with what only the network side knows (the stage or instance, the
// begin record's ids, the time). The bytes are written once per battle, so that a retried report
// sends exactly what the first one sent: the server must not count a won tour battle twice.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/battle/controller/BattlePorts.h"
#include "Classes/battle/controller/PveEndReport.h"

// What the network side holds about the battle.
struct BattleEndIds {
    static constexpr uint8_t kWorldBoss = 253;
    uint8_t instanceType = 0;  // story battles
    // The stage (chapter, section); for the world boss its record id and 0.
    uint32_t chapter = 0;
    uint32_t section = 0;
    uint64_t battleKey = 0;  // of the begin record
    uint64_t secondKey = 0;  // the begin-battle record's second value (battles other than story ones)
};

// One request: its codes and its body.
struct BattleEndRequest {
    uint16_t requestCode = 0;
    uint16_t responseCode = 0;
    std::vector<uint8_t> body;
};

// The request of the report: the story end for campaign battles, the battle end for the others.
// `nowMs` is the wall-clock time the report is stamped with.
BattleEndRequest writeBattleEndRequest(const PveEndReport& report, const BattleEndIds& ids, int64_t nowMs);

// The battle's network port for the end report. The first report is written and kept; every later
// one (the retry after a failed answer) sends the kept bytes again.
class BattleEndNetwork : public IBattleNetwork {
  public:
    using Sender = std::function<void(const BattleEndRequest&)>;
    using WallClock = std::function<int64_t()>;  // milliseconds

    BattleEndNetwork(const BattleEndIds& ids, Sender send, WallClock clock);
    void reqPveEnd(const PveEndReport& report) override;
    // The kept request, or null before the first report.
    const BattleEndRequest* request() const { return m_written ? &m_request : nullptr; }

  private:
    BattleEndIds m_ids;
    Sender m_send;
    WallClock m_clock;
    bool m_written = false;
    BattleEndRequest m_request;
};
