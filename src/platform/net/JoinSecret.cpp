/*
 * Keeps a random key beside the hash made with it, so a candidate can be hashed the same way and
 * the two results compared.
 */
#include "platform/net/JoinSecret.h"

#include <sodium.h>

#include <string>

#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

void EnsureSodium() {
    // sodium_init is safe to call more than once and from several threads.
    if (sodium_init() < 0) Fatal("libsodium could not be initialised");
}

void Hash(const std::array<uint8_t, 32>& key, std::string_view text, std::array<uint8_t, 32>& out) {
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), key.data(), key.size());
}

}  // namespace

JoinSecret::JoinSecret(std::string_view secret) {
    if (secret.empty()) return;
    EnsureSodium();
    // The key is drawn before hashing, so the same secret given twice leaves different hashes.
    randombytes_buf(key_.data(), key_.size());
    Hash(key_, secret, hash_);
    present_ = true;
}

bool JoinSecret::Accepts(std::string_view candidate) const {
    if (!present_) return true;
    std::array<uint8_t, 32> h;
    Hash(key_, candidate, h);
    const bool same = sodium_memcmp(h.data(), hash_.data(), h.size()) == 0;
    sodium_memzero(h.data(), h.size());
    return same;
}

void WipeSecret(std::string& text) {
    // Wiping comes before clear(), which sets the size to zero and would leave nothing for the
    // wipe to cover.
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

}  // namespace pinehunt
