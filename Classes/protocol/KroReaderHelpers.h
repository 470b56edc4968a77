// Small reading helpers shared by the reply readers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/core/Time.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// A string with a 16-bit length prefix.
inline void ReadString16(tw::PacketReader& reader, tw::String& out) {
    reader.ReadString(out, tw::PacketReader::kPrefixU16);
}

// A u8 result: true for 0; else false, with the refused result and the server's text.
inline bool ReadResult(tw::PacketReader& r, KroNetworkServiceEvent& e) {
    if (r.ReadU8() == 0) {
        e.result = KroResultOk;
        return true;
    }
    e.result = KroResultRefused;
    ReadString16(r, e.message);
    return false;
}

// The clock a reader stamps arrivals with: the given one, or the framework clock.
inline uint64_t Now(const std::function<int64_t()>& clock) {
    return static_cast<uint64_t>(clock ? clock() : tw::GetCurrentTimeMillis());
}

// A counted list of new records: reserves by what the body holds, drops a cut entry.
template <class T, class Read>
void ReadRecords(tw::PacketReader& reader, uint32_t count, uint32_t minBytes, std::vector<tw::Ref<T>>& out,
                 Read read) {
    out.clear();
    out.reserve(reader.Bounded(count, minBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<T> record(new T());
        read(*record);
        if (reader.HasError()) break;
        out.push_back(record);
    }
}

}  // namespace Kro
}  // namespace tw
