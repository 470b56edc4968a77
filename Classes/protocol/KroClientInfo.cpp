/*
 * Writes the fields strictly in wire order; the four texts share one loop, so the order of its
 * pointer list is format too.
 */
#include "Classes/protocol/KroClientInfo.h"

namespace tw {
namespace Kro {

void KroClientInfo::Write(tw::PacketWriter& writer) const {
    writer.WriteU32(kBlockConstant);
    writer.WriteU32(gameId);
    writer.WriteU32(dataVersion);
    for (const tw::String* text : {&clientTag, &clientLabel, &channelId, &deviceId}) {
        writer.WriteString(text->c_str(), text->Length(), tw::PacketWriter::kPrefixU16);
    }
}

}  // namespace Kro
}  // namespace tw
