/*
 * Loads and holds the game settings for each device and checks player names and team-user sign-in
 * against them. Instance() loads on the spot, while AsyncLoadData() posts the load to the work
 * queue; both go through LoadOrLog and share one LoadState, whose isCaching flag keeps them from
 * loading at the same time. A successful CheckPasswordUse sets CurrentTeamUser, which RolePrefix
 * reads and CheckPlayerName clears for a free name.
 */
#include "lobby/zr_GameData.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>

#include "lobby/GameDataLoader.h"
#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/WorkQueue.h"

namespace pinehunt {

namespace {

// The asset's static fields, one set per device.
struct LoadState {
    bool isDataCached = false;
    bool isCaching = false;
    std::shared_ptr<zr_GameData> m_Data;
};
const DeviceLocal<LoadState> g_state;

std::shared_ptr<zr_GameData> LoadOrLog() {
    GameDataLoadResult result = LoadGameDataResource();
    if (!result.ok()) {
        Log::Error("resource \"{}\" not loaded: {}", zr_GameData::kResourceName, result.error);
        return nullptr;
    }
    return std::move(result.data);
}

void EnsureSodium() {
    // Thread-safe and idempotent; fails only when no entropy source exists at all.
    if (sodium_init() < 0) Fatal("the password-hashing library could not start");
}

constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The format check comes first and also starts the library, so the verify call runs after
// sodium_init.
bool PasswordMatches(const std::string& hash, const std::string& password) {
    if (!zr_GameData::IsPasswordHash(hash)) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace

zr_GameData* zr_GameData::Instance() {
    LoadState& s = g_state.get();
    // A failed load leaves m_Data empty, so the next call tries again and logs again. The pointer
    // returned belongs to the shared state: do not keep it across Unload() or Install().
    if (!s.m_Data && !s.isCaching) s.m_Data = LoadOrLog();
    return s.m_Data.get();
}

Routine zr_GameData::AsyncLoadData() {
    {
        LoadState& s = g_state.get();
        if (s.m_Data) {
            s.isDataCached = true;
            co_return;
        }
        if (!s.isCaching) {
            // Set before posting, so a second routine that starts meanwhile skips the post and
            // just waits below.
            s.isCaching = true;
            Device::current().workQueue().Post([] {
                LoadState& state = g_state.get();
                auto loaded = LoadOrLog();
                // An asset installed while this load ran wins; the load is dropped.
                if (!state.m_Data) state.m_Data = std::move(loaded);
                state.isCaching = false;
                // Set after a failed load too: the flag means the attempt is over, so callers
                // still have to check m_Data() for null.
                state.isDataCached = true;
            });
        }
    }
    while (g_state.get().isCaching)
        co_await NextFrame{};
    // Sets the flag again for this waiter, as OnDisable() may have cleared it since the load
    // ended.
    g_state.get().isDataCached = true;
}

bool zr_GameData::isDataCached() {
    return g_state.get().isDataCached;
}
bool zr_GameData::isCaching() {
    return g_state.get().isCaching;
}
zr_GameData* zr_GameData::m_Data() {
    return g_state.get().m_Data.get();
}
void zr_GameData::OnDisable() {
    g_state.get().isDataCached = false;
}

void zr_GameData::Unload() {
    LoadState& s = g_state.get();
    s.m_Data.reset();
    s.isDataCached = false;
}

void zr_GameData::Install(std::shared_ptr<zr_GameData> data) {
    g_state.get().m_Data = std::move(data);
}

int zr_GameData::CheckPlayerName(const std::string& pName) {
    const bool reserved = std::any_of(GameTeam.begin(), GameTeam.end(),
                                      [&](const GameTeamInfo& u) { return u.UserName == pName; });
    // The reserved test comes first, so a team user's name that holds '[' gives 1, not 2. Both
    // refusals leave CurrentTeamUser as it was.
    if (reserved) return 1;
    if (pName.find_first_of("[{") != std::string::npos) return 2;
    CurrentTeamUser.reset();
    return 0;
}

bool zr_GameData::CheckPasswordUse(const std::string& PName, const std::string& Pass) {
    for (const GameTeamInfo& user : GameTeam) {
        // The name is compared first, so the costly hash runs for matching entries alone. If two
        // entries share a name, the second is tried when the first one's hash refuses.
        if (user.UserName == PName && PasswordMatches(user.Password, Pass)) {
            CurrentTeamUser = user;
            return true;
        }
    }
    return false;
}

std::string zr_GameData::RolePrefix() const {
    if (!CurrentTeamUser) return "";
    return fmt::format(" <color=#{1}>[{0}]</color>", RoleName(CurrentTeamUser->m_Role),
                       ColorToHexRGBA(CurrentTeamUser->m_Color));
}

// The salt is random, so hashing one password twice gives two different strings; compare through
// CheckPasswordUse, never with ==.
std::string zr_GameData::HashPassword(std::string_view password) {
    EnsureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), kOpsLimit, kMemLimit) != 0) {
        Fatal("password hashing ran out of memory");
    }
    return hash;
}

bool zr_GameData::IsPasswordHash(std::string_view hash) {
    EnsureSodium();
    // STRBYTES counts the terminating zero, so a text of that length or more cannot be a hash
    // string.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string terminated(hash);
    // -1 means the text is not a hash string of a known algorithm; 0 and 1 are hashes.
    return crypto_pwhash_str_needs_rehash(terminated.c_str(), kOpsLimit, kMemLimit) != -1;
}

std::string_view RoleName(zr_GameData::Role role) {
    switch (role) {
        case zr_GameData::Role::Admin:
            return "Admin";
        case zr_GameData::Role::Moderator:
            return "Moderator";
    }
    // Reached for a number outside the enum, for example one cast to Role; it gets the lesser
    // role's name.
    return "Moderator";
}

std::string ColorToHexRGBA(Color color) {
    const auto byte = [](float c) {
        // The clamp keeps each channel at two digits: 1.2 would otherwise give 306, hex 132. A
        // value of 0.5 gives 127.5, rounded to 128, hex 80.
        return static_cast<unsigned>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b),
                       byte(color.a));
}

}  // namespace pinehunt
