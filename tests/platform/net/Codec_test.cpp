/*
 * Pins the byte format of network values, the framing of messages and the decoding of call
 * arguments into typed handler parameters. EveryKind supplies one set of sample values to the
 * round trip, truncation and fuzz tests, so a kind added there is covered by all three. The format
 * tests spell out bytes by hand, which catches a change that encoder and decoder make together and
 * a round trip would miss. The rest check that bad input ends in the right error and that a
 * handler is not called with an argument that does not fit.
 */
#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/net/Codec.h"
#include "platform/net/Messages.h"
#include "platform/net/TypedArgs.h"

namespace pinehunt {
namespace {

// Holds the edge cases of each kind as well: the lowest int, written as a subtraction because
// 2147483648 does not fit an int, empty strings and containers, text beyond ASCII, and nested
// arrays and maps. No float may be NaN here, since the round trip compares with ==.
std::vector<Value> EveryKind() {
    return {
        Value(),
        Value(true),
        Value(false),
        Value(int32_t{-2147483647 - 1}),
        Value(int32_t{123456}),
        Value(-0.5f),
        Value(""),
        Value("hunter \xe2\x9c\x93"),
        Value(Vector3(1.5f, -2, 1e6f)),
        Value(Quaternion(0.5f, 0.5f, -0.5f, 0.5f)),
        Value(Bytes{}),
        Value(Bytes{0, 255, 7}),
        Value(PlayerRef{42}),
        Value(ValueArray{}),
        Value(ValueArray{1, "two", ValueArray{3.0f, Value()}}),
        Value(ValueMap{}),
        Value(ValueMap{{"Team", "FPS"}, {true, true}, {7, ValueMap{{"nested", Bytes{1}}}}}),
    };
}

TEST(Codec, EveryValueKindRoundTrips) {
    for (const Value& v : EveryKind()) {
        const Bytes bytes = EncodeValue(v);
        Value back;
        ASSERT_EQ(DecodeValue(bytes.data(), bytes.size(), back), CodecError::None) << v.ToString();
        EXPECT_EQ(back, v) << v.ToString();
        // Checked apart from the value, so that a value coming back as another kind cannot pass.
        EXPECT_EQ(back.kind(), v.kind());
    }
}

// The first byte is the kind, 2 for an int and 4 for a string. A length is sent seven bits at a
// time, lowest first, with the top bit set while more follow: 300 is 2 * 128 + 44, so 44 with the
// top bit gives 0xAC, then 0x02.
TEST(Codec, IntegersAreLittleEndianAndLengthsVarints) {
    EXPECT_EQ(EncodeValue(Value(int32_t{0x01020304})), (Bytes{2, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(EncodeValue(Value("ab")), (Bytes{4, 2, 'a', 'b'}));
    const Bytes long300 = EncodeValue(Value(std::string(300, 'x')));
    EXPECT_EQ(long300[1], 0xAC);
    EXPECT_EQ(long300[2], 0x02);
}

// No encoding may be the start of another one, or a cut value would pass as a shorter whole. The
// loop begins at 0, so empty input must fail too, and one byte too many must be reported as
// Trailing.
TEST(Codec, EveryTruncationIsRejected) {
    for (const Value& v : EveryKind()) {
        const Bytes bytes = EncodeValue(v);
        for (size_t n = 0; n < bytes.size(); ++n) {
            Value out;
            EXPECT_NE(DecodeValue(bytes.data(), n, out), CodecError::None)
                << v.ToString() << " cut at " << n;
        }
        Bytes longer = bytes;
        longer.push_back(0);
        Value out;
        EXPECT_EQ(DecodeValue(longer.data(), longer.size(), out), CodecError::Trailing);
    }
}

struct BadCase {
    const char* label;
    Bytes bytes;
    CodecError error;
};

TEST(Codec, MalformedInputFailsWithItsError) {
    // In the varint cases, 0x1F as fifth group adds 5 bits to the 28 before it, 33 in all, and
    // 0x81 0x00 spells 1 in two bytes where one would do. The array claims 65535 items and the map
    // 2049, with no bytes behind them. The duplicate case is a map of two entries, both with the
    // int 1 as key and null as value.
    const std::vector<BadCase> cases = {
        {"unknown kind", {99}, CodecError::BadKind},
        {"bool not 0 or 1", {1, 2}, CodecError::BadField},
        {"string longer than the bytes", {4, 10, 'a'}, CodecError::TooLong},
        {"varint too long", {4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, CodecError::Overlong},
        {"varint above 32 bits", {4, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, CodecError::Overlong},
        {"overlong zero group", {4, 0x81, 0x00, 'a'}, CodecError::Overlong},
        {"array count above the bytes", {9, 0xFF, 0xFF, 0x03}, CodecError::TooLong},
        {"map count above the limit", {10, 0x81, 0x10}, CodecError::TooLong},
        {"duplicate map key",
         {10, 2, 2, 1, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0},
         CodecError::DuplicateKey},
    };
    for (const BadCase& c : cases) {
        Value out;
        EXPECT_EQ(DecodeValue(c.bytes.data(), c.bytes.size(), out), c.error) << c.label;
    }
}

// Each level costs two bytes, an array kind and a count of one. The null at the end completes the
// value, so its depth is the only thing wrong with it.
TEST(Codec, NestingIsLimited) {
    Bytes deep;
    for (int i = 0; i < kMaxValueDepth + 2; ++i) {
        deep.push_back(9);  // array of one
        deep.push_back(1);
    }
    deep.push_back(0);
    Value out;
    EXPECT_EQ(DecodeValue(deep.data(), deep.size(), out), CodecError::TooDeep);
}

// Random bytes, and random mutations of valid messages, never crash or read out of
// bounds (the sanitizer build checks); whatever decodes re-encodes to a value that decodes
// to the same.
TEST(Codec, FuzzRandomAndMutatedInputs) {
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    Random random(20240601);
    int accepted = 0;
    int rejected = 0;
    std::vector<Bytes> seeds;
    for (const Value& v : EveryKind())
        seeds.push_back(EncodeValue(v));
    for (int round = 0; round < 20000; ++round) {
        Bytes input;
        // Even rounds use random bytes, odd rounds change a valid encoding. Range leaves out its
        // upper bound, as its use for indexes shows: lengths are 0 to 63 here, and a mutated seed
        // gets 1 to 3 new bytes.
        if (round % 2 == 0) {
            input.resize(static_cast<size_t>(random.Range(0, 64)));
            for (auto& b : input)
                b = static_cast<uint8_t>(random.Range(0, 256));
            // Bias towards plausible kinds.
            if (!input.empty()) input[0] = static_cast<uint8_t>(random.Range(0, 12));
        } else {
            input = seeds[static_cast<size_t>(random.Range(0, static_cast<int>(seeds.size())))];
            const int flips = random.Range(1, 4);
            for (int f = 0; f < flips && !input.empty(); ++f) {
                input[static_cast<size_t>(random.Range(0, static_cast<int>(input.size())))] =
                    static_cast<uint8_t>(random.Range(0, 256));
            }
            // About one mutated input in three is also cut, to anything from nothing to its full
            // length.
            if (random.Range(0, 3) == 0)
                input.resize(
                    static_cast<size_t>(random.Range(0, static_cast<int>(input.size()) + 1)));
        }
        // Decode from an exact-size heap copy so an overread is caught.
        auto exact = std::make_unique<uint8_t[]>(input.size() + 1);
        std::copy(input.begin(), input.end(), exact.get());
        Value out;
        const CodecError e = DecodeValue(exact.get(), input.size(), out);
        if (e == CodecError::None) {
            ++accepted;
            const Bytes again = EncodeValue(out);
            Value twice;
            ASSERT_EQ(DecodeValue(again.data(), again.size(), twice), CodecError::None);
            // NaN floats differ from themselves; compare the encodings instead.
            EXPECT_EQ(EncodeValue(twice), again);
        } else {
            ++rejected;
        }
    }
    // Both counts guard the test itself: if nearly all inputs went one way, the other side would
    // hardly be tried.
    EXPECT_GT(rejected, 1000);
    EXPECT_GT(accepted, 100);
}

TEST(Codec, MessagesRoundTripAndRejectBadFrames) {
    wire::Joined joined;
    joined.created = true;
    joined.name = "r1";
    joined.maxPlayers = 4;
    joined.flags = 7;
    joined.props = {{"GameMode", "COOPS"}};
    joined.lobbyKeys = {"GameMode"};
    joined.localActor = 2;
    joined.masterActor = 1;
    joined.players = {{1, "a", "", {{"Team", "FPS"}}}, {2, "b", "uid", {}}};
    joined.level = "GamePlay";
    Bytes packet;
    // Both messages are appended to one buffer, as a packet can carry several.
    wire::AppendMessage(packet, joined);
    wire::AppendMessage(packet, wire::Ping{1.5f});

    std::vector<wire::MsgKind> kinds;
    wire::Joined back;
    const CodecError framing =
        wire::ForEachMessage(packet.data(), packet.size(), [&](wire::MsgKind k, ByteReader& body) {
            // The Ping body is left unread and the framing must still end without an error, so a
            // handler may skip messages it does not want.
            kinds.push_back(k);
            if (k == wire::MsgKind::Joined) {
                EXPECT_TRUE(wire::ReadBody(body, back));
            }
        });
    EXPECT_EQ(framing, CodecError::None);
    EXPECT_EQ(kinds, (std::vector<wire::MsgKind>{wire::MsgKind::Joined, wire::MsgKind::Ping}));
    EXPECT_EQ(back.name, "r1");
    EXPECT_EQ(back.players.size(), 2u);
    EXPECT_EQ(back.players[1].userId, "uid");
    EXPECT_EQ(back.props, joined.props);

    // Every truncation of the packet is either a clean framing error or whole messages.
    for (size_t n = 0; n < packet.size(); ++n) {
        // A cut exactly between the two messages leaves one whole message and no error, so a count
        // of one is fine; two would mean the cut Ping was passed on.
        int bodies = 0;
        const CodecError e =
            wire::ForEachMessage(packet.data(), n, [&](wire::MsgKind, ByteReader&) { ++bodies; });
        EXPECT_TRUE(e != CodecError::None || bodies < 2) << n;
    }
    // A body with bytes left over is refused.
    Bytes body = {1, 2, 3};
    ByteReader r(body);
    wire::Ping ping;
    EXPECT_FALSE(wire::ReadBody(r, ping));
}

TEST(TypedArgs, HandlersDecodeIntoTheirParameterTypes) {
    Bytes args;
    ByteWriter w(args);
    netargs::WriteArgs(w, 3, 1.5f, std::string("x"), PlayerRef{4});
    int got = 0;
    RpcInvoker invoke =
        MakeRpcInvoker([&](int a, float b, const std::string& c, PlayerRef d, const RpcInfo& info) {
            got = a + static_cast<int>(b * 2) + static_cast<int>(c.size()) + d.actorNumber +
                  info.sender.actorNumber;
        });
    ByteReader r(args);
    RpcInfo info;
    info.sender = PlayerRef{10};
    ASSERT_TRUE(invoke(r, info));
    // The 1.5 counts double and the string by its length, so a wrong, lost or swapped argument
    // shows up in the sum of 21.
    EXPECT_EQ(got, 3 + 3 + 1 + 4 + 10);

    // Out-of-range narrowing is a mismatch, not a silent wrap.
    Bytes big;
    ByteWriter wb(big);
    // An int16_t ends at 32767; cut to 16 bits, 70000 would arrive as 4464.
    netargs::WriteArgs(wb, 70000);
    int16_t small = 0;
    RpcInvoker narrow = MakeRpcInvoker([&](int16_t v) { small = v; });
    ByteReader rb(big);
    EXPECT_FALSE(narrow(rb, info));
    EXPECT_EQ(rb.error(), CodecError::BadField);
    // Still 0, so the handler was not called at all.
    EXPECT_EQ(small, 0);
}

}  // namespace
}  // namespace pinehunt
