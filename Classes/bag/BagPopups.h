// How the bag hands an entry to the popups other subsystems own (GameApp popup kinds take one
// int): the main type in the top bits, the id below.
#pragma once

#include <cstdint>

#include "Classes/app/model/ItemValue.h"

namespace BagPopups {
constexpr int kIdBits = 28;
constexpr uint32_t kIdMask = (1u << kIdBits) - 1;
// -1 for an entry without a type or with an id too large to carry.
inline int argOf(const ItemValue* entry) {
    if (!entry || entry->getItemMainType() < 0 || entry->getItemMainType() > 7 ||
        entry->getItemId() > kIdMask)
        return -1;
    return static_cast<int>((static_cast<uint32_t>(entry->getItemMainType()) << kIdBits) |
                            entry->getItemId());
}
inline uint32_t mainTypeOf(int arg) { return static_cast<uint32_t>(arg) >> kIdBits; }
inline uint32_t idOf(int arg) { return static_cast<uint32_t>(arg) & kIdMask; }
}  // namespace BagPopups
