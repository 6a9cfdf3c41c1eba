#pragma once
// Body sounds of remote players, raised by the animation events of the third-person model
// with the sound source to use. Every step plays its clip once (PlayOneShot) and only on a
// copy of another phone's avatar: the local player hears its own body from the first-person
// kit, so playing here too would double it.
//
// 3 seconds after creation `playerCharacter` becomes the third-person model of the avatar's
// selected character. Reload and shot sounds are those of the weapon in slot
// `playerCharacter.old_WeaponNumber` of `weapons` (the weapon the remote hunter last
// selected); without a model or such a weapon they stay silent.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class AudioSource;
class NetworkPlayer;
class ThirdPersonModel;
class Weapon;
class WeaponSet;

class ThirdPersonSound : public Component {
  public:
    static constexpr float kFindCharacterDelay = 3;

    AudioClip death, deathFemail, weaponChange, jump, jumpFemail, footSteps;
    Ref<ThirdPersonModel> playerCharacter;
    Ref<WeaponSet> weapons;
    Ref<NetworkPlayer> np;

    void Start() override;
    void FindCharacter();

    void PlayFootSteps(AudioSource& FootStep);
    void PlayJump(AudioSource& jumpSource);
    void PlayJumpFemail(AudioSource& jumpSource);
    void WeaponChange(AudioSource& weaponChangeSource);
    void WeaponReload(AudioSource& weaponReload);
    void PlayShootSound(AudioSource& weaponAudioSource);
    void PlayDeathMail(AudioSource& deathAS);
    void PlayDeathFeMail(AudioSource& deathAS);

  private:
    bool IsRemote() const;
    void PlayOnce(AudioSource& source, const AudioClip& clip) const;
    Weapon* LastSelectedWeapon() const;
};

}  // namespace pinehunt
