#pragma once
// The typewriter text of a tutorial panel: each time its object is shown, the engine's
// time scale goes back to 1, the text becomes a single space and then the characters of
// `story` appear one by one, `textTimer` seconds apart, followed by one more second.
//
// One typing at a time: showing the text again (or calling Type) stops the typing that
// was under way and starts over.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace pinehunt {

class Text;

class TypingStart : public Component {
  public:
    static constexpr float kEndPause = 1;

    Ref<Text> txt;  // its own text widget (found on the object when not set)
    std::string story;
    float textTimer = 0.03f;  // seconds per character

    void Awake() override;
    void OnEnable() override;
    // Starts the typing from the beginning.
    void Type();
    // The typing routine runs.
    bool typing() const { return typing_; }

  private:
    Routine Typing();

    RoutineHandle routine_;
    bool typing_ = false;
};

}  // namespace pinehunt
