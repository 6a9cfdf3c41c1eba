// The encrypted link's handshake and sealed packets, without a network.
#include "platform/net/SecureChannel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/TestDevice.h"
#include "support/TestNames.h"

namespace pinehunt {
namespace {

using testing::TempDir;

// Copies the characters only, with no terminating zero, so sizes match the visible text.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A client and a server that have done the handshake.
struct Pair {
    ServerIdentity identity = ServerIdentity::Generate();
    SecureSession client;
    SecureSession server;
    // The key the client reads out of the server's answer, before the handshake is finished.
    LinkKey shownKey{};

    // The order is fixed: the client's hello goes to the server, whose answer readies the server's
    // session, and Finish on that answer readies the client's. EXPECT is used because GoogleTest's
    // ASSERT returns from the function, which a constructor does not allow.
    Pair() {
        ClientHandshake handshake;
        Bytes reply;
        const Bytes hello = handshake.Hello();
        EXPECT_TRUE(AnswerHandshake(identity, hello.data(), hello.size(), reply, server));
        EXPECT_TRUE(ClientHandshake::ServerKeyOf(reply.data(), reply.size(), shownKey));
        EXPECT_TRUE(handshake.Finish(reply.data(), reply.size(), client));
    }
};

// The sealed form is kOverhead bytes longer than the text, and the buffer must have that size
// before Seal writes into it. Sealing also moves the session on, so the order of calls matters.
Bytes Seal(SecureSession& from, uint8_t channel, const Bytes& plain) {
    Bytes sealed(plain.size() + SecureSession::kOverhead);
    from.Seal(channel, plain.data(), plain.size(), sealed.data());
    return sealed;
}

SealedPacket Open(SecureSession& at, uint8_t channel, const Bytes& sealed, Bytes& out) {
    return at.Open(channel, sealed.data(), sealed.size(), out);
}

TEST(SecureChannel, BothSidesAgreeAndTheClientSeesTheServersKey) {
    Pair p;
    EXPECT_EQ(p.shownKey, p.identity.publicKey());
    ASSERT_TRUE(p.client.ready() && p.server.ready());
    // Runs both directions on both channels within one session, so traffic on one is shown not to
    // disturb the other.
    for (uint8_t channel : {uint8_t{0}, uint8_t{1}}) {
        Bytes out;
        const Bytes up = Seal(p.client, channel, Text("join r1 s3cret"));
        ASSERT_EQ(Open(p.server, channel, up, out), SealedPacket::Open);
        EXPECT_EQ(out, Text("join r1 s3cret"));
        const Bytes down = Seal(p.server, channel, Text("joined"));
        ASSERT_EQ(Open(p.client, channel, down, out), SealedPacket::Open);
        EXPECT_EQ(out, Text("joined"));
    }
    // An empty payload is a packet too.
    Bytes out{1, 2};
    // out starts with two bytes in it, so finding it empty shows that Open replaced the old
    // content.
    EXPECT_EQ(Open(p.server, 0, Seal(p.client, 0, {}), out), SealedPacket::Open);
    EXPECT_TRUE(out.empty());
}

TEST(SecureChannel, TheTextNeverShowsAndTwoSealsOfTheSameTextDiffer) {
    Pair p;
    const Bytes plain = Text("s3cret-s3cret-s3cret");
    const Bytes a = Seal(p.client, 0, plain);
    const Bytes b = Seal(p.client, 0, plain);
    EXPECT_NE(a, b);
    // Searches the sealed bytes for the first six characters, "s3cret", which would turn up if any
    // repeat of the word had been left readable.
    EXPECT_EQ(std::search(a.begin(), a.end(), plain.begin(), plain.begin() + 6), a.end());
}

TEST(SecureChannel, EachConnectionHasItsOwnKeys) {
    // The same server, two handshakes: a packet of one session does not open in the other.
    Pair first;
    SecureSession otherClient, otherServer;
    ClientHandshake handshake;
    Bytes reply;
    const Bytes hello = handshake.Hello();
    ASSERT_TRUE(AnswerHandshake(first.identity, hello.data(), hello.size(), reply, otherServer));
    ASSERT_TRUE(handshake.Finish(reply.data(), reply.size(), otherClient));
    Bytes out;
    // Both handshakes use the same server identity, so what keeps the sessions apart must come
    // from each handshake itself.
    EXPECT_EQ(Open(otherServer, 0, Seal(first.client, 0, Text("x")), out), SealedPacket::Forged);
}

// One way to spoil a sealed packet in place; what names the case in the test output.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

class SealedPacketDamage : public ::testing::TestWithParam<Damage> {};

// A damaged packet is dropped, and the next good one still opens.
TEST_P(SealedPacketDamage, IsDroppedAndTheSessionGoesOn) {
    Pair p;
    Bytes sealed = Seal(p.client, 1, Text("state of view 1001"));
    GetParam().apply(sealed);
    Bytes out;
    EXPECT_EQ(Open(p.server, 1, sealed, out), SealedPacket::Forged);
    // A refused packet must leave the session as it was. With the counter raised by 5, for
    // instance, taking that number as the last one seen would make this next packet look old, and
    // it would come back as Replayed.
    EXPECT_EQ(Open(p.server, 1, Seal(p.client, 1, Text("next")), out), SealedPacket::Open);
    EXPECT_EQ(out, Text("next"));
}

// The edits show the layout: the counter starts at byte 0, byte 10 is already payload, and the tag
// is the last 16 bytes. The short and empty cases check that the length is looked at before those
// parts are read.
INSTANTIATE_TEST_SUITE_P(
    Cases, SealedPacketDamage,
    ::testing::Values(Damage{"a flipped payload byte", [](Bytes& b) { b[10] ^= 0x01; }},
                      Damage{"a flipped tag byte", [](Bytes& b) { b.back() ^= 0x80; }},
                      Damage{"a counter raised", [](Bytes& b) { b[0] += 5; }},
                      Damage{"the tag cut off", [](Bytes& b) { b.resize(b.size() - 16); }},
                      Damage{"cut to a few bytes", [](Bytes& b) { b.resize(5); }},
                      Damage{"nothing left", [](Bytes& b) { b.clear(); }},
                      Damage{"a byte added", [](Bytes& b) { b.push_back(0); }}),
    testing::NameBy(&Damage::what));

TEST(SecureChannel, AReplayedOrOlderPacketIsDroppedOnItsChannel) {
    Pair p;
    const Bytes first = Seal(p.client, 0, Text("one"));
    const Bytes second = Seal(p.client, 0, Text("two"));
    Bytes out;
    // Opening the second packet first is allowed: a gap in the count is fine, going back is not.
    ASSERT_EQ(Open(p.server, 0, second, out), SealedPacket::Open);
    EXPECT_EQ(Open(p.server, 0, second, out), SealedPacket::Replayed);
    EXPECT_EQ(Open(p.server, 0, first, out), SealedPacket::Replayed) << "older than the last";
    // The channels count apart, and a packet moved to the other channel does not open.
    const Bytes onStream = Seal(p.client, 1, Text("state"));
    // This is channel 1's first packet, while channel 0 has already opened its second, so its
    // count is too low there and it is turned away as a replay.
    EXPECT_EQ(Open(p.server, 0, onStream, out), SealedPacket::Replayed);
    EXPECT_EQ(Open(p.server, 1, onStream, out), SealedPacket::Open);
    const Bytes reliable = Seal(p.client, 0, Text("three"));
    // The other way round, channel 0's third packet is ahead of channel 1's first. It passes the
    // replay check and fails only because the channel is part of what the seal covers.
    EXPECT_EQ(Open(p.server, 1, reliable, out), SealedPacket::Forged);
    // Still opens on its own channel, so the failed attempt on the other one used nothing up.
    EXPECT_EQ(Open(p.server, 0, reliable, out), SealedPacket::Open);
    EXPECT_EQ(Open(p.server, 2, reliable, out), SealedPacket::Forged) << "no such channel";
}

// Each direction has keys of its own. The server has opened nothing yet, so the echo is refused
// for its seal and not for its count.
TEST(SecureChannel, APacketOfOneDirectionDoesNotOpenInTheOther) {
    Pair p;
    Bytes out;
    // The server's own packet sent back to it.
    EXPECT_EQ(Open(p.server, 0, Seal(p.server, 0, Text("echo")), out), SealedPacket::Forged);
}

TEST(SecureChannelHandshake, AServerWithoutTheSecretCannotProveTheKeyItShows) {
    const ServerIdentity real = ServerIdentity::Generate();
    const ServerIdentity impostor = ServerIdentity::Generate();
    ClientHandshake handshake;
    Bytes reply;
    SecureSession server, client;
    const Bytes hello = handshake.Hello();
    // The answer is properly made, but with the impostor's secret. Its public key starts at byte
    // 4, and the copy below overwrites just that part.
    ASSERT_TRUE(AnswerHandshake(impostor, hello.data(), hello.size(), reply, server));
    // The impostor claims the real server's key in its answer.
    std::copy(real.publicKey().begin(), real.publicKey().end(), reply.begin() + 4);
    LinkKey shown{};
    ASSERT_TRUE(ClientHandshake::ServerKeyOf(reply.data(), reply.size(), shown));
    // ServerKeyOf only reads the key out and proves nothing about it. Proof comes with Finish, so
    // a caller must not rely on the shown key until Finish has returned true.
    EXPECT_EQ(shown, real.publicKey());
    EXPECT_FALSE(handshake.Finish(reply.data(), reply.size(), client));
    EXPECT_FALSE(client.ready());
}

TEST(SecureChannelHandshake, WhatIsNotAHelloOrAnAnswerIsRefused) {
    const ServerIdentity identity = ServerIdentity::Generate();
    SecureSession session;
    Bytes reply;
    ClientHandshake handshake;
    Bytes hello = handshake.Hello();
    // Covers an empty input, four characters with no key behind them, a real hello that is one
    // byte short, and longer text that is not a hello.
    for (const Bytes& bad : {Bytes{}, Text("PHK1"), Bytes(hello.begin(), hello.end() - 1),
                             Text("hello, this is not a key exchange at all!")}) {
        EXPECT_FALSE(AnswerHandshake(identity, bad.data(), bad.size(), reply, session));
    }
    // A low-order point for a key: the exchange refuses it.
    Bytes zero = hello;
    // The first four bytes are kept, so the refusal is due to the key and not to the start of the
    // message.
    std::fill(zero.begin() + 4, zero.end(), 0);
    EXPECT_FALSE(AnswerHandshake(identity, zero.data(), zero.size(), reply, session));
    EXPECT_FALSE(session.ready());
    // The same session and reply buffer are used after all the refusals, which shows that a failed
    // attempt leaves nothing behind that blocks a good one.
    ASSERT_TRUE(AnswerHandshake(identity, hello.data(), hello.size(), reply, session));
    LinkKey shown{};
    SecureSession client;
    EXPECT_FALSE(ClientHandshake::ServerKeyOf(reply.data(), reply.size() - 1, shown));
    Bytes altered = reply;
    altered[40] ^= 1;  // the server's ephemeral key
    // The altered byte lies beyond the server's lasting key, which fills bytes 4 to 35. Finish
    // therefore has to check the whole answer, not just the key that is shown.
    EXPECT_FALSE(handshake.Finish(altered.data(), altered.size(), client));
}

TEST(LinkKeyText, HexRoundTripsAndOnlyExactHexParses) {
    const ServerIdentity id = ServerIdentity::Generate();
    const std::string hex = LinkKeyHex(id.publicKey());
    // Two digits for each of the key's 32 bytes.
    EXPECT_EQ(hex.size(), 64u);
    LinkKey back{};
    ASSERT_TRUE(ParseLinkKey(hex, back));
    EXPECT_EQ(back, id.publicKey());
    // The bad inputs are nothing at all, 63 digits, 65 digits, the right length with one letter
    // outside the hex range, and the right length in spaces.
    for (const std::string& bad : {std::string(), hex.substr(1), hex + "0",
                                   std::string(63, 'a') + "g", std::string(64, ' ')}) {
        EXPECT_FALSE(ParseLinkKey(bad, back)) << bad;
    }
}

TEST(ServerIdentityFile, IsMadeOwnerOnlyOnFirstStartAndReusedAfter) {
    TempDir dir;
    // The keys folder does not exist yet, so LoadOrCreate has to make it along with the file.
    const auto path = dir.path() / "keys" / "server.key";
    ServerIdentity first, second;
    std::string error;
    ASSERT_TRUE(ServerIdentity::LoadOrCreate(path, first, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: the owner may read and
    // write, nobody else may do anything.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(ServerIdentity::LoadOrCreate(path, second, error)) << error;
    EXPECT_EQ(first.publicKey(), second.publicKey());
    EXPECT_EQ(first.secretKey(), second.secretKey());
    // The file holds the secret, never the public half in the clear for a log to copy.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, LinkKeyHex(first.secretKey()));
}

TEST(ServerIdentityFile, ABadOrOpenKeyFileIsRefusedWithOneLine) {
    TempDir dir;
    const auto path = dir.path() / "server.key";
    ServerIdentity id;
    std::string error;
    {
        std::ofstream out(path);
        out << "not a key\n";
    }
    ::chmod(path.c_str(), 0600);
    // The mode was set to 0600 first, so the refusal comes from the content and not from the
    // permissions.
    EXPECT_FALSE(ServerIdentity::LoadOrCreate(path, id, error));
    EXPECT_EQ(error, path.string() + " is not a server key file (one line of 64 hex digits)");
    {
        std::ofstream out(path);
        // This time the content is a valid key and only the mode is wrong. The file opens further
        // down once the mode alone is changed.
        out << LinkKeyHex(ServerIdentity::Generate().secretKey()) << "\n";
    }
    ::chmod(path.c_str(), 0644);
    EXPECT_FALSE(ServerIdentity::LoadOrCreate(path, id, error));
    EXPECT_EQ(error, "the key file " + path.string() +
                         " may be read by others: make it the owner's only (chmod 600)");
    ::chmod(path.c_str(), 0600);
    EXPECT_TRUE(ServerIdentity::LoadOrCreate(path, id, error)) << error;
    // A folder that cannot be made (a file is in the way).
    const auto blocked = path / "server.key";
    // path is an ordinary file, so using it as a folder fails in the system call, and the system's
    // own reason ends the message.
    EXPECT_FALSE(ServerIdentity::LoadOrCreate(blocked, id, error));
    EXPECT_EQ(error, "cannot read the key file " + blocked.string() + ": Not a directory");
}

}  // namespace
}  // namespace pinehunt
