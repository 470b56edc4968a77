#pragma once

#include <cstdint>
#include <vector>

#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// What one page of a paged list reply did to the gathered list.
enum class KroPageOutcome {
    More,      // merged; more pages follow, nothing is raised yet
    Complete,  // merged; the list is whole, the event is raised with 0
    Gap,       // the page does not continue what was gathered; nothing read, raised with -1
    Damaged,   // the page was cut short; the list gathered before it stays, raised with -1
};

// Merges the page (`total`, `offset`, `count` as read) into `list`: offset 0 starts a new listing, any
// other offset must equal what was gathered. Entries come from `readEntry(reader)`, which answers a
// new element; room is reserved by what the body can hold (`minEntryBytes` each), never by `total`.
template <class T, class ReadEntry>
KroPageOutcome KroMergePage(tw::PacketReader& reader, std::vector<T>& list, uint32_t total, uint32_t offset,
                            uint32_t count, uint32_t minEntryBytes, ReadEntry readEntry) {
    if (reader.HasError()) return KroPageOutcome::Damaged;
    if (offset != 0 && offset != list.size()) return KroPageOutcome::Gap;
    // The page is read apart and merged only when whole: a cut page leaves the gathered list as it was.
    std::vector<T> page;
    page.reserve(reader.Bounded(count, minEntryBytes));
    for (uint32_t left = count; reader.Next(left);) {
        T entry = readEntry(reader);
        if (reader.HasError()) break;
        page.push_back(entry);
    }
    if (reader.HasError()) return KroPageOutcome::Damaged;
    if (offset == 0) list.clear();
    list.insert(list.end(), page.begin(), page.end());
    // offset + count < total, without overflow.
    return count < total && offset < total - count ? KroPageOutcome::More : KroPageOutcome::Complete;
}

// The event result of a page outcome other than More.
inline int32_t KroPageResult(KroPageOutcome outcome) { return outcome == KroPageOutcome::Complete ? 0 : -1; }

}  // namespace Kro
}  // namespace tw
