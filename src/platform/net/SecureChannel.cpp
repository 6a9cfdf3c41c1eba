/*
 * Sets up and runs an encrypted link between client and server on libsodium. The client's hello
 * carries a fresh public key; AnswerHandshake combines it with the server's lasting key and a
 * fresh one of its own, starts its session and replies with both public keys and a proof. Finish
 * derives the same two keys from the other side and starts the client's session only if the proof
 * matches. After that Seal and Open carry packets, numbered per channel and direction. The lasting
 * key comes from ServerIdentity, which keeps it in a file.
 */
#include "platform/net/SecureChannel.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"

namespace pinehunt {

// Keys are handed to libsodium as bare pointers without a length, so a size that differed would
// read or write past a LinkKey.
static_assert(kLinkKeyBytes == crypto_kx_PUBLICKEYBYTES);
static_assert(kLinkKeyBytes == crypto_kx_SECRETKEYBYTES);
static_assert(kLinkKeyBytes == crypto_kx_SESSIONKEYBYTES);
static_assert(kLinkKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
// Each sealed packet grows by its 8-byte counter and the 16-byte tag, 24 bytes in all.
static_assert(SecureSession::kOverhead == 8 + crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace {

constexpr uint8_t kMagic[4] = {'P', 'H', 'K', '1'};
// 4 bytes of magic and a 32-byte key make 36.
constexpr size_t kHelloBytes = sizeof kMagic + kLinkKeyBytes;
// Magic, lasting key, fresh key and proof: 4 + 64 + 16 = 84 bytes. Both handshake messages have a
// fixed size, which the receiver checks before reading any field.
constexpr size_t kAnswerBytes =
    sizeof kMagic + 2 * kLinkKeyBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The direction goes into both the key derivation and the nonce. The two values must differ only
// in the lowest bit, because Open finds the peer's direction with ^ 1.
constexpr uint8_t kUp = 0;    // client to server
constexpr uint8_t kDown = 1;  // server to client
// The nonce's channel byte of the server's proof: no packet channel has it.
constexpr uint8_t kProofChannel = 0xff;
// Hashed into every key with its terminating zero, 16 bytes in all; changing it on one side only
// makes the proof fail.
constexpr char kLabel[] = "pinehunt link 1";

void EnsureSodium() {
    // sodium_init is safe to call more than once and from several threads.
    if (sodium_init() < 0) Fatal("libsodium could not be initialised");
}

using Nonce = std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;

// Of the 24 bytes, 0 is the direction, 1 the channel, 2 to 9 the counter with its low byte first,
// and the rest stay zero. Counter 258 puts 2 in byte 2 and 1 in byte 3.
Nonce MakeNonce(uint8_t direction, uint8_t channel, uint64_t counter) {
    Nonce n{};
    n[0] = direction;
    n[1] = channel;
    for (int i = 0; i < 8; ++i)
        n[2 + i] = static_cast<uint8_t>(counter >> (8 * i));
    return n;
}

// What both sides hash into their keys and the proof: the three public keys in order.
using Transcript = std::array<uint8_t, sizeof kLabel + 3 * kLinkKeyBytes>;

// Client and server must pass the keys in the same order, or their hashes differ and the proof
// fails.
Transcript MakeTranscript(const uint8_t* clientEphemeral, const uint8_t* serverStatic,
                          const uint8_t* serverEphemeral) {
    Transcript t{};
    std::memcpy(t.data(), kLabel, sizeof kLabel);
    std::memcpy(t.data() + sizeof kLabel, clientEphemeral, kLinkKeyBytes);
    std::memcpy(t.data() + sizeof kLabel + kLinkKeyBytes, serverStatic, kLinkKeyBytes);
    std::memcpy(t.data() + sizeof kLabel + 2 * kLinkKeyBytes, serverEphemeral, kLinkKeyBytes);
    return t;
}

// One direction's key: both exchanges' keys of that direction, bound to the transcript.
LinkKey DeriveKey(const LinkKey& fromStatic, const LinkKey& fromEphemeral, uint8_t direction,
                  const Transcript& transcript) {
    // The lasting key's part ties the result to the server's identity, the fresh key's part to
    // this one connection.
    std::array<uint8_t, 2 * kLinkKeyBytes> both{};
    std::memcpy(both.data(), fromStatic.data(), kLinkKeyBytes);
    std::memcpy(both.data() + kLinkKeyBytes, fromEphemeral.data(), kLinkKeyBytes);
    crypto_generichash_state state;
    // The joined keys serve as the key of the hash, and their 64 bytes are the most libsodium
    // accepts there.
    crypto_generichash_init(&state, both.data(), both.size(), kLinkKeyBytes);
    crypto_generichash_update(&state, &direction, 1);
    crypto_generichash_update(&state, transcript.data(), transcript.size());
    LinkKey key{};
    crypto_generichash_final(&state, key.data(), key.size());
    // sodium_memzero is used because a plain memset of a dying buffer may be optimised away.
    sodium_memzero(both.data(), both.size());
    sodium_memzero(&state, sizeof state);
    return key;
}

// Encrypting an empty message leaves just the 16-byte tag over the transcript, which takes the
// down key to produce. Counter 0 never appears in Seal either, whose counters begin at 1. The
// buffer at out must hold those 16 bytes.
void MakeProof(const LinkKey& downKey, const Transcript& transcript, uint8_t* out) {
    const Nonce nonce = MakeNonce(kDown, kProofChannel, 0);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out, &written, nullptr, 0, transcript.data(),
                                               transcript.size(), nullptr, nonce.data(),
                                               downKey.data());
}

// Reads four bytes unconditionally, so callers check the size first.
bool HasMagic(const uint8_t* data) {
    return std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

void Wipe(LinkKey& key) {
    sodium_memzero(key.data(), key.size());
}

}  // namespace

// sodium_bin2hex also writes a terminating zero, hence the extra character that the returned 64
// leave out. For a secret key the caller has to wipe the string, as LoadOrCreate does.
std::string LinkKeyHex(const LinkKey& key) {
    std::array<char, 2 * kLinkKeyBytes + 1> text{};
    sodium_bin2hex(text.data(), text.size(), key.data(), key.size());
    return std::string(text.data(), 2 * kLinkKeyBytes);
}

// Takes exactly 64 hex digits with no separators or spaces. On false, out may already be partly
// overwritten.
bool ParseLinkKey(std::string_view text, LinkKey& out) {
    if (text.size() != 2 * kLinkKeyBytes) return false;
    size_t length = 0;
    const char* end = nullptr;
    return sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                          &end) == 0 &&
           length == kLinkKeyBytes && end == text.data() + text.size();
}

// --- the server's identity ---------------------------------------------------------------

ServerIdentity::~ServerIdentity() {
    Wipe(secret_);
}

ServerIdentity ServerIdentity::Generate() {
    EnsureSodium();
    ServerIdentity id;
    crypto_kx_keypair(id.public_.data(), id.secret_.data());
    return id;
}

// Loads the key if the file exists and makes one only if it does not. On false, error is filled in
// and out must not be used, since it may already hold part of a key.
bool ServerIdentity::LoadOrCreate(const std::filesystem::path& path, ServerIdentity& out,
                                  std::string& error) {
    EnsureSodium();
    // The file holds the secret as one line of hex; the public key follows from it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st {};
        // Room for 64 digits, a newline and one byte more, so that an overlong file shows up as
        // too long instead of being cut to a valid key.
        std::array<char, 2 * kLinkKeyBytes + 2> text{};
        // Asking the open descriptor, not the path, makes sure the permissions belong to the very
        // file being read.
        const bool statted = ::fstat(fd, &st) == 0;
        const ssize_t got = ::read(fd, text.data(), text.size());
        ::close(fd);
        if (!statted || got < 0) {
            error = fmt::format("cannot read the key file {}", path.string());
            return false;
        }
        // Any group or other bit is refused, not just reading: 0600 passes, 0640 and 0610 do not.
        if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            error = fmt::format(
                "the key file {} may be read by others: make it the owner's "
                "only (chmod 600)",
                path.string());
            return false;
        }
        size_t size = static_cast<size_t>(got);
        if (size > 0 && text[size - 1] == '\n') --size;
        const bool parsed = ParseLinkKey(std::string_view(text.data(), size), out.secret_);
        sodium_memzero(text.data(), text.size());
        if (!parsed) {
            error = fmt::format("{} is not a server key file (one line of 64 hex digits)",
                                path.string());
            return false;
        }
        // crypto_kx pairs are X25519 keys, so this gives the same public key that Generate
        // produced with the secret.
        crypto_scalarmult_base(out.public_.data(), out.secret_.data());
        return true;
    }
    // Only a missing file leads to a new key. Going on after another error, such as denied access
    // or a symbolic link, could give the server a new identity while the old key still exists.
    if (errno != ENOENT) {
        error = fmt::format("cannot read the key file {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    // A failure here is not checked, because the open below then fails and reports it.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    out = Generate();
    // O_EXCL makes this fail if the file has appeared since the first open, so another process's
    // key is not overwritten. Mode 0600 meets the permission check of the next load.
    const int wfd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (wfd < 0) {
        error =
            fmt::format("cannot create the key file {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    std::string line = LinkKeyHex(out.secret_) + "\n";
    // A short write counts as a failure too.
    const bool written =
        ::write(wfd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    sodium_memzero(line.data(), line.size());
    const bool closed = ::close(wfd) == 0;
    if (!written || !closed) {
        // A partial file left behind would be refused as malformed at every later start.
        std::filesystem::remove(path, ec);
        error = fmt::format("cannot write the key file {}", path.string());
        return false;
    }
    return true;
}

// --- a session ---------------------------------------------------------------------------

SecureSession::~SecureSession() {
    Wipe(send_);
    Wipe(receive_);
}

// Sets both counters back to zero, so it must be given fresh keys: starting again with old ones
// would repeat nonces.
void SecureSession::Start(const LinkKey& send, const LinkKey& receive, uint8_t sendDirection) {
    send_ = send;
    receive_ = receive;
    sendDirection_ = sendDirection;
    sent_.fill(0);
    opened_.fill(0);
    ready_ = true;
}

// Writes the counter, the ciphertext and the tag, so out needs size + kOverhead bytes: 34 for a
// packet of 10.
void SecureSession::Seal(uint8_t channel, const uint8_t* plain, size_t size, uint8_t* out) {
    if (!ready_ || channel >= kChannels) Fatal("a packet sealed without a session or channel");
    // A counter used twice would reuse a nonce; 2^64 packets are centuries of any link.
    if (sent_[channel] == UINT64_MAX) Fatal("a link's packet counter ran out");
    // Counted up before use, so the first packet carries 1; Open starts from 0 and would refuse a
    // 0 as a replay.
    const uint64_t counter = ++sent_[channel];
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(counter >> (8 * i));
    const Nonce nonce = MakeNonce(sendDirection_, channel, counter);
    unsigned long long written = 0;
    // The counter travels in the clear, but it and the channel are part of the nonce, so altering
    // either makes Open's decryption fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + 8, &written, plain, size, nullptr, 0, nullptr,
                                               nonce.data(), send_.data());
}

SealedPacket SecureSession::Open(uint8_t channel, const uint8_t* sealed, size_t size, Bytes& out) {
    if (!ready_ || channel >= kChannels || size < kOverhead) return SealedPacket::Forged;
    uint64_t counter = 0;
    for (int i = 0; i < 8; ++i)
        counter |= static_cast<uint64_t>(sealed[i]) << (8 * i);
    // Counters must rise but may skip. After 7, a 9 opens, and an 8 arriving later is reported as
    // Replayed, so a channel that delivers out of order loses its late packets.
    if (counter <= opened_[channel]) return SealedPacket::Replayed;
    const Nonce nonce = MakeNonce(static_cast<uint8_t>(sendDirection_ ^ 1), channel, counter);
    // Resized before the check, so out holds the packet only when the result is Open. A packet of
    // just kOverhead bytes gives an empty one.
    out.resize(size - kOverhead);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(out.data(), &length, nullptr, sealed + 8,
                                                   size - 8, nullptr, 0, nonce.data(),
                                                   receive_.data()) != 0) {
        return SealedPacket::Forged;
    }
    // Only an authentic packet moves the window: a forged one cannot shut out the real ones.
    opened_[channel] = counter;
    return SealedPacket::Open;
}

// --- the handshake -----------------------------------------------------------------------

ClientHandshake::ClientHandshake() {
    EnsureSodium();
    crypto_kx_keypair(public_.data(), secret_.data());
}

ClientHandshake::~ClientHandshake() {
    Wipe(secret_);
}

// The key pair is made once in the constructor, so repeated calls give the same bytes and a hello
// can be sent again.
Bytes ClientHandshake::Hello() const {
    Bytes hello(kHelloBytes);
    std::memcpy(hello.data(), kMagic, sizeof kMagic);
    std::memcpy(hello.data() + sizeof kMagic, public_.data(), kLinkKeyBytes);
    return hello;
}

// Reads the key the answer claims, with no proof yet; Finish shows that the sender holds its
// secret, but does not compare it with a known key.
bool ClientHandshake::ServerKeyOf(const uint8_t* answer, size_t size, LinkKey& serverKey) {
    if (size != kAnswerBytes || !HasMagic(answer)) return false;
    std::memcpy(serverKey.data(), answer + sizeof kMagic, kLinkKeyBytes);
    return true;
}

bool ClientHandshake::Finish(const uint8_t* answer, size_t size, SecureSession& session) {
    // Returning here leaves the secret in place, so a message of the wrong shape does not use up
    // the handshake.
    if (size != kAnswerBytes || !HasMagic(answer)) return false;
    const uint8_t* serverStatic = answer + sizeof kMagic;
    const uint8_t* serverEphemeral = serverStatic + kLinkKeyBytes;
    const uint8_t* proof = serverEphemeral + kLinkKeyBytes;
    LinkKey rx1{}, tx1{}, rx2{}, tx2{};
    const bool exchanged = crypto_kx_client_session_keys(rx1.data(), tx1.data(), public_.data(),
                                                         secret_.data(), serverStatic) == 0 &&
                           crypto_kx_client_session_keys(rx2.data(), tx2.data(), public_.data(),
                                                         secret_.data(), serverEphemeral) == 0;
    const Transcript transcript = MakeTranscript(public_.data(), serverStatic, serverEphemeral);
    // What the client transmits is the up direction, so tx keys make up and rx keys make down;
    // AnswerHandshake pairs them the other way round.
    LinkKey up = DeriveKey(tx1, tx2, kUp, transcript);
    LinkKey down = DeriveKey(rx1, rx2, kDown, transcript);
    Wipe(rx1), Wipe(tx1), Wipe(rx2), Wipe(tx2);
    std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_ABYTES> expected{};
    MakeProof(down, transcript, expected.data());
    // A failed exchange leaves keys that mean nothing, so it is tested first. sodium_memcmp takes
    // the same time wherever the bytes differ.
    const bool proven = exchanged && sodium_memcmp(expected.data(), proof, expected.size()) == 0;
    if (proven) session.Start(up, down, kUp);
    Wipe(up), Wipe(down);
    // Wiped after a failed proof as well, so another attempt needs a new ClientHandshake.
    Wipe(secret_);  // one handshake per key pair
    return proven;
}

// On false neither reply nor session has been touched. On true the reply has to be sent, since the
// client cannot derive its keys without it.
bool AnswerHandshake(const ServerIdentity& identity, const uint8_t* hello, size_t size,
                     Bytes& reply, SecureSession& session) {
    if (size != kHelloBytes || !HasMagic(hello)) return false;
    EnsureSodium();
    const uint8_t* clientEphemeral = hello + sizeof kMagic;
    LinkKey ephemeralPublic{}, ephemeralSecret{};
    crypto_kx_keypair(ephemeralPublic.data(), ephemeralSecret.data());
    LinkKey rx1{}, tx1{}, rx2{}, tx2{};
    const bool exchanged =
        crypto_kx_server_session_keys(rx1.data(), tx1.data(), identity.publicKey().data(),
                                      identity.secretKey().data(), clientEphemeral) == 0 &&
        crypto_kx_server_session_keys(rx2.data(), tx2.data(), ephemeralPublic.data(),
                                      ephemeralSecret.data(), clientEphemeral) == 0;
    // Once this is gone, the identity's secret alone cannot rebuild the session keys from recorded
    // traffic.
    Wipe(ephemeralSecret);
    // libsodium refuses a client key that leads to an all-zero shared secret.
    if (!exchanged) {
        Wipe(rx1), Wipe(tx1), Wipe(rx2), Wipe(tx2);
        return false;
    }
    const Transcript transcript =
        MakeTranscript(clientEphemeral, identity.publicKey().data(), ephemeralPublic.data());
    LinkKey up = DeriveKey(rx1, rx2, kUp, transcript);
    LinkKey down = DeriveKey(tx1, tx2, kDown, transcript);
    Wipe(rx1), Wipe(tx1), Wipe(rx2), Wipe(tx2);
    reply.resize(kAnswerBytes);
    std::memcpy(reply.data(), kMagic, sizeof kMagic);
    std::memcpy(reply.data() + sizeof kMagic, identity.publicKey().data(), kLinkKeyBytes);
    std::memcpy(reply.data() + sizeof kMagic + kLinkKeyBytes, ephemeralPublic.data(),
                kLinkKeyBytes);
    MakeProof(down, transcript, reply.data() + sizeof kMagic + 2 * kLinkKeyBytes);
    // The session is ready before the client has shown anything; the first packet that Open
    // accepts is what confirms it derived the same keys.
    session.Start(down, up, kDown);
    Wipe(up), Wipe(down);
    return true;
}

}  // namespace pinehunt
