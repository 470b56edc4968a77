/*
 * Reads a run of nine-byte reward entries, appending the complete ones to a list the caller may
 * already have filled.
 */
#include "Classes/protocol/KroAttachmentReader.h"

namespace tw {
namespace Kro {

void ReadAttachmentEntries(tw::PacketReader& reader, uint32_t count, std::vector<KroMailAttachment>& out) {
    constexpr uint32_t kEntryBytes = 1 + 4 + 4;
    // Entries already held count too: 2 held and 3 to come make room for 5.
    out.reserve(out.size() + reader.Bounded(count, kEntryBytes));
    for (uint32_t left = count; reader.Next(left);) {
        KroMailAttachment a;
        a.kind = reader.ReadU8();
        a.id = reader.ReadU32();
        a.count = reader.ReadU32();
        if (reader.HasError()) break;
        out.push_back(a);
    }
}

}  // namespace Kro
}  // namespace tw
