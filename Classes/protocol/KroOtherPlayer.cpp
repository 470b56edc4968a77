/*
 * Decodes two replies about another player, the profile and the magnetic field, into
 * reference-counted records carried by their events. Both readers take the result first, then the
 * fields in wire order, then a nested part through a shared helper, and attach the record last.
 */
#include "Classes/protocol/KroOtherPlayer.h"

#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroResultCodes.h"

namespace tw {
namespace Kro {

void ReadGetOtherPlayerInfoRes(tw::PacketReader& r, KroGetOtherPlayerInfoEvent& e) {
    // A false result leaves e.player null, so a listener has to check it before use.
    if (!ReadResult(r, e)) return;
    tw::Ref<KroPvpPlayerInfo> p(new KroPvpPlayerInfo());
    p->playerId = r.ReadU32();
    r.ReadString(p->name, tw::PacketReader::kPrefixU16);
    p->head = r.ReadU16();
    p->level = r.ReadU16();
    r.ReadString(p->guildName, tw::PacketReader::kPrefixU16);
    p->extra1 = r.ReadU32();
    p->rank = r.ReadU32();
    p->figure1 = r.ReadU32();
    p->figure2 = r.ReadU32();
    ReadFighterList(r, p->team, KroFighterForm::Inline);
    e.player = p;
}

void ReadGetOtherPlayerMagneticInfoRes(tw::PacketReader& r, KroGetOtherPlayerMagneticInfoEvent& e) {
    if (!ReadResult(r, e)) return;
    tw::Ref<KroOtherPlayerMagneticData> m(new KroOtherPlayerMagneticData());
    m->playerId = r.ReadU32();
    r.ReadString(m->name, tw::PacketReader::kPrefixU16);
    m->level = r.ReadU16();
    // Four bytes here, while the profile reply sends its head as two.
    m->headId = r.ReadU32();
    m->fieldValue = r.ReadU32();
    m->formationId = r.ReadU32();
    ReadOtherMagnetic(r, *m);
    e.magnetic = m;
}

}  // namespace Kro
}  // namespace tw
