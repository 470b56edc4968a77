/*
 * Reads and writes strings stored as a two-byte length followed by the bytes, and defines the log
 * hooks with empty bodies. ReadString decodes the length and hands it to ReadStringBytes, which a
 * caller that already has the length can use directly.
 */
#include "Classes/data/Tools.h"

#include <cstring>

#include "framework/io/IStream.h"

std::string Tools::ReadString(tw::IStream* stream) {
    unsigned char len[2] = {0, 0};
    stream->Read(len, 2, 1);
    if (stream->HasError()) return std::string();
    // Shifting makes the result independent of the host's byte order: bytes 0x2C 0x01 give 44 +
    // 256 = 300.
    return ReadStringBytes(stream, len[0] | (len[1] << 8));
}

std::string Tools::ReadStringBytes(tw::IStream* stream, unsigned n) {
    if (n == 0 || stream->HasError()) return std::string();
    std::string buf(n, '\0');
    // exact: a string cut short is a damaged file, not a padded value
    if (stream->Read(&buf[0], static_cast<int>(n), 1) != static_cast<int>(n) || stream->HasError())
        return std::string();
    // Bytes after a zero are consumed from the stream but dropped from the result: "AB\0C" reads
    // as "AB".
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

bool Tools::WriteString(std::string text, tw::IStream* stream) {
    if (text.size() > 0xffff) return false;
    unsigned char len[2] = {static_cast<unsigned char>(text.size() & 0xff),
                            static_cast<unsigned char>(text.size() >> 8)};
    if (stream->Write(len, 2, 1) != 2) return false;
    // An empty text is stored as its two length bytes alone.
    if (text.empty()) return !stream->HasError();
    int n = stream->Write(text.data(), static_cast<int>(text.size()), 0);
    return n == static_cast<int>(text.size()) && !stream->HasError();
}

void Tools::LOG(const char*, ...) {}

void Tools::LOGV(const char*, va_list) {}

void Tools::initLOG() {}

void Tools::setLogOpen(bool) {}

bool Tools::getLogOpen() { return false; }
