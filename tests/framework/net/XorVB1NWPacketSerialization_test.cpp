#include "framework/net/XorVB1NWPacketSerialization.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/net/ByteArrayUtils.h"
#include "tools/gameserver/GsWire.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Payload(size_t n, uint8_t salt = 0) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 37 + salt);
    return p;
}

Bytes ClientEncode(tw::XorVB1NWPacketSerialization& s, const Bytes& payload) {
    Bytes frame(s.GetEncodeLength(payload.data(), static_cast<int>(payload.size())));
    int n = s.Encode(frame.data(), static_cast<int>(frame.size()), payload.data(),
                     static_cast<int>(payload.size()));
    if (n < 0) return Bytes();
    frame.resize(n);
    return frame;
}

// Decodes as the TCP client does: measure, then decode into a buffer.
bool ClientDecode(tw::XorVB1NWPacketSerialization& s, const Bytes& frame, Bytes* payload, int* answer) {
    int length = s.GetPacketLength(frame.data(), static_cast<int>(frame.size()));
    if (length != static_cast<int>(frame.size())) return false;
    payload->assign(70000, 0xEE);
    *answer = s.Decode(payload->data(), static_cast<int>(payload->size()), frame.data(), length);
    if (*answer >= 0) payload->resize(*answer);
    return true;
}

TEST(XorVB1, FixedSeedsCoverEveryJunkAndExtraKeyCombination) {
    const int K = 4;
    bool seen[3][3] = {};
    int covered = 0;
    const Bytes payload = Payload(40);
    for (int64_t seed = 0; covered < 9 && seed < 10000; ++seed) {
        tw::Rand probe(seed);
        const uint8_t h = probe.NextByte();
        const int J = (h >> 4) % 3, E = (h & 15) % 3;
        if (seen[J][E]) continue;
        seen[J][E] = true;
        ++covered;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " J " << J << " E " << E);

        tw::XorVB1NWPacketSerialization s(K, seed);
        Bytes frame = ClientEncode(s, payload);
        const size_t L = 1 + J + K + E + payload.size();
        ASSERT_EQ(L + 4, frame.size());
        EXPECT_EQ(0xFE, frame[0]);
        EXPECT_EQ(L, static_cast<size_t>(frame[1] << 8 | frame[2]));
        EXPECT_EQ(0xFD, frame.back());
        // Header, junk and key are the generator's next draws, in that order, in the clear.
        tw::Rand draws(seed);
        for (int i = 0; i < 1 + J + K + E; ++i)
            EXPECT_EQ(draws.NextByte(), frame[3 + i]) << "body byte " << i;
        EXPECT_EQ(draws.GetState(), s.GetRand().GetState());

        gs::FrameCodec peer(K);
        Bytes decoded;
        ASSERT_TRUE(peer.Decode(frame, &decoded));
        EXPECT_EQ(payload, decoded);
    }
    EXPECT_EQ(9, covered);
}

TEST(XorVB1, PeerAndClientReadEachOther) {
    for (int K : {1, 4, 34}) {
        tw::XorVB1NWPacketSerialization client(K, 1000 + K);
        gs::FrameCodec peer(K, 2000 + K);
        for (size_t n = 0; n <= 300; ++n) {
            SCOPED_TRACE(testing::Message() << "K " << K << " n " << n);
            const Bytes payload = Payload(n, static_cast<uint8_t>(K));
            Bytes fromClient = ClientEncode(client, payload);
            Bytes decoded;
            ASSERT_TRUE(peer.Decode(fromClient, &decoded));
            ASSERT_EQ(payload, decoded);

            Bytes fromPeer = peer.Encode(payload);
            int answer = -1;
            ASSERT_TRUE(ClientDecode(client, fromPeer, &decoded, &answer));
            ASSERT_EQ(static_cast<int>(n), answer);
            ASSERT_EQ(payload, decoded);
            ASSERT_EQ(static_cast<int>(n),
                      client.GetDecodeLength(fromPeer.data(), static_cast<int>(fromPeer.size())));
        }
    }
}

TEST(XorVB1, EveryHeaderByteParsesAsTheNibbleRulesSay) {
    tw::XorVB1NWPacketSerialization client(4);
    gs::FrameCodec peer(4);
    const Bytes payload = Payload(33);
    for (int h = 0; h < 256; ++h) {
        Bytes frame = peer.EncodeWithHeader(static_cast<uint8_t>(h), payload);
        const int header = 1 + (h >> 4) % 3 + 4 + (h & 15) % 3;
        ASSERT_EQ(static_cast<size_t>(header + 33 + 4), frame.size()) << h;
        Bytes decoded;
        int answer = -1;
        ASSERT_TRUE(ClientDecode(client, frame, &decoded, &answer));
        ASSERT_EQ(payload, decoded) << "header byte " << h;
    }
}

TEST(XorVB1, MeasuresFramesFromTheLengthFieldOnly) {
    tw::XorVB1NWPacketSerialization s;
    const uint8_t bytes[] = {0x00, 0x01, 0x02, 0x77};
    EXPECT_EQ(-2, s.GetPacketLength(bytes, 0));
    EXPECT_EQ(-2, s.GetPacketLength(bytes, 2));
    EXPECT_EQ(0x0102 + 4, s.GetPacketLength(bytes, 3));
    const uint8_t longest[] = {0xFE, 0xFF, 0xFF};
    EXPECT_EQ(0xFFFF + 4, s.GetPacketLength(longest, 3));
}

TEST(XorVB1, EmptyPayloadDecodesToZeroBytes) {
    tw::XorVB1NWPacketSerialization s(4, 5);
    Bytes frame = ClientEncode(s, Bytes());
    const uint8_t h = frame[3];
    EXPECT_EQ(static_cast<size_t>(4 + 1 + (h >> 4) % 3 + 4 + (h & 15) % 3), frame.size());
    Bytes decoded;
    int answer = -1;
    ASSERT_TRUE(ClientDecode(s, frame, &decoded, &answer));
    EXPECT_EQ(0, answer);
}

TEST(XorVB1, RejectsBodiesThatCannotHoldTheirHeaderPartOrDoNotFit) {
    tw::XorVB1NWPacketSerialization s(4);
    uint8_t out[64];
    // h = 0x22: two junk bytes, two extra key bytes: the header part is 9 bytes.
    const uint8_t shortBody[] = {0xFE, 0x00, 0x08, 0x22, 1, 2, 3, 4, 5, 6, 7, 0xFD};
    EXPECT_EQ(-1, s.Decode(out, sizeof(out), shortBody, sizeof(shortBody)));
    EXPECT_EQ(-1, s.GetDecodeLength(shortBody, sizeof(shortBody)));
    EXPECT_EQ(-1, s.Decode(out, sizeof(out), shortBody, 3));
    EXPECT_EQ(-1, s.GetDecodeLength(shortBody, 2));

    gs::FrameCodec peer(4);
    Bytes frame = peer.Encode(Payload(20));
    EXPECT_EQ(-1, s.Decode(out, 19, frame.data(), static_cast<int>(frame.size())));
    EXPECT_EQ(20, s.Decode(out, 20, frame.data(), static_cast<int>(frame.size())));

    EXPECT_EQ(-1, tw::ByteArrayUtils::DecodeXorVB1(out, 64, frame.data() + 3,
                                                   static_cast<int>(frame.size()) - 4, 0));
    tw::Rand r;
    EXPECT_EQ(-1, tw::ByteArrayUtils::EncodeXorVB1(out, out, 1, 0, r));
    EXPECT_EQ(-1, tw::ByteArrayUtils::EncodeXorVB1(out, out, 1, 35, r));
}

TEST(XorVB1, RefusesBodiesLongerThanTheLengthFieldWithoutDrawing) {
    const int K = 4;
    tw::XorVB1NWPacketSerialization s(K, 3);
    const int longest = 0xFFFF - (1 + 2 + K + 2);
    Bytes payload = Payload(longest + 1);
    Bytes out(s.GetEncodeLength(payload.data(), static_cast<int>(payload.size())));
    const uint64_t before = s.GetRand().GetState();
    EXPECT_EQ(-1, s.Encode(out.data(), static_cast<int>(out.size()), payload.data(), longest + 1));
    EXPECT_EQ(before, s.GetRand().GetState());

    int n = s.Encode(out.data(), static_cast<int>(out.size()), payload.data(), longest);
    ASSERT_GT(n, 0);
    gs::FrameCodec peer(K);
    Bytes decoded;
    ASSERT_TRUE(peer.Decode(out.data(), static_cast<size_t>(n), &decoded));
    EXPECT_EQ(static_cast<size_t>(longest), decoded.size());

    // Too small an output is refused before anything is written.
    uint8_t small[16];
    std::memset(small, 0xAA, sizeof(small));
    EXPECT_EQ(-1, s.Encode(small, sizeof(small), payload.data(), 8));
    EXPECT_EQ(0xAA, small[0]);
}

TEST(XorVB1, TableIsOneSettingBothEndsShare) {
    // The default table and the text form read from the address settings.
    EXPECT_EQ(0, std::memcmp(tw::ByteArrayUtils::kXorVB1Table, gs::FrameCodec::kTable, 16));
    uint8_t parsed[16];
    ASSERT_TRUE(tw::ByteArrayUtils::ParseXorVB1Table("243F6A88 85A308D3 13198A2E 03707344", parsed));
    EXPECT_EQ(0, std::memcmp(tw::ByteArrayUtils::kXorVB1Table, parsed, 16));
    for (const char* bad : {"", "243F6A8885A308D313198A2E0370734", "243F6A8885A308D313198A2E037073445",
                            "243F6A8885A308D313198A2E0370734G"}) {
        uint8_t untouched[16] = {};
        EXPECT_FALSE(tw::ByteArrayUtils::ParseXorVB1Table(bad, untouched)) << bad;
        EXPECT_EQ(0, untouched[0]) << bad;
    }

    tw::XorVB1NWPacketSerialization client(4, 11);
    EXPECT_FALSE(client.SetTableText("nonsense"));
    EXPECT_EQ(0, std::memcmp(tw::ByteArrayUtils::kXorVB1Table, client.GetTable(), 16));
    ASSERT_TRUE(client.SetTableText("00112233445566778899aabbccddeeff"));
    const Bytes payload = Payload(50);
    Bytes frame = ClientEncode(client, payload);

    gs::FrameCodec peerDefault(4);
    Bytes decoded;
    ASSERT_TRUE(peerDefault.Decode(frame, &decoded));
    EXPECT_NE(payload, decoded);

    gs::FrameCodec peer(4);
    const gs::FrameCodec::Table table = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    peer.SetTable(table);
    ASSERT_TRUE(peer.Decode(frame, &decoded));
    EXPECT_EQ(payload, decoded);
}

TEST(XorVB1, TransformsAreInverseAndChangeTheWorkingKeyAlike) {
    const Bytes payload = Payload(100, 9);
    for (int keyLength : {1, 5, 36}) {
        Bytes key(keyLength);
        for (int i = 0; i < keyLength; ++i) key[i] = static_cast<uint8_t>(i * 91 + 3);
        Bytes forwardKey = key, reverseKey = key;
        Bytes scrambled = payload;
        tw::ByteArrayUtils::XxorAndRotInplace(scrambled.data(), 100, forwardKey.data(), keyLength, 0xA7);
        EXPECT_NE(payload, scrambled);
        Bytes back(100);
        tw::ByteArrayUtils::XxorAndRotR(back.data(), scrambled.data(), 100, reverseKey.data(), keyLength,
                                        0xA7);
        EXPECT_EQ(payload, back);
        EXPECT_EQ(forwardKey, reverseKey);
    }
}

}  // namespace
