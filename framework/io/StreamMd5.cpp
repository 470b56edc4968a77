#include "framework/io/StreamMd5.h"

#include "framework/core/Md5.h"

namespace tw {

void ComputeMD5(IStream* stream, int length, unsigned char digest[16]) {
    if (!stream || !digest || length < 0) return;
    Md5 md5;
    unsigned char chunk[256];
    int filled = 0;
    for (int i = 0; i < length; ++i) {
        int b = stream->ReadByte();
        // The end of the stream ends the message; it is not a byte of it.
        if (b < 0) break;
        chunk[filled++] = static_cast<unsigned char>(b);
        if (filled == static_cast<int>(sizeof(chunk))) {
            md5.Update(chunk, sizeof(chunk));
            filled = 0;
        }
    }
    md5.Update(chunk, static_cast<size_t>(filled));
    md5.Final(digest);
}

}  // namespace tw
