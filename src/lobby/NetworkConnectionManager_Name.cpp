// The player's name: generated, stored, typed.
#include <fmt/format.h>

#include "lobby/NetworkConnectionManager.h"
#include "lobby/PlayerNameRules.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/InputField.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {
// Positions in MenusUI. The scene fills that list, so its size is checked before each use.
constexpr size_t kNameWindow = 0;
constexpr size_t kReservedNameWindow = 9;
}  // namespace

void NetworkConnectionManager::GeneratePlayerName() {
    zr_GameData* data = zr_GameData::m_Data();
    // Missing game data counts as permission to remember the name.
    const bool remember = data == nullptr || data->RememberPlayerName;
    if (!ProfileKeys::Username.Exists() || !remember) {
        // PlayerNamePrefix is a pattern filled in at run time: "Guest {0}" with 57 gives "Guest
        // 57". A malformed pattern makes fmt throw. The generated name is not stored here;
        // EnterName does the storing.
        playerName = fmt::format(fmt::runtime(PlayerNamePrefix), RandomRange::Range(1, 9999));
        // Before the tutorial is complete the player keeps the generated name without being asked
        // for one.
        if (Constants::IsGameplayTutorialComplete() && MenusUI.size() > kNameWindow) {
            if (GameObject* window = MenusUI[kNameWindow].get()) window->SetActive(true);
        }
    } else {
        // A name stored by an older build, or edited outside the game, is made safe too.
        const PlayerNameRules::Result stored = PlayerNameRules::CleanTyped(
            ProfileKeys::Username.Read(""), static_cast<size_t>(nameCharacterLimit));
        // A refused stored name is replaced by a generated one, but the stored entry is left as it
        // is.
        playerName = stored.accepted()
                         ? stored.name
                         : fmt::format(fmt::runtime(PlayerNamePrefix), RandomRange::Range(1, 9999));
    }
    // Set without notification, so the field does not report this as typing.
    if (InputField* field = PlayerNameField.get()) field->SetTextWithoutNotify(playerName);
    NetworkClient::Current().SetNickName(playerName);
}

void NetworkConnectionManager::GetPlayerName() {
    NetworkClient& client = NetworkClient::Current();
    // The client's nickname is the source: playerName is copied from it, and a name is generated
    // only when it is empty.
    if (client.nickName().empty()) GeneratePlayerName();
    playerName = client.nickName();
}

void NetworkConnectionManager::EnterName(InputField* field) {
    if (field == nullptr || field->text().empty()) return;
    CachePlayerName = field->text();
    // Line breaks and control characters go before anything looks at the name, so a
    // reserved name cannot hide behind one.
    const std::string clean = PlayerNameRules::WithoutControls(CachePlayerName);
    zr_GameData* data = zr_GameData::m_Data();
    // A result of 2 empties the field, 1 opens the reserved-name window and keeps the typed text,
    // and the rest, including 0 for missing game data, goes on to cleaning.
    const int check = data != nullptr ? data->CheckPlayerName(clean) : 0;
    if (check == 2) {
        field->setText("");
        return;
    }
    if (check == 1) {
        if (MenusUI.size() > kReservedNameWindow) {
            if (GameObject* window = MenusUI[kReservedNameWindow].get()) window->SetActive(true);
        }
        return;
    }
    const PlayerNameRules::Result name =
        PlayerNameRules::CleanTyped(clean, static_cast<size_t>(nameCharacterLimit));
    if (!name.accepted()) {
        Log::Info(name.verdict == PlayerNameRules::Verdict::Markup
                      ? "The name was refused: it holds markup characters"
                      : "The name was refused: nothing is left of it");
        field->setText("");
        return;
    }
    playerName = name.name;
    ProfileKeys::Username.Write(playerName);
    NetworkClient& client = NetworkClient::Current();
    // The nickname is set before the link is dropped or made, so the next connection already
    // carries it.
    client.SetNickName(playerName);
    if (client.isConnected()) {
        // The disconnection's report reconnects to PendingRegion under the new name.
        Disconect();
        return;
    }
    ConnectToService();
}

}  // namespace pinehunt
