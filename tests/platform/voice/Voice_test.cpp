/*
 * Checks voice transmission between two networked devices that share a room and one talker object.
 * The recorder on device 0 owns the transmit switch, its state travels to the copy on device 1,
 * and the speaker there starts or stops playing. Network effects need simulated time to arrive, so
 * the tests advance the world before looking at the other side.
 */
#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "platform/voice/VoiceRecorder.h"
#include "platform/voice/VoiceSpeaker.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

class Voice : public ::testing::Test {
  protected:
    void SetUp() override {
        for (size_t i = 0; i < 2; ++i) {
            // Both devices register the template, because each builds its own copy of the object
            // by name.
            w.device(i).templates().Register("Talker", [](World& world) -> GameObject& {
                GameObject& o = world.Create("Talker");
                o.AddComponent<NetworkView>();
                o.AddComponent<VoiceRecorder>();
                o.AddComponent<VoiceSpeaker>();
                return o;
            });
        }
        w.CreateRoom(0, "r1");
        w.JoinRoom(1, "r1");
        GameObject* talker = w.On(0, [](NetworkClient& c) {
            return c.Instantiate("Talker", Vector3(0), Math::Identity());
        });
        id = talker->GetComponent<NetworkView>()->viewId();
        // The copy on client 1 must exist before the helpers look it up, as they dereference the
        // found view directly.
        w.Advance(0.5);
    }
    VoiceRecorder& RecorderOn(size_t i) {
        return *w.client(i).FindView(id)->GetComponent<VoiceRecorder>();
    }
    VoiceSpeaker& SpeakerOn(size_t i) {
        return *w.client(i).FindView(id)->GetComponent<VoiceSpeaker>();
    }
    NetTestWorld w{2};
    int32_t id = 0;
};

TEST_F(Voice, TheTransmitSwitchDecidesWhetherOthersHearTheSpeaker) {
    EXPECT_FALSE(RecorderOn(0).transmitEnabled()) << "transmission starts off";
    EXPECT_FALSE(SpeakerOn(1).isPlaying());

    RecorderOn(0).SetTransmitEnabled(true);
    EXPECT_TRUE(RecorderOn(0).isTransmitting());
    w.Advance(0.5);
    // The transmitting state is mirrored on the remote copy of the recorder, though it was set on
    // device 0.
    EXPECT_TRUE(RecorderOn(1).isTransmitting());
    EXPECT_TRUE(SpeakerOn(1).isPlaying());
    EXPECT_FALSE(SpeakerOn(0).isPlaying()) << "one's own voice is not played back";

    RecorderOn(0).SetTransmitEnabled(false);
    w.Advance(0.5);
    EXPECT_FALSE(SpeakerOn(1).isPlaying());
}

TEST_F(Voice, TheSpeakerSwitchMutesPlayback) {
    RecorderOn(0).SetTransmitEnabled(true);
    w.Advance(0.5);
    ASSERT_TRUE(SpeakerOn(1).isPlaying());
    // The callback runs as device 1; On hands back its result, so a dummy 0 is returned.
    w.On(1, [&](NetworkClient&) {
        SpeakerOn(1).setEnabled(false);
        return 0;
    });
    // No time is advanced here: muting and unmuting are local and act at once, while the
    // transmission goes on.
    EXPECT_FALSE(SpeakerOn(1).isPlaying());
    w.On(1, [&](NetworkClient&) {
        SpeakerOn(1).setEnabled(true);
        return 0;
    });
    EXPECT_TRUE(SpeakerOn(1).isPlaying());
    // A recorder whose microphone is off sends nothing even with transmission on.
    RecorderOn(0).isRecording = false;
    w.Advance(0.5);
    EXPECT_FALSE(SpeakerOn(1).isPlaying());
}

}  // namespace
}  // namespace pinehunt
