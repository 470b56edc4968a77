#pragma once

#include "framework/io/IStream.h"

namespace tw {

// MD5 of the next `length` bytes of the stream, or of the bytes up to its end when it holds
// fewer. Nothing happens for a null stream or digest or a negative length.
void ComputeMD5(IStream* stream, int length, unsigned char digest[16]);

}  // namespace tw
