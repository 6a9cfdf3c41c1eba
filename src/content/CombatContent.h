#pragma once
// The hunter's combat parts on the avatar template and the templates they create.
//
// RegisterCombatTemplates: "Marker", the aim-point marker a hunter drops (a networked
// object whose position streams to the other phones, with its label).
//
// AddHunterCombat, on the avatar template (every copy; the first-person objects are active
// only on the owner's, so only there do these run):
//   root     the walker that moves the avatar from the move stick (switched on by the
//            owner's controls; its capsule stays out of the collision world, the body's own
//            collider stands for the hunter), remote body sounds;
//   camera   the look component (turning the avatar), head bob and roll, CameraControl;
//   body     aim ray and automatic fire, the marker, the touch controls' link, stance and
//            action flags;
//   weapons  iron sights and gun sway; each character model its third-person model part.
//
// LocalMarker(): the local hunter's marker (the HUD's drop button), or nullptr.

namespace pinehunt {

class Device;
class Marker;
class NetworkPlayer;

namespace CombatTemplates {
inline constexpr const char* kMarker = "Marker";
}  // namespace CombatTemplates

void RegisterCombatTemplates(Device& device);
void AddHunterCombat(NetworkPlayer& player);
Marker* LocalMarker();

}  // namespace pinehunt
