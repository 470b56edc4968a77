#pragma once

#include <cstdint>

namespace tw {
namespace Kro {

// Every message code of the protocol, from KroMessageCodes.def.
enum KroMessageCode : uint16_t {
    NO_REPLY = 0,  // response code of a command that expects no reply
#define KRO_MESSAGE(name, code, tail) name = code,
#define KRO_UNNAMED_MESSAGE(ident, code) ident = code,
#include "Classes/protocol/KroMessageCodes.def"
};

// Number of named codes.
extern const int kKroNamedMessageCount;

// The log name of a message code: a static text, "" for codes without a name. Allocates nothing.
const char* getCmdName(uint16_t code);

}  // namespace Kro
}  // namespace tw
