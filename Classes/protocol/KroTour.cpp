/*
 * Reads the tour push and the tour replies into their events. The push has no result byte and is
 * marked as successful at once, whereas the replies begin with a result and leave their record
 * unset when refused. Each record is filled completely before it is attached to the event.
 */
#include "Classes/protocol/KroTour.h"

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroResultCodes.h"

namespace tw {
namespace Kro {

void ReadTourInfoNotify(tw::PacketReader& r, KroGetTourInfoNotifyEvent& e) {
    e.result = KroResultOk;
    tw::Ref<KroTourInfo> info(new KroTourInfo());
    // This and the other bare reads drop fields that are not kept, 17 bytes in all; removing one
    // would shift every later field.
    r.ReadU32();
    info->currentSection = r.ReadU8();
    r.ReadU8();
    r.ReadU32();
    info->resetsLeft = r.ReadU8();
    r.ReadU32();
    r.ReadU32();
    uint32_t sections = r.ReadU8();
    info->sections.reserve(r.Bounded(sections, 1));
    uint32_t index = 0;
    // The index comes from the order of arrival, so the third section gets 2.
    for (uint32_t left = sections; r.Next(left); ++index) {
        tw::Ref<KroTourSection> s(new KroTourSection());
        s->state = r.ReadU8();
        s->index = index;
        info->sections.push_back(s);
    }
    uint32_t heroes = r.ReadU8();
    info->ownHeroes.reserve(r.Bounded(heroes, 12));
    for (uint32_t left = heroes; r.Next(left);) {
        // Read into locals first, because C++ does not fix the order in which constructor
        // arguments are evaluated and the wire order is id, hp, maxHp.
        uint32_t id = r.ReadU32();
        uint32_t hp = r.ReadU32();
        uint32_t maxHp = r.ReadU32();
        info->ownHeroes.push_back(tw::Ref<KroTourCharacter>(new KroTourCharacter(id, hp, maxHp)));
    }
    e.info = info;
}

void ReadTourStandardResult(tw::PacketReader& r, KroNetworkServiceEvent& e) { ReadResult(r, e); }

void ReadGetTourEnemyInfoRes(tw::PacketReader& r, KroGetTourEnemyInfoEvent& e) {
    if (!ReadResult(r, e)) return;
    tw::Ref<KroPvpPlayerInfo> p(new KroPvpPlayerInfo());
    ReadFightPlayer(r, *p);
    e.info = p;
}

void ReadGetTourChanceCardInfoRes(tw::PacketReader& r, KroGetTourChanceCardInfoEvent& e) {
    uint8_t result = r.ReadU8();
    // Result 1 ends here without a text; any other refusal is followed by a message.
    if (result == 1) {
        e.result = KroResultNotEnoughDiamonds;
        return;
    }
    if (result != 0) {
        e.result = KroResultRefused;
        r.ReadString(e.message, tw::PacketReader::kPrefixU16);
        return;
    }
    e.result = KroResultOk;
    tw::Ref<KroTourChanceCardInfo> info(new KroTourChanceCardInfo());
    info->drawFlag = r.ReadU8();
    info->drawValue = r.ReadU32();
    uint32_t count = r.ReadU8();
    info->cards.reserve(r.Bounded(count, 1));
    for (uint32_t left = count; r.Next(left);) info->cards.push_back(r.ReadU8());
    e.info = info;
}

void ReadTourOpenBoxRes(tw::PacketReader& r, KroTourOpenBoxEvent& e) {
    // Cleared before the result is checked, so a refused reply ends with no rewards.
    e.rewards.clear();
    if (!ReadResult(r, e)) return;
    ReadRewardList(r, e.rewards);
    e.boxTail = r.ReadU8();
}

}  // namespace Kro
}  // namespace tw
