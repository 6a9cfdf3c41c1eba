#pragma once
// Everything a device needs registered before its first scene loads: the match's object
// templates and the scenes built so far ("GamePlay"). The simulator and tests call it once
// per device.

namespace pinehunt {

class Device;

void RegisterGameContent(Device& device);

}  // namespace pinehunt
