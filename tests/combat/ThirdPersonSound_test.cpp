// Remote players' body sounds: played on the other phones' copies only, with the sounds of
// the weapon the remote hunter last selected.

#include "combat/ThirdPersonSound.h"
#include "CombatMatch.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kits/player/ViewParts.h"
#include "platform/kits/player/Weapon.h"

namespace pinehunt::testing {
namespace {

// Makes a new source on phone i. Its history starts empty, so a test can check exact counts
// without subtracting earlier sounds.
AudioSource& NewSource(CombatMatch& match, size_t i) {
    return *match.On(i, [&](NetworkClient&) -> AudioSource* {
        return &GameObject::Create("source").AddComponent<AudioSource>();
    });
}

TEST(ThirdPersonSound, ARemoteShotPlaysTheLastSelectedWeaponsFireSoundOnce) {
    CombatMatch match(2);
    // The component looks for its character only after this delay. The extra half second makes
    // sure the search has run before playerCharacter is used.
    match.Advance(ThirdPersonSound::kFindCharacterDelay + 0.5);
    NetworkPlayer* copy = match.avatarOf(1, 0);
    ASSERT_NE(copy, nullptr);
    ThirdPersonSound* sounds = copy->GetComponent<ThirdPersonSound>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->playerCharacter) << "found 3 s after creation";

    // Two slots are tried so that a sound fixed to one weapon could not pass for both.
    for (int slot : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        AudioSource& source = NewSource(match, 1);
        const std::string expected = match.On(1, [&](NetworkClient&) {
            // Sets the last selected slot directly, without a real weapon change. The expected
            // clip is then read from the same slot of the same copy, so the test needs no clip
            // names of its own.
            sounds->playerCharacter->old_WeaponNumber = slot;
            sounds->PlayShootSound(source);
            return copy->weapons()->weapon(slot)->definition().fireSound.name;
        });
        // An empty name would make the count below say nothing about the weapon's sound.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(source.history().Count(AudioAction::PlayOneShot, expected), 1);
        // The total rules out a second sound played beside the expected one.
        EXPECT_EQ(source.history().total(), 1);
    }
}

// Calls the sounds on hunter 0's own avatar on phone 0, not on a remote copy. One source serves
// all six calls because the total must still be zero at the end.
TEST(ThirdPersonSound, TheLocalHuntersOwnBodySoundsAreNotDoubled) {
    CombatMatch match(2);
    match.Advance(ThirdPersonSound::kFindCharacterDelay + 0.5);
    NetworkPlayer* own = match.local(0);
    ThirdPersonSound* sounds = own->GetComponent<ThirdPersonSound>();
    ASSERT_NE(sounds, nullptr);
    AudioSource& source = NewSource(match, 0);
    match.On(0, [&](NetworkClient&) {
        sounds->PlayFootSteps(source);
        sounds->PlayJump(source);
        sounds->WeaponChange(source);
        sounds->PlayShootSound(source);
        sounds->WeaponReload(source);
        sounds->PlayDeathMail(source);
        return 0;
    });
    EXPECT_EQ(source.history().total(), 0);
}

TEST(ThirdPersonSound, EachRemoteBodySoundPlaysItsClipOnTheGivenSource) {
    CombatMatch match(2);
    match.Advance(ThirdPersonSound::kFindCharacterDelay + 0.5);
    ThirdPersonSound& sounds = *match.avatarOf(1, 0)->GetComponent<ThirdPersonSound>();
    // Pairs a method with the clip it should play. The pointer to member lets one loop call them
    // all, and the clip points into the component itself, so the test follows whatever clips it
    // holds.
    struct Case {
        const char* name;
        void (ThirdPersonSound::*play)(AudioSource&);
        const AudioClip* clip;
    };
    // The shot and reload calls are not in this table, since what they play depends on the weapon
    // slot. The female variants have rows of their own, which tie them to their own clips.
    const std::vector<Case> cases = {
        {"footsteps", &ThirdPersonSound::PlayFootSteps, &sounds.footSteps},
        {"jump", &ThirdPersonSound::PlayJump, &sounds.jump},
        {"jump female", &ThirdPersonSound::PlayJumpFemail, &sounds.jumpFemail},
        {"weapon change", &ThirdPersonSound::WeaponChange, &sounds.weaponChange},
        {"death", &ThirdPersonSound::PlayDeathMail, &sounds.death},
        {"death female", &ThirdPersonSound::PlayDeathFeMail, &sounds.deathFemail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new source for each row keeps a sound from an earlier row out of this row's count.
        AudioSource& source = NewSource(match, 1);
        match.On(1, [&](NetworkClient&) {
            (sounds.*c.play)(source);
            return 0;
        });
        EXPECT_EQ(source.history().Count(AudioAction::PlayOneShot, c.clip->name), 1);
    }
}

TEST(ThirdPersonSound, AShotWithAnUnknownWeaponSlotIsSilent) {
    CombatMatch match(2);
    match.Advance(ThirdPersonSound::kFindCharacterDelay + 0.5);
    ThirdPersonSound& sounds = *match.avatarOf(1, 0)->GetComponent<ThirdPersonSound>();
    AudioSource& source = NewSource(match, 1);
    match.On(1, [&](NetworkClient&) {
        // 999 lies past the end of the set and -1 before its start. The shot tries one bound and
        // the reload the other, and neither may play a sound or fail on the lookup.
        sounds.playerCharacter->old_WeaponNumber = 999;
        sounds.PlayShootSound(source);
        sounds.playerCharacter->old_WeaponNumber = -1;
        sounds.WeaponReload(source);
        return 0;
    });
    // One total covers both calls, because they were given the same source.
    EXPECT_EQ(source.history().total(), 0);
}

}  // namespace
}  // namespace pinehunt::testing
