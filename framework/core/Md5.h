#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

// MD5 digest (RFC 1321), fed in pieces:  Md5 m; m.Update(a, n); m.Update(b, k); m.Final(digest);
class Md5 {
  public:
    enum { kDigestSize = 16 };

    Md5() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    // Stores the digest and resets the state for a new message.
    void Final(unsigned char digest[kDigestSize]);

  private:
    void Transform(const unsigned char block[64]);

    uint32_t m_state[4];
    uint64_t m_length;  // bytes fed so far
    unsigned char m_buffer[64];
};

// Stores the MD5 digest of `length` bytes; does nothing when data or digest is null, or when
// the length is negative.
void ComputeMD5(const void* data, int length, unsigned char digest[16]);

}  // namespace tw
