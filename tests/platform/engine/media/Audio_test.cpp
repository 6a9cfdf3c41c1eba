/*
 * Checks when a sound counts as playing and what is written down about it. A source is configured
 * and played, Advance moves the device's clock past or just short of the expected end, and
 * isPlaying or the history is read. A source keeps its own history, while sounds played at a point
 * are found in the device's AudioLog service, since their temporary source is gone once the clip
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/media/Media.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

TEST(AudioSource, ClipEndsAfterItsLengthOnUnscaledTime) {
    TestDevice device;
    auto& source = GameObject::Create("Voice").AddComponent<AudioSource>();
    source.clip = {"taunt", 1.0f};
    source.pitch = 2;       // a 1 s clip at double pitch lasts 0.5 s
    Time::setTimeScale(0);  // the game paused for an ad: sounds go on
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    device.Advance(0.4);
    EXPECT_TRUE(source.isPlaying());
    // 0.4 + 0.2 = 0.6 s, past the 0.5 s the clip lasts at this pitch.
    device.Advance(0.2);
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    // Six times the clip's 0.5 s, so only looping can keep it playing.
    device.Advance(3);
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioSource, PauseKeepsTheRestOfTheClip) {
    TestDevice device;
    auto& source = GameObject::Create("Lure").AddComponent<AudioSource>();
    source.clip = {"lure", 1.0f};
    source.Play();
    device.Advance(0.5);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // Far longer than the clip: time spent paused must not use up the remaining 0.5 s.
    device.Advance(5);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    device.Advance(0.4);
    EXPECT_TRUE(source.isPlaying());
    // 0.5 s before the pause and 0.4 + 0.2 s after it make 1.1 s, past the 1 s clip.
    device.Advance(0.2);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, HistoryRecordsWhatPlayedWhenAndHow) {
    TestDevice device;
    GameObject& bot = GameObject::Create("Bot");
    bot.transform().setPosition({1, 2, 3});
    auto& source = bot.AddComponent<AudioSource>();
    source.setVolume(1.5f);  // clamped to 1
    source.setVolume(0.7f);
    source.setSpatialBlend(1);
    source.pitch = 0.95f;
    device.Advance(1);

    source.PlayOneShot({"alert", 1}, 0.5f);
    source.PlayOneShot({}, 1);  // refused: no clip
    source.clip = {"footstep", 0.3f};
    source.Play();
    // No time passes after Play, so the 0.3 s clip is still playing and this Stop is recorded.
    source.Stop();
    source.Stop();  // nothing playing: not recorded again

    const auto& records = source.history().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].action, AudioAction::PlayOneShot);
    EXPECT_EQ(records[0].clip, "alert");
    // The source's volume times the one-shot's own scale: 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(records[0].volume, 0.35f);
    EXPECT_FLOAT_EQ(records[0].pitch, 0.95f);
    EXPECT_EQ(records[0].spatialBlend, 1);
    EXPECT_EQ(records[0].position, Vector3(1, 2, 3));
    EXPECT_NEAR(records[0].time, 1.0, 1e-3);
    EXPECT_EQ(records[1].action, AudioAction::Play);
    EXPECT_EQ(records[2].action, AudioAction::Stop);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(device->log().Contains("without a clip", LogLevel::Warning));
}

TEST(AudioSource, HistoryKeepsTheNewestWithinItsLimit) {
    TestDevice device;
    auto& source = GameObject::Create("Coins").AddComponent<AudioSource>();
    source.history().setLimit(3);
    for (int i = 0; i < 5; ++i)
        source.PlayOneShot({"coin" + std::to_string(i), 1});
    ASSERT_EQ(source.history().records().size(), 3u);
    // With five sounds and room for three, coin0 and coin1 are dropped from the front; total still
    // counts them.
    EXPECT_EQ(source.history().records().front().clip, "coin2");
    EXPECT_EQ(source.history().total(), 5);
}

TEST(AudioSource, ClipAtPointIsLoggedAndItsSourceRemoved) {
    TestDevice device;
    AudioSource::PlayClipAtPoint({"trapClose", 0.5f}, {4, 0, 4}, 0.8f);
    GameObject* holder = device.world().Find("One shot audio");
    ASSERT_NE(holder, nullptr);
    const auto& log = device->Service<AudioLog>().history;
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].clip, "trapClose");
    EXPECT_EQ(log.records()[0].spatialBlend, 1);
    EXPECT_FLOAT_EQ(log.records()[0].volume, 0.8f);
    // Longer than the 0.5 s clip, after which the holder object is removed from the world.
    device.Advance(0.6);
    EXPECT_EQ(device.world().Find("One shot audio"), nullptr);
}

}  // namespace
}  // namespace pinehunt
