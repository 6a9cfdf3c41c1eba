// Which key a phone accepts from each room server: pinned, or kept from the first use.
#include "platform/net/KnownServers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TempDir;

// Builds a key with each byte set to fill, so keys with different numbers differ and equal numbers
// give equal keys.
LinkKey KeyOf(uint8_t fill) {
    LinkKey key{};
    key.fill(fill);
    return key;
}

TEST(KnownServers, TheFirstKeyIsKeptInTheFileAndAnotherIsRefusedLater) {
    TempDir dir;
    // The "phone" folder does not exist yet, so the file can be written only if KnownServers
    // creates it.
    const auto file = dir.path() / "phone" / "known_servers";
    std::string error;
    {
        // The block ends this object's life, so the one after it can know the keys only from the
        // file.
        KnownServers known(file);
        EXPECT_TRUE(known.Check("127.0.0.1:5055", KeyOf(1), error)) << error;
        EXPECT_TRUE(known.Check("127.0.0.1:5055", KeyOf(1), error));
        // The port is part of a server's identity: the same host on 5056 may show a different key.
        EXPECT_TRUE(known.Check("127.0.0.1:5056", KeyOf(2), error)) << "another server";
    }
    KnownServers later(file);
    EXPECT_TRUE(later.Check("127.0.0.1:5055", KeyOf(1), error));
    EXPECT_FALSE(later.Check("127.0.0.1:5055", KeyOf(3), error));
    EXPECT_EQ(error, "the server at 127.0.0.1:5055 shows key " + LinkKeyHex(KeyOf(3)) +
                         ", not the key " + LinkKeyHex(KeyOf(1)) + " this phone keeps for it in " +
                         file.string() +
                         "; refused (if the server's key was changed on purpose, give the new "
                         "one with --server-key)");
    // Refused, not taken: the old key still holds.
    EXPECT_FALSE(later.Check("127.0.0.1:5055", KeyOf(3), error));
    EXPECT_TRUE(later.Check("127.0.0.1:5055", KeyOf(1), error));
    std::ifstream in(file);
    std::string a, b, c;
    std::getline(in, a), std::getline(in, b);
    EXPECT_EQ(a, "127.0.0.1:5055 " + LinkKeyHex(KeyOf(1)));
    EXPECT_EQ(b, "127.0.0.1:5056 " + LinkKeyHex(KeyOf(2)));
    // Three accepted checks and two refusals leave two lines: meeting a known key again adds
    // nothing, and a refused key is not stored.
    EXPECT_FALSE(std::getline(in, c)) << "nothing written twice";
}

TEST(KnownServers, APinnedKeyWinsOverTheFileAndIsTheOnlyOneAccepted) {
    TempDir dir;
    const auto file = dir.path() / "known_servers";
    std::string error;
    KnownServers known(file);
    ASSERT_TRUE(known.Check("h:1", KeyOf(1), error));
    // Key 1 is already in the file for h:1, so this pin has to override it, while h:2 is pinned
    // before it is ever met.
    known.Pin("h:1", KeyOf(2));
    known.Pin("h:2", KeyOf(4));
    EXPECT_TRUE(known.Check("h:1", KeyOf(2), error)) << error;
    EXPECT_FALSE(known.Check("h:1", KeyOf(1), error));
    // A first meeting would normally accept whatever key is shown; the pin takes that away.
    EXPECT_FALSE(known.Check("h:2", KeyOf(5), error));
    EXPECT_EQ(error, "the server at h:2 shows key " + LinkKeyHex(KeyOf(5)) + ", not the key " +
                         LinkKeyHex(KeyOf(4)) + " it was given; refused");
    EXPECT_TRUE(known.Check("h:2", KeyOf(4), error));
    // A new object has no pins. Had key 4 been written for h:2, key 5 would be refused here.
    KnownServers reread(file);
    EXPECT_TRUE(reread.Check("h:2", KeyOf(5), error)) << "a pinned key is not kept in the file";
}

TEST(KnownServers, BadLinesAreSkippedAndTheRestHolds) {
    TempDir dir;
    const auto file = dir.path() / "known_servers";
    {
        std::ofstream out(file);
        // One good line among a single word, an empty line, a key that is not hex, and a valid key
        // followed by an extra word.
        out << "garbage\n\nh:1 " << LinkKeyHex(KeyOf(1)) << "\nh:2 zz\nh:3 " << LinkKeyHex(KeyOf(3))
            << " extra\n";
    }
    KnownServers known(file);
    std::string error;
    // Key 9 matches none of the keys in the file, so a refusal means the line was loaded and an
    // acceptance means it was skipped. h:3 is accepted, so trailing text spoils the whole line.
    EXPECT_FALSE(known.Check("h:1", KeyOf(9), error)) << "the good line holds";
    EXPECT_TRUE(known.Check("h:2", KeyOf(9), error)) << "a bad line: new again";
    EXPECT_TRUE(known.Check("h:3", KeyOf(9), error));
}

TEST(KnownServers, InMemoryOnlyItStillRefusesAChangeWithinItsLife) {
    KnownServers known;
    std::string error;
    EXPECT_TRUE(known.Check("h:1", KeyOf(1), error));
    EXPECT_FALSE(known.Check("h:1", KeyOf(2), error));
    // With no file behind it, the message must leave out the part that says where the key is kept.
    EXPECT_EQ(error.find(" in "), std::string::npos) << error;
}

}  // namespace
}  // namespace pinehunt
