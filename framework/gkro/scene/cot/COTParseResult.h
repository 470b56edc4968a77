#pragma once

// What the composed-object template text says, as plain data: the template loader reads it to cut
// the image into frames, time the sequences and fill the node's properties and meta data. Nothing
// here knows images, GL or nodes, so what depends on the image is the loader's to check: frame
// indices against columns x rows (a product that needs 64 bits), and a grid finer than the image.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tw {
namespace GKro {

// One entry of a frame sequence: an index into the frame grid and how long it shows.
struct COTFrame {
    int32_t index = 0;
    float duration = 0;  // milliseconds
};

// A rectangle edge either as written or as a percentage of the frame's width or height.
struct ValueORProportion {
    bool proportion = false;
    float value = 0;
};

// Bounds that keep hostile text from asking for unbounded memory or time. A template's frames are
// at least one pixel wide in 16-bit pixel coordinates, so more frames than that mean nothing.
constexpr size_t kCOTMaxTextBytes = 1u << 20;
constexpr int32_t kCOTMaxFrames = 1 << 16;  // all sequence entries of one template, ranges expanded

// The fields a template text sets, with the defaults of a text that sets none.
struct COTParseResult {
    int32_t columns = -1;  // FRAME; the loader takes 1 for anything below 1
    int32_t rows = 1;      // FRAME_ROW; likewise
    float sizeWidth = -1;  // SIZE; a negative width keeps the frame's own size
    float sizeHeight = -1;
    float scaleX = 1;
    float scaleY = 1;
    float anchorX = 0.5f;  // REF (pixels) or REFP (fractions of the size)
    float anchorY = 0.5f;
    bool anchorIsProportional = true;
    bool nearestFiltering = false;          // NQ
    int32_t loopCount = -1;                 // LOOP; -1 forever, 0 nothing plays when built
    std::vector<COTFrame> defaultSequence;  // FRAME_SEQ, appended to
    std::map<std::string, std::vector<ValueORProportion>> rectLists;  // V4_name: four values per rectangle
    std::map<std::string, std::vector<float>> numberLists;            // V_name
    std::map<std::string, std::vector<COTFrame>> sequences;           // FS_name
};

// Why a descriptor or a template text was refused.
enum class COTError {
    None,
    Syntax,            // a token other than the grammar's
    UnknownProperty,   // a property name the format does not have
    NumberOutOfRange,  // a number beyond its field's type, or a negative duration
    TooManyFrames,     // sequences longer than kCOTMaxFrames
    TextTooLong,       // more than kCOTMaxTextBytes
    NulByte,           // a NUL inside the text
    NoImageName,       // a descriptor that names no image
};

const char* COTErrorName(COTError error);

}  // namespace GKro
}  // namespace tw
