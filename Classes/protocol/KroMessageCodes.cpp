/*
 * Counts the named codes and maps a code to text, both from one list.
 */
#include "Classes/protocol/KroMessageCodes.h"

namespace tw {
namespace Kro {

// Every row adds +1, so three rows give 0 +1 +1 +1 = 3.
const int kKroNamedMessageCount = 0
#define KRO_MESSAGE(name, code, tail) +1
#include "Classes/protocol/KroMessageCodes.def"
    ;

const char* getCmdName(uint16_t code) {
    switch (code) {
#define KRO_MESSAGE(name, code, tail) \
    case code:                        \
        return #name tail;
#include "Classes/protocol/KroMessageCodes.def"
        default:
            return "";
    }
}

}  // namespace Kro
}  // namespace tw
