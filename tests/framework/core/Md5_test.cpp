/*
 * Compares MD5 digests as lower-case hex text, first against fixed vectors and then against
 * libcrypto. The length sweep hashes the same bytes in one call and through repeated Update calls,
 * so both paths must agree with the reference. The last test checks rejected arguments and reuse
 * of one hasher.
 */
#include "framework/core/Md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const unsigned char* d) {
    static const char* kHex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        // The high half goes first, so byte 0xd4 becomes "d4".
        s += kHex[d[i] >> 4];
        s += kHex[d[i] & 15];
    }
    return s;
}

std::string OpenSslMd5(const unsigned char* data, size_t n) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EXPECT_EQ(1, EVP_Digest(data, n, d, &len, EVP_md5(), nullptr));
    // Hex reads exactly 16 bytes, so a shorter digest would expose uninitialised ones.
    EXPECT_EQ(16u, len);
    return Hex(d);
}

TEST(Md5, Rfc1321Vectors) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        unsigned char d[16];
        tw::ComputeMD5(c.text, static_cast<int>(std::strlen(c.text)), d);
        EXPECT_EQ(c.digest, Hex(d)) << '"' << c.text << '"';
    }
}

// Every length from 0 to 1024 against libcrypto, whole and fed in uneven pieces.
TEST(Md5, MatchesLibcryptoForEveryLength) {
    std::vector<unsigned char> data(1024);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        // The byte comes from high bits because the low bits of such a generator repeat after
        // short periods.
        b = static_cast<unsigned char>(x >> 23);
    }
    for (int n = 0; n <= 1024; ++n) {
        unsigned char d[16];
        tw::ComputeMD5(data.data(), n, d);
        std::string want = OpenSslMd5(data.data(), static_cast<size_t>(n));
        ASSERT_EQ(want, Hex(d)) << "length " << n;

        tw::Md5 m;
        // Steps run from 1 to 67, around MD5's 64-byte block. Length 100 gives 34, so the pieces
        // are 34, 34 and 32. Length 0 makes no Update call, which leaves Final to hash empty
        // input.
        int step = 1 + n % 67;
        for (int off = 0; off < n; off += step)
            m.Update(data.data() + off, static_cast<size_t>(std::min(step, n - off)));
        m.Final(d);
        ASSERT_EQ(want, Hex(d)) << "pieces of " << step << ", length " << n;
    }
}

TEST(Md5, NullArgumentsLeaveTheDigestUntouched) {
    unsigned char d[16];
    std::memset(d, 0xAB, sizeof d);
    tw::ComputeMD5(nullptr, 3, d);
    tw::ComputeMD5("abc", -1, d);
    // The 0xAB fill would show any byte written for the null data or the negative length.
    for (unsigned char b : d) ASSERT_EQ(0xAB, b);
    tw::ComputeMD5("abc", 3, nullptr);  // nothing to write to; no crash

    tw::Md5 m;  // reusable after Final
    m.Update("abc", 3);
    m.Final(d);
    // Had the first Final kept its state, this digest would not be that of "abc".
    m.Update("abc", 3);
    m.Final(d);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(d));
}

}  // namespace
