/*
 * Turns a finished local battle's report into one of two protocol commands and serialises it at
 * once into a request of codes and bytes. The campaign mode takes the story command; the other
 * modes take the general battle command. The network port at the end writes on the first report
 * and stores the result, so later calls go straight to the sender with the stored bytes.
 */
#include "Classes/battle/net/BattleEndRequest.h"

#include <utility>

#include "Classes/battle/model/FightSceneMode.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "framework/net/PacketWriter.h"

using tw::Kro::KroTourCharacter;

namespace {

// The story command reads its clock while it writes; it reads this stamp, so both of its time
// fields carry the report's time.
thread_local int64_t t_stamp = 0;
int64_t reportStamp() { return t_stamp; }

uint8_t byteOf(int v) { return static_cast<uint8_t>(v); }

// Fighters keep their order and the fallen stay in the list: an hp of -35 goes out as 0, because
// the cast to unsigned would turn it into a huge number.
void survivorsOf(const std::vector<PveEndReport::Fighter>& fighters, std::vector<KroTourCharacter>& out) {
    for (const PveEndReport::Fighter& f : fighters)
        out.emplace_back(f.heroId, static_cast<uint32_t>(f.hp < 0 ? 0 : f.hp));
}

// Writes into a buffer of the largest allowed body, then cuts it to the written length: a 120-byte
// command gives 120 bytes. A writer error gives an empty body.
std::vector<uint8_t> bodyOf(tw::Kro::KroGameServerCommand& command) {
    std::vector<uint8_t> buffer(tw::PacketWriter::kMaxBodyLength);
    tw::PacketWriter w(buffer.data(), static_cast<uint32_t>(buffer.size()));
    command.WritePacket(w);
    // Every list is capped by its count's width; a body over a frame's length cannot be sent whole.
    if (w.Check() != tw::PacketWriter::kOk) return {};
    buffer.resize(w.GetPosition());
    return buffer;
}

}  // namespace

BattleEndRequest writeBattleEndRequest(const PveEndReport& report, const BattleEndIds& ids, int64_t nowMs) {
    BattleEndRequest out;
    if (report.pveMode == PveCampaign) {
        tw::Ref<tw::Kro::KroGameServerPVEEndStoryCommand> c(new tw::Kro::KroGameServerPVEEndStoryCommand());
        c->type = ids.instanceType;
        c->chapter = ids.chapter;
        c->section = ids.instanceType == BattleEndIds::kWorldBoss ? 0 : ids.section;
        c->result = byteOf(report.winner);
        c->battleKey = ids.battleKey;
        c->stars = byteOf(report.stars);
        size_t waves = report.waveOffsets.size();
        // The loop below fills waveCards by index, so the count is cut first; offsets past
        // kWaveCount are dropped.
        if (waves > tw::Kro::KroGameServerPVEEndStoryCommand::kWaveCount)
            waves = tw::Kro::KroGameServerPVEEndStoryCommand::kWaveCount;
        c->waveCount = static_cast<uint8_t>(waves);
        for (size_t i = 0; i < waves; ++i) c->waveCards[i] = report.waveOffsets[i];
        c->total = static_cast<uint32_t>(report.totalDamage < 0 ? 0 : report.totalDamage);
        survivorsOf(report.enemyLine, c->survivors);
        // Has to be set before bodyOf, since the command calls reportStamp while it is being
        // written.
        t_stamp = nowMs;
        c->clock = &reportStamp;
        out.requestCode = c->GetRequestCode();
        out.responseCode = c->GetResponseCode();
        out.body = bodyOf(*c);
        return out;
    }
    tw::Ref<tw::Kro::KroGameServerPveEndBattleCommand> c(new tw::Kro::KroGameServerPveEndBattleCommand());
    c->fightMode = static_cast<uint32_t>(report.pveMode);
    c->battleKey = ids.battleKey;
    // Widened to 64 bits before the multiplication: 1500 ms becomes 1500000.
    c->endTime = static_cast<uint64_t>(nowMs) * 1000u;  // microseconds
    c->result = byteOf(report.winner);
    c->secondKey = ids.secondKey;
    c->actionPower0 = static_cast<uint32_t>(report.actionPower[0]);
    c->actionPower1 = static_cast<uint32_t>(report.actionPower[1]);
    survivorsOf(report.winnerSide, c->survivors);
    // List A the acting sides, list B the card offsets: each action goes out as (offset, side).
    c->cardsA = report.sides;
    c->cardsB = report.offsets;
    for (int id : report.deck) c->recordedValues.push_back(static_cast<uint32_t>(id));
    out.requestCode = c->GetRequestCode();
    out.responseCode = c->GetResponseCode();
    out.body = bodyOf(*c);
    return out;
}

BattleEndNetwork::BattleEndNetwork(const BattleEndIds& ids, Sender send, WallClock clock)
    : m_ids(ids), m_send(std::move(send)), m_clock(std::move(clock)) {}

// Without a clock the stamp is 0. The argument matters only on the first call: a later call with a
// different report still sends the first one's bytes.
void BattleEndNetwork::reqPveEnd(const PveEndReport& report) {
    if (!m_written) {
        m_request = writeBattleEndRequest(report, m_ids, m_clock ? m_clock() : 0);
        m_written = true;
    }
    if (m_send) m_send(m_request);
}
