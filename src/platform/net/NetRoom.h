#pragma once
// The room the client is in, as its cache holds it: name, size, flags, properties and
// players. Read at once, without waiting for the service; changed through NetworkClient.

#include <map>
#include <string>
#include <vector>

#include "platform/net/NetTypes.h"

namespace pinehunt {

class NetRoom {
  public:
    const std::string& name() const { return name_; }
    int playerCount() const { return static_cast<int>(players_.size()); }
    int maxPlayers() const { return maxPlayers_; }
    bool isOpen() const { return isOpen_; }
    bool isVisible() const { return isVisible_; }
    bool isOffline() const { return offline_; }
    bool cleanupCacheOnLeave() const { return cleanupCacheOnLeave_; }
    const PropertyTable& customProperties() const { return props_; }
    const ValueArray& propertiesListedInLobby() const { return lobbyKeys_; }
    int masterClientId() const { return masterActor_; }

    // Players by actor number (ascending).
    const std::map<int, NetPlayer>& players() const { return players_; }
    const NetPlayer* GetPlayer(int actorNumber) const;

  private:
    friend class NetworkClient;
    std::string name_;
    int maxPlayers_ = 0;
    bool isOpen_ = true;
    bool isVisible_ = true;
    bool offline_ = false;
    bool cleanupCacheOnLeave_ = true;
    PropertyTable props_;
    ValueArray lobbyKeys_;
    int masterActor_ = 0;
    std::map<int, NetPlayer> players_;
};

}  // namespace pinehunt
