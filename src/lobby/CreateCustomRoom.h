#pragma once
// The room panel: a room name and a room size chosen from a drop-down list whose option
// texts are sizes. createRoom asks the connection manager (roomOperationsPort) for a
// visible, open room of that name and size.
//
// Refused, with ErrorMessage shown and its text saying why, and no room asked for: a name
// blank after trimming (kBlankName), a name holding markup characters (kBadName), a size
// that is not a whole number from 1 to 255 (kBadSize), and no connection (kNotConnected).
// The name is made safe (one line, no control characters, at most 32 characters) and
// trimmed. OnEnable hides ErrorMessage. Main loop only.

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Dropdown;
class InputField;
class Text;

class CreateCustomRoom : public Component {
  public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 255;
    static constexpr const char* kBlankName = "Enter a room name";
    static constexpr const char* kBadName = "A room name cannot hold < or >";
    static constexpr const char* kBadSize = "Choose a room size from 1 to 255";
    static constexpr const char* kNotConnected = "Not connected";

    Ref<Dropdown> maxPlayer;
    Ref<Dropdown> region;  // not used
    Ref<InputField> roomName;
    Ref<Text> ErrorMessage;

    void OnEnable() override;
    // True when the room was asked for.
    bool createRoom();

    // The size the selected option reads, or none when it is not a size from 1 to 255.
    std::optional<int> SelectedSize() const;

  private:
    bool Refuse(const char* why);
};

}  // namespace pinehunt
