#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// `count` reward entries {u8 kind, u32 id, u32 count} appended to `out`, for lists whose count the
// caller has read (its width differs by reply). Stops at the reader's error flag (a cut entry is
// dropped) and reserves no more than the rest of the body can hold.
void ReadAttachmentEntries(tw::PacketReader& reader, uint32_t count, std::vector<KroMailAttachment>& out);

}  // namespace Kro
}  // namespace tw
