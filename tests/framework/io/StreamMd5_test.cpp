/*
 * Compares the MD5 computed by reading a stream with OpenSSL's digest of the same bytes. OfStream
 * seeks first and digests from there, while Reference digests the matching slice of the string.
 */
#include "framework/io/StreamMd5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "framework/io/ROByteArrayStream.h"

namespace tw {
namespace {

std::string Reference(const std::string& bytes) {
    unsigned char d[16];
    unsigned n = 16;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(d), 16);
}

std::string OfStream(const std::string& bytes, int skip, int length) {
    ROByteArrayStream s(bytes.data(), static_cast<int>(bytes.size()));
    s.Seek(skip, 0);
    unsigned char d[16];
    ComputeMD5(&s, length, d);
    return std::string(reinterpret_cast<char*>(d), 16);
}

TEST(StreamMd5, MatchesOpenSsl) {
    std::string data;
    for (int i = 0; i < 200; ++i) data += static_cast<char>(i * 7);
    data[5] = '\xff';
    // MD5 padding needs one byte plus an 8-byte length, so 55 bytes still fill a single 64-byte
    // block and 56 spill into a second.
    for (int n : {0, 1, 55, 56, 64, 200}) EXPECT_EQ(OfStream(data, 0, n), Reference(data.substr(0, n))) << n;
    EXPECT_EQ(OfStream(data, 10, 50), Reference(data.substr(10, 50)));
}

TEST(StreamMd5, StopsAtTheEndOfTheStream) {
    std::string data = "the end";
    EXPECT_EQ(OfStream(data, 0, 100), Reference(data));
    // Seeking to 7 puts the stream at its end, so the digest is that of no bytes.
    EXPECT_EQ(OfStream(data, 7, 3), Reference(""));
}

TEST(StreamMd5, NullArgumentsDoNothing) {
    unsigned char d[16];
    std::memset(d, 0x11, 16);
    ComputeMD5(static_cast<IStream*>(nullptr), 4, d);
    for (unsigned char c : d) EXPECT_EQ(c, 0x11);
    ROByteArrayStream s("abcd", 4);
    ComputeMD5(&s, 4, nullptr);
    ComputeMD5(&s, -1, d);
    for (unsigned char c : d) EXPECT_EQ(c, 0x11);
    // Refused calls must not consume input.
    EXPECT_EQ(s.Tell(), 0);
}

}  // namespace
}  // namespace tw
