#include "framework/io/IStream.h"

namespace tw {

int IStream::ReadByte() {
    unsigned char b = 0;
    if (Read(&b, 1, 0) < 1) return -1;
    return b;
}

int IStream::WriteByte(int byte) {
    unsigned char b = static_cast<unsigned char>(byte);
    return Write(&b, 1, 1);
}

}  // namespace tw
