/*
 * Maps each refusal reason to a fixed English phrase; the strings are literals, so the caller
 * never frees them.
 */
#include "framework/gkro/scene/cot/COTParseResult.h"

namespace tw {
namespace GKro {

const char* COTErrorName(COTError error) {
    switch (error) {
        case COTError::None:
            return "none";
        case COTError::Syntax:
            return "syntax error";
        case COTError::UnknownProperty:
            return "unknown property";
        case COTError::NumberOutOfRange:
            return "number out of range";
        case COTError::TooManyFrames:
            return "too many frames";
        case COTError::TextTooLong:
            return "text too long";
        case COTError::NulByte:
            return "NUL byte in the text";
        case COTError::NoImageName:
            return "no image name";
    }
    // Reached only by a value outside the enumerators; with no default in the switch, compilers
    // can warn about a new one left out.
    return "unknown error";
}

}  // namespace GKro
}  // namespace tw
