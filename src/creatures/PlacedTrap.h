#pragma once
// A placed trap ("TrapToSpawn", a room object the master creates when a hunter places it):
// a trigger volume, a sound source and a closing sound, on every client.
//
// When a collider tagged "Flesh" enters it and that creature's controller is of kind
// Bigfoot: on the master client the controller's AskServerToSendInjury runs; on every
// client the trap plays its closing sound once and removes its object locally. Any other
// creature (and anything else) passes the trap, which stays.

#include "platform/engine/Component.h"
#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class PlacedTrap : public Component {
  public:
    AudioClip closingSound;

    void OnTriggerEnter(Collider& other) override;

    bool closed() const { return closed_; }

  private:
    bool closed_ = false;
};

}  // namespace pinehunt
