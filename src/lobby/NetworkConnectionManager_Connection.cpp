// Connecting, regions and disconnections.
#include <fmt/format.h>

#include "lobby/NetworkConnectionManager.h"
#include "lobby/zr_GameTexts.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {

// Blanks at both ends of an entry of the best-region summary.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The region code an entry of the summary names: "usw", or "usw:54" as the service lists
// the measured regions.
std::string_view EntryCode(std::string_view entry) {
    entry = Trim(entry);
    const size_t colon = entry.find(':');
    return colon == std::string_view::npos ? entry : Trim(entry.substr(0, colon));
}

}  // namespace

void NetworkConnectionManager::EnsureUserId() {
    // One random id per device, made once and kept: two phones with one nickname stay two
    // players to the service.
    if (ProfileKeys::NetworkUserId.Exists()) return;
    Random& random = Device::current().random();
    ProfileKeys::NetworkUserId.Write(
        fmt::format("{:016x}{:016x}", random.NextU64(), random.NextU64()));
}

void NetworkConnectionManager::ConnectToService() {
    StartCoroutine(ShowLoadingScreen(false, 2));
    NetworkClient& client = NetworkClient::Current();
    // The first loading screen of a player who has not finished the tutorial has already
    // put the client into the tutorial's room.
    if (client.inRoom() || singlePlayerRequested_) return;
    if (client.isConnected()) {
        if (client.inLobby()) return;
        if (!client.JoinLobby() || !client.isConnected()) ShowDisconnected();
        return;
    }
    ClearRoomList();
    EnsureUserId();
    client.SetUserId(ProfileKeys::NetworkUserId.Read(""));
    client.SetOfflineMode(false);
    if (PendingRegion != -1 && client.settings().useNameServer) {
        FirstConnectionMade = true;
        ChangeServerCloud(PendingRegion);
        return;
    }
    if (zr_GameData* data = zr_GameData::m_Data()) client.settings().appVersion = data->GameVersion;
    client.ConnectUsingSettings();
}

void NetworkConnectionManager::Disconect() {
    NetworkClient& client = NetworkClient::Current();
    if (client.isConnected()) client.Disconnect();
}

void NetworkConnectionManager::DelayDisconnect() {
    NetworkClient::Current().Disconnect();
}

void NetworkConnectionManager::ChangeServerCloud(int id) {
    NetworkClient& client = NetworkClient::Current();
    if (client.isConnected() && FirstConnectionMade) {
        if (Text* caption = LoadingScreenText.get())
            caption->text = zr_GameTexts::ConnectingToGameServer;
        serverchangeRequested = true;
        StartCoroutine(ShowLoadingScreen(false, 2));
        PendingRegion = id;
        // A second pick before the first took effect replaces it: one disconnect, to the
        // latest region.
        CancelInvoke("DelayDisconnect");
        Invoke("DelayDisconnect", 0.2f, [this] { DelayDisconnect(); });
        return;
    }
    if (client.settings().appId.empty()) {
        Log::Warning("ChangeServerCloud: the service has no application id; region not changed");
        return;
    }
    if (FirstConnectionMade) {
        ConnectToListPosition(id);
        return;
    }
    PendingRegion = id;
    serverchangeRequested = true;
}

void NetworkConnectionManager::ConnectToListPosition(int id) {
    serverchangeRequested = false;
    const std::optional<SeverRegionCode> code = RegionAtListPosition(id);
    if (!code) {
        Log::Warning("ChangeServerCloud: region list position {} does not exist", id);
        return;
    }
    NetworkClient& client = NetworkClient::Current();
    if (zr_GameData* data = zr_GameData::m_Data()) client.settings().appVersion = data->GameVersion;
    const std::string region(RegionName(*code));
    // A disconnect still under way reconnects from its report (serverchangeRequested is
    // set again there); only a client at rest connects now.
    if (client.state() != ClientState::Disconnected) {
        PendingRegion = id;
        serverchangeRequested = true;
        return;
    }
    client.ConnectToRegion(region);
    ProfileKeys::LobbyRegion.Write(region);
}

void NetworkConnectionManager::ToggleAutoRegion() {
    Dropdown* list = ServersDropdown.get();
    if (Constants::IsAutoRegion()) {
        Constants::IsAutoRegion(false);
        if (list != nullptr) list->interactable = true;
        if (GameObject* tick = AutoSerVerCheckbox.get()) tick->SetActive(false);
        return;
    }
    if (list != nullptr) list->interactable = false;
    Constants::IsAutoRegion(true);
    NetworkClient& client = NetworkClient::Current();
    const std::string summary = client.bestRegionSummaryInPreferences();
    if (GameObject* tick = AutoSerVerCheckbox.get()) tick->SetActive(true);
    if (summary.empty()) {
        Log::Info("Best region from prefrences not exist");
        return;
    }
    const std::string_view first = std::string_view(summary).substr(0, summary.find(';'));
    std::string_view code = EntryCode(first);
    if (code.empty()) code = client.cloudRegion();
    const std::string parsed = WithoutWildcard(code);
    const SeverRegionCode region = RegionFromName(parsed).value_or(SeverRegionCode::asia);
    // The code that is connected to is the one kept, never the raw entry.
    ProfileKeys::LobbyRegion.Write(std::string(RegionName(region)));
    ChangeServerCloud(RegionListPosition(region));
}

void NetworkConnectionManager::SetRegionDropdown() {
    NetworkClient& client = NetworkClient::Current();
    const std::string fallback = client.isConnected() && !client.cloudRegion().empty()
                                     ? WithoutWildcard(client.cloudRegion())
                                     : std::string(RegionName(DefaultServer));
    const std::string stored = ProfileKeys::LobbyRegion.Read(fallback);
    Dropdown* list = ServersDropdown.get();
    if (list == nullptr) return;
    if (const std::optional<SeverRegionCode> code = RegionFromName(stored))
        list->SetValueWithoutNotify(RegionListPosition(*code));
    list->RefreshShownValue();
}

// --- service events ------------------------------------------------------------------------

void NetworkConnectionManager::OnConnected() {
    FirstConnectionMade = true;
    Log::Info("Connected to the room service");
}

void NetworkConnectionManager::OnConnectedToMaster() {
    NetworkClient& client = NetworkClient::Current();
    if (client.offlineMode()) {
        Log::Info("Offline");
        return;
    }
    ClearRoomList();
    const std::string region = WithoutWildcard(client.cloudRegion());
    if (region.empty()) {
        Log::Info("Offline");
    } else {
        ProfileKeys::LobbyRegion.Write(region);
        SetRegionDropdown();
    }
    if (!client.JoinLobby() || !client.isConnected()) ShowDisconnected();
}

void NetworkConnectionManager::OnJoinedLobby() {
    serverchangeRequested = true;
    StartCoroutine(ShowLoadingScreen(true, 2));
}

void NetworkConnectionManager::OnDisconnected(DisconnectCause cause) {
    requestPending_ = false;
    if (cause != DisconnectCause::DisconnectByClientLogic) {
        Log::Info("Disconnected: {}", DisconnectCauseName(cause));
        ShowDisconnected();
        return;
    }
    if (PendingRegion == -1) {
        Log::Info("Disconnected on request");
        return;
    }
    if (serverchangeRequested) {
        ChangeServerCloud(PendingRegion);
        return;
    }
    if (singlePlayerRequested_) {
        CreateRoomSinglePlayer();
        return;
    }
    // A disconnect nobody tied to a purpose (a new name, a bound button): back to the
    // region, never into a game the player did not ask for.
    ChangeServerCloud(PendingRegion);
}

}  // namespace pinehunt
