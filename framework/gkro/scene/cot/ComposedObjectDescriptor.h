#pragma once

// A composed-object template descriptor, read in the order its forms are tried:
//   "hero.png;FRAME:4;FRAME_SEQ:[0(100)>3]"  the image and a template text (COTParser.h)
//   "walk.png#6,80"                          a strip of 6 equal frames of 80 ms each (100 without ",80")
//   "icon.png"                               the image as one frame of 100 ms
// This is what the template loader reads: it finds the image, cuts it and builds the template.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/gkro/scene/cot/COTParseResult.h"

namespace tw {
namespace GKro {

struct ComposedObjectDescriptor {
    enum class Form { Text, Strip, Single };

    Form form = Form::Single;
    std::string imageName;
    int32_t frameCount = 1;       // Strip and Single: 1 to kCOTMaxFrames
    float frameDurationMs = 100;  // Strip and Single
    COTParseResult text;          // Text
};

// COTError::None and the descriptor in *out; any other error leaves *out as it was. A text that
// fails to parse logs what the parser logs.
COTError ReadComposedObjectDescriptor(std::string_view descriptor, ComposedObjectDescriptor* out);

}  // namespace GKro
}  // namespace tw
