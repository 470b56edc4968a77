/*
 * Checks a table file's header before its rows are read: read() fetches the bytes from under the
 * data root, which must be set by then, and parse() decides.
 */
#include "Classes/data/DataHead.h"

#include "Classes/data/DataRoot.h"
#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"

bool DataHead::read(tw::FileStream& stream, const std::string& name) {
    std::string url = std::string(DataRoot::get()) + name;
    if (!stream.Open(url.c_str(), tw::FileModeRead)) return false;
    unsigned char h[12];
    if (stream.Read(h, 12, 1) != 12 || stream.HasError()) return false;
    return parse(h);
}

bool DataHead::parse(const unsigned char* h) {
    auto word = [&](int i) {
        return static_cast<unsigned>(h[i]) | (static_cast<unsigned>(h[i + 1]) << 8) |
               (static_cast<unsigned>(h[i + 2]) << 16) | (static_cast<unsigned>(h[i + 3]) << 24);
    };
    // Bytes 0 to 3 are not looked at. A nonzero state is stored and leaves m_count as it was.
    m_state = word(4);
    if (m_state != 0) return false;
    m_count = word(8);
    return true;
}
