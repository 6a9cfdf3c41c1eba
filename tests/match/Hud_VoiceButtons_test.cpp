// The HUD's microphone and speaker buttons: each press switches this phone's voice
// transmission or the playback of the others' voices the other way.

#include <gtest/gtest.h>

#include "lobby/VoiceManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/voice/VoiceRecorder.h"
#include "platform/voice/VoiceSpeaker.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// The fixture starts a match on one phone and gives the tests its voice manager and a way to press
// HUD buttons. Both helpers run their work through world.On for phone 0.
class HudVoiceButtons : public ::testing::Test {
  protected:
    void SetUp() override { world.StartMatch(); }

    VoiceManager& Voice() {
        std::vector<VoiceManager*> all = world.On(0, [&](NetworkClient&) {
            return world.device(0).world().FindObjectsOfType<VoiceManager>(true);
        });
        // A count other than one fails the test but does not stop it; at(0) then throws on an
        // empty list instead of reading past its end.
        EXPECT_EQ(all.size(), 1u);
        return *all.at(0);
    }
    // False covers an empty reference, an object without a Button and a click that was not taken,
    // so callers assert the result.
    bool Press(const Ref<GameObject>& object) {
        return world.On(0, [&](NetworkClient&) {
            Button* button = object ? object->GetComponent<Button>() : nullptr;
            return button != nullptr && button->Click();
        });
    }

    MatchWorld world{MatchWorldOptions::With(1)};
};

TEST_F(HudVoiceButtons, TheMicButtonSwitchesTransmissionBothWays) {
    VoiceManager& voice = Voice();
    UIManager& hud = *world.hud(0);
    // A press flips the current state, so the expectations below hold only from a known start.
    ASSERT_FALSE(voice.transmitting()) << "transmission starts off";
    ASSERT_TRUE(Press(hud.micBtn));
    EXPECT_TRUE(voice.transmitting());
    EXPECT_TRUE(voice.voiceRecorder->transmitEnabled());
    EXPECT_TRUE(voice.playing()) << "the speaker is left as it was";
    ASSERT_TRUE(Press(hud.micBtn));
    EXPECT_FALSE(voice.transmitting());
}

TEST_F(HudVoiceButtons, TheSpeakerButtonSwitchesPlaybackBothWays) {
    VoiceManager& voice = Voice();
    UIManager& hud = *world.hud(0);
    ASSERT_TRUE(voice.playing()) << "playback starts on";
    ASSERT_TRUE(Press(hud.speakerBtn));
    EXPECT_FALSE(voice.playing());
    // The flag and the speaker component are both checked, since playback must really stop.
    EXPECT_FALSE(voice.speaker->enabled());
    EXPECT_FALSE(voice.transmitting()) << "the microphone is left as it was";
    ASSERT_TRUE(Press(hud.speakerBtn));
    EXPECT_TRUE(voice.playing());
}

TEST_F(HudVoiceButtons, AStoredChoiceToTransmitIsWhereTheMicButtonStarts) {
    VoiceManager& voice = Voice();
    world.On(0, [&](NetworkClient&) {
        // Despite the method's name, true turns transmission on here, which is why a single press
        // ends with it off.
        voice.OnMuteChange(true);  // as the stored setting does at start
    });
    ASSERT_TRUE(Press(world.hud(0)->micBtn));
    EXPECT_FALSE(voice.transmitting()) << "one press turns it off";
}

}  // namespace
}  // namespace pinehunt::testing
