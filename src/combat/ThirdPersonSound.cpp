/*
 * Plays a remote hunter's body and weapon sounds on sources supplied by the caller. The Play
 * methods all end in PlayOnce, which holds the single test for a remote avatar. Body sounds use
 * this component's own clips, while reload and shot clips come from the weapon definition that
 * LastSelectedWeapon finds. That lookup needs the model found by FindCharacter, so weapon sounds
 * begin only after the delayed search, unless playerCharacter was set beforehand.
 */
#include "combat/ThirdPersonSound.h"

#include "match/NetworkPlayer.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/player/ViewParts.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

void ThirdPersonSound::Start() {
    Invoke("FindCharacter", kFindCharacterDelay, [this] { FindCharacter(); });
}

void ThirdPersonSound::FindCharacter() {
    NetworkPlayer* player = np.get();
    // Runs once from Start; a model selected later is not picked up unless this is called again. A
    // failed search clears playerCharacter.
    GameObject* model = player != nullptr ? player->SelectedModel() : nullptr;
    playerCharacter =
        model != nullptr ? model->GetComponentInChildren<ThirdPersonModel>(true) : nullptr;
}

bool ThirdPersonSound::IsRemote() const {
    const NetworkPlayer* player = np.get();
    // Without a network player the avatar does not count as remote, so nothing plays.
    return player != nullptr && !player->IsMine();
}

void ThirdPersonSound::PlayOnce(AudioSource& source, const AudioClip& clip) const {
    if (!IsRemote()) return;
    source.PlayOneShot(clip);
}

Weapon* ThirdPersonSound::LastSelectedWeapon() const {
    const ThirdPersonModel* model = playerCharacter.get();
    const WeaponSet* set = weapons.get();
    if (model == nullptr || set == nullptr) return nullptr;
    const int slot = model->old_WeaponNumber;
    // The slot number comes from the model, not from this weapon set, so it is checked against the
    // set's range before it indexes weaponOrder. An empty slot still gives null, which the callers
    // test.
    if (slot < 0 || slot >= set->slotCount()) return nullptr;
    return set->weaponOrder[static_cast<size_t>(slot)].get();
}

void ThirdPersonSound::PlayFootSteps(AudioSource& FootStep) {
    PlayOnce(FootStep, footSteps);
}
void ThirdPersonSound::PlayJump(AudioSource& jumpSource) {
    PlayOnce(jumpSource, jump);
}
void ThirdPersonSound::PlayJumpFemail(AudioSource& jumpSource) {
    PlayOnce(jumpSource, jumpFemail);
}
void ThirdPersonSound::WeaponChange(AudioSource& weaponChangeSource) {
    PlayOnce(weaponChangeSource, weaponChange);
}
void ThirdPersonSound::WeaponReload(AudioSource& weaponReload) {
    if (const Weapon* weapon = LastSelectedWeapon())
        PlayOnce(weaponReload, weapon->definition().reloadSound);
}
void ThirdPersonSound::PlayShootSound(AudioSource& weaponAudioSource) {
    if (const Weapon* weapon = LastSelectedWeapon())
        PlayOnce(weaponAudioSource, weapon->definition().fireSound);
}
void ThirdPersonSound::PlayDeathMail(AudioSource& deathAS) {
    PlayOnce(deathAS, death);
}
void ThirdPersonSound::PlayDeathFeMail(AudioSource& deathAS) {
    PlayOnce(deathAS, deathFemail);
}

}  // namespace pinehunt
