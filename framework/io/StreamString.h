#pragma once

#include "framework/core/StringT.h"
#include "framework/io/IStream.h"

namespace tw {

// A text as a 32-bit little-endian length followed by its characters (no terminator).
// The writers answer true when everything was written.
bool WriteStreamString(IStream* stream, const char* text);
bool WriteStreamString(IStream* stream, const String& text);
// Empty and false for a failed read, a negative length or one longer than the stream holds
// (a short read sets the stream's error flag). A length of 0 gives the empty string and true.
bool ReadStreamString(IStream* stream, String& text);

}  // namespace tw
