#pragma once

namespace tw {

// Framing plug-in of the TCP client: measures, decodes and encodes frames.
// The client keeps a plain pointer; the owner keeps the object alive.
class INWPacketSerialization {
  public:
    // Length of the frame at the start of bytes; -2 when more bytes are needed to tell,
    // another answer below 1 for a stream that cannot be framed.
    virtual int GetPacketLength(const void* bytes, int count) = 0;
    // Writes the payload of one frame; answers its length, or 0 or less on failure.
    virtual int Decode(void* out, int outSize, const void* frame, int frameLength) = 0;
    // Payload length of one frame, or -1.
    virtual int GetDecodeLength(const void* frame, int frameLength) = 0;
    // An upper bound of the frame length for a payload of that length.
    virtual int GetEncodeLength(const void* payload, int length) = 0;
    // Writes the frame; answers its length, or -1 when the payload cannot be framed.
    virtual int Encode(void* out, int outSize, const void* payload, int length) = 0;

  protected:
    ~INWPacketSerialization() = default;
};

}  // namespace tw
