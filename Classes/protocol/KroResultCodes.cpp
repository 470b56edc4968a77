/*
 * Maps result bytes to event codes in two ways: a fixed convention for simple replies, and a table
 * generated from a .def file and searched by event type and byte.
 */
#include "Classes/protocol/KroResultCodes.h"

#include "Classes/protocol/KroNetworkServiceEvent.h"

namespace tw {
namespace Kro {

namespace {

struct FixedResult {
    int32_t eventType;
    uint8_t resultByte;
    int32_t code;
};

constexpr FixedResult kFixedResults[] = {
#define KRO_FIXED_RESULT(eventType, resultByte, code) {KroNetworkServiceEvent::eventType, resultByte, code},
#include "Classes/protocol/KroResultCodes.def"
};

}  // namespace

// The header's extern declaration gives this const external linkage, so other files can use it.
const int kKroFixedResultCount = sizeof kFixedResults / sizeof kFixedResults[0];

int32_t KroSimpleResultCode(uint8_t resultByte) {
    switch (resultByte) {
        case 0:
            return KroResultOk;
        case 1:
            return KroResultNotEnoughGold;
        case 2:
            return KroResultNotEnoughDiamonds;
        default:
            return KroResultRefused;
    }
}

bool KroFixedResultCode(int32_t eventType, uint8_t resultByte, int32_t* code) {
    // The first matching row wins. Without a match the output keeps its old value, and a null
    // pointer is accepted when just the yes or no matters.
    for (const FixedResult& row : kFixedResults) {
        if (row.eventType == eventType && row.resultByte == resultByte) {
            if (code) *code = row.code;
            return true;
        }
    }
    return false;
}

}  // namespace Kro
}  // namespace tw
