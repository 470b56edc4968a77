/*
 * Translates errno values to framework codes and codes to their names, with both switches expanded
 * from the header's one table so that a new row reaches both.
 */
#include "framework/core/ErrorCodes.h"

namespace tw {

int ErrnoToErrorCode(int platformError) {
    switch (platformError) {
        case 0:
            return ErrorNone;
// Each row becomes a case label, so two rows whose errno constants share a value would not
// compile.
#define TW_ERROR_CODE_CASE(name, code, errnum) \
    case errnum:                               \
        return name;
            TW_ERROR_CODE_TABLE(TW_ERROR_CODE_CASE)
#undef TW_ERROR_CODE_CASE
        default:
            return ErrorFailed;
    }
}

const char* ErrorCodeName(int code) {
    switch (code) {
        case ErrorNone:
            return "ErrorNone";
#define TW_ERROR_CODE_NAME(name, code, errnum) \
    case name:                                 \
        return #name;
            TW_ERROR_CODE_TABLE(TW_ERROR_CODE_NAME)
#undef TW_ERROR_CODE_NAME
        default:
            return "ErrorFailed";
    }
}

}  // namespace tw
