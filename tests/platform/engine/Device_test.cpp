/*
 * Checks that several simulated devices in one process keep their state apart, and that frames
 * drive components and services in a fixed order. A DeviceScope makes one device current, and
 * calls such as Log::Info or a DeviceLocal without an argument then act on that device. Time moves
 * either through a runner, which steps its devices at their own frame times, or through Frame on a
 * single device. Random ranges, saving on quit and the maths helpers are tested at the end.
 */
#include <gtest/gtest.h>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TempDir;

DeviceLocal<int> g_counter;
// The initial value is what a device sees until it assigns its own: alpha writes to it below,
// while beta still reads "unset".
DeviceLocal<std::string> g_named{std::string("unset")};

class Counter : public Component {
  public:
    // Uses get() without a device, so it counts for whichever device is current while its
    // components update.
    void Update() override { ++g_counter.get(); }
};

TEST(Devices, TwoDevicesKeepTheirLocalsClocksLogsAndStoresApart) {
    TempDir dir;
    DeviceRunner::Options options;
    options.dataDir = dir.path();
    options.echoLevel = LogLevel::Off;
    DeviceRunner runner(options);
    Device& a = runner.AddDevice("alpha");
    Device& b = runner.AddDevice("beta");
    runner.SetFrameTime(b, 1.0f / 30.0f);  // a slower phone
    {
        // The scope ends before the runner advances. Everything inside that names no device, here
        // g_named and Log::Info, goes to alpha.
        DeviceScope s(a);
        a.world().Create("c").AddComponent<Counter>();
        g_named = std::string("alpha's");
        a.prefs().SetInt("coins", 10);
        Log::Info("hello from alpha");
    }
    {
        DeviceScope s(b);
        b.world().Create("c").AddComponent<Counter>();
        b.prefs().SetInt("coins", 20);
    }
    runner.Advance(1.0);

    // One second at the default 1/60 s gives 60 updates and at 1/30 s gives 30, while both clocks
    // reach 1.0. The clock checks allow a small error because frame times are added up as
    // floating-point numbers.
    EXPECT_EQ(g_counter.get(a), 60);
    EXPECT_EQ(g_counter.get(b), 30);
    EXPECT_EQ(g_named.get(a), "alpha's");
    EXPECT_EQ(g_named.get(b), "unset");
    EXPECT_NEAR(a.time().time, 1.0, 1e-4);
    EXPECT_NEAR(b.time().time, 1.0, 1e-4);
    EXPECT_EQ(a.time().frameCount, 60);
    EXPECT_EQ(b.time().frameCount, 30);
    EXPECT_TRUE(a.log().Contains("hello from alpha"));
    EXPECT_FALSE(b.log().Contains("hello from alpha"));
    EXPECT_EQ(a.prefs().GetInt("coins"), 10);
    EXPECT_EQ(b.prefs().GetInt("coins"), 20);
    EXPECT_NE(a.prefs().file(), b.prefs().file());
    EXPECT_EQ(a.prefs().file(), dir.path() / "alpha" / "prefs.sqlite");

    // Time scale is per device too.
    {
        DeviceScope s(a);
        // A scale of zero holds alpha's clock at 1.0 through the next half second, while beta goes
        // on to 1.5.
        Time::setTimeScale(0);
    }
    runner.Advance(0.5);
    EXPECT_NEAR(a.time().time, 1.0, 1e-4);
    EXPECT_NEAR(b.time().time, 1.5, 1e-4);
}

TEST(Devices, RunnerCallsItsHookBeforeEveryDeviceFrameWithTheDeviceNotYetCurrent) {
    DeviceRunner runner;
    runner.AddDevice();
    runner.AddDevice();
    int hooks = 0;
    runner.AddStepHook([&] {
        EXPECT_EQ(Device::currentOrNull(), nullptr);
        ++hooks;
    });
    runner.Advance(0.5);
    // Half a second at 60 frames a second is 30 frames, times two devices.
    EXPECT_EQ(hooks, 60);
}

TEST(Devices, ServicesAreMadeOncePerDeviceKnowTheirDeviceAndRunInOrder) {
    // The hooks write through out without a null check, so it has to be set before the device's
    // first frame.
    struct Recorder : DeviceService {
        std::vector<std::string>* out = nullptr;
        void OnFrameBegin() override { out->push_back(device().name() + " begin"); }
        void OnFrameEnd() override { out->push_back(device().name() + " end"); }
    };
    struct Early : DeviceService {
        std::vector<std::string>* out = nullptr;
        // Lower orders run first. Early is created after Recorder below and still reports ahead of
        // it, so the order value outweighs the order of creation.
        int order() const override { return -1; }
        void OnFrameBegin() override { out->push_back("early"); }
    };
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    std::vector<std::string> seen;
    a.Service<Recorder>().out = &seen;
    a.Service<Early>().out = &seen;
    EXPECT_EQ(&a.Service<Recorder>(), a.FindService<Recorder>());
    // FindService looks without creating, whereas Service makes the instance on first use. Device
    // b never asked for a Recorder and so has none.
    EXPECT_EQ(b.FindService<Recorder>(), nullptr);
    a.Frame(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"early", "a begin", "a end"}));
}

TEST(Devices, AServiceHearsEveryHookItOverridesEveryTimeWhateverTheOthersLeaveOut) {
    // The defaults drop out after their first call; the overrides beside them must not.
    struct Counts {
        // One counter for each hook, with a separate Counts for each service, so a call that
        // reaches the wrong service can be told apart.
        int begin = 0, fixed = 0, after = 0, end = 0;
    };
    struct OnlyAfter : DeviceService {
        Counts* counts = nullptr;
        void OnAfterUpdate() override { ++counts->after; }
    };
    struct Ends : DeviceService {
        Counts* counts = nullptr;
        int order() const override { return 1; }
        void OnFrameBegin() override { ++counts->begin; }
        void OnFixedStep() override { ++counts->fixed; }
        void OnFrameEnd() override { ++counts->end; }
    };
    struct Nothing : DeviceService {};
    // An intermediate class's override holds for a class derived from it.
    struct Derived : OnlyAfter {};
    DeviceRunner runner;
    Device& d = runner.AddDevice("d");
    Counts only, ends, derived;
    d.Service<Nothing>();
    d.Service<OnlyAfter>().counts = &only;
    d.Service<Ends>().counts = &ends;
    // Derived is a service of its own even though its base class is registered too, so each of
    // them keeps its own counter and both must reach 5.
    d.Service<Derived>().counts = &derived;
    for (int i = 0; i < 5; ++i)
        d.Frame(1.0f / 50);  // one fixed step a frame
    EXPECT_EQ(only.after, 5);
    EXPECT_EQ(derived.after, 5);
    EXPECT_EQ(ends.begin, 5);
    EXPECT_EQ(ends.fixed, 5);
    EXPECT_EQ(ends.end, 5);
    // These counters belong to hooks that the two services leave at their defaults.
    EXPECT_EQ(only.begin + only.fixed + only.end + derived.begin, 0);
    // A service made after the others had run their first frame is heard too.
    Counts late;
    struct Late : OnlyAfter {};
    // Created after five frames, it must be called from its very first one, giving 1, while the
    // older service moves from 5 to 6.
    d.Service<Late>().counts = &late;
    d.Frame(1.0f / 50);
    EXPECT_EQ(late.after, 1);
    EXPECT_EQ(only.after, 6);
}

TEST(Devices, ServiceLookupsTellTypesAndDevicesApart) {
    struct A : DeviceService {};
    struct B : DeviceService {};
    DeviceRunner runner;
    Device& one = runner.AddDevice("one");
    Device& two = runner.AddDevice("two");
    EXPECT_EQ(one.FindService<B>(), nullptr);
    A& a1 = one.Service<A>();
    EXPECT_EQ(one.FindService<B>(), nullptr);  // a lookup of another type finds nothing
    EXPECT_EQ(two.FindService<A>(), nullptr);  // nor does the other device
    // Device two makes B before A, whereas device one began with A. A lookup that carried a
    // position over from one device to the other would return the wrong service.
    B& b2 = two.Service<B>();
    A& a2 = two.Service<A>();
    EXPECT_NE(&a1, &a2);
    EXPECT_EQ(&one.Service<A>(), &a1);
    EXPECT_EQ(two.FindService<A>(), &a2);
    EXPECT_EQ(two.FindService<B>(), &b2);
    EXPECT_EQ(&a2.device(), &two);
}

TEST(Devices, SameSeedSameRandomSequenceDifferentDevicesDiffer) {
    // Draws eight numbers from 0 to 999 with a seed made from the run seed and the device index.
    // Two different seeds agreeing on all eight by chance is next to impossible, so the inequality
    // checks are dependable.
    auto draw = [](uint64_t seed, int index) {
        Random r(Random::DeviceSeed(seed, index));
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(r.Range(0, 1000));
        return out;
    };
    EXPECT_EQ(draw(7, 0), draw(7, 0));
    EXPECT_NE(draw(7, 0), draw(7, 1));
    EXPECT_NE(draw(7, 0), draw(8, 0));
}

TEST(Devices, RandomRangesHoldTheirBounds) {
    Random r(3);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 10000; ++i) {
        // Whole-number ranges leave out the upper bound, so this gives -2 to 2. The float range
        // below may reach its upper bound, hence the different assertions.
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        sawMin |= v == -2;
        sawMaxMinusOne |= v == 2;
        const float f = r.Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    // With five possible values and 10000 draws, both ends are practically certain to turn up,
    // which shows that the range is not cut short.
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
    // A reversed range also gives its first argument.
    EXPECT_EQ(r.Range(5, 2), 5);
    // The width of this range is 4294967295, too large for a signed 32-bit integer, so computing
    // it in that type would overflow.
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

TEST(Devices, QuitSavesTheStoreAndTellsComponents) {
    struct QuitListener : Component {
        // Points to a flag that the test keeps outside the device's block, so it can still be read
        // once the component is gone.
        bool* heard;
        explicit QuitListener(bool* h) : heard(h) {}
        void OnApplicationQuit() override { *heard = true; }
    };
    TempDir dir;
    bool heard = false;
    {
        DeviceConfig config;
        config.name = "p";
        config.dataDir = dir.path();
        config.echoLevel = LogLevel::Off;
        Device d(config);
        DeviceScope s(d);
        d.world().Create("l").AddComponent<QuitListener>(&heard);
        d.prefs().SetString("name", "Ana");
        d.application().Quit();
        // One frame after Quit the world must be empty. The test makes no save call of its own, so
        // the value read back later has to have been stored by quitting or by closing the device.
        d.Frame(1.0f / 60);
        EXPECT_EQ(d.world().objectCount(), 0u);
    }
    EXPECT_TRUE(heard);
    DeviceConfig config;
    config.name = "p";
    config.dataDir = dir.path();
    // Opened after the first device has been destroyed; the same name and folder lead to the same
    // store.
    Device again(config);
    EXPECT_EQ(again.prefs().GetString("name"), "Ana");
}

TEST(Math, EulerLookRotationAndAnglesFollowTheWorldAxes) {
    const Vector3 f = Math::Euler(0, 90, 0) * Math::Forward();
    EXPECT_NEAR(f.x, 1, 1e-5);  // positive yaw turns right
    const Vector3 down = Math::Euler(30, 0, 0) * Math::Forward();
    EXPECT_LT(down.y, 0) << "positive pitch looks down";
    const Quaternion q = Math::LookRotation({1, 0, 1});
    // Rotating forward gives the unit vector (0.707, 0, 0.707). Multiplying by the square root of
    // 2 restores the length of (1, 0, 1), so both parts can be compared with 1.
    const Vector3 along = q * Math::Forward() * std::sqrt(2.0f);
    EXPECT_NEAR(along.x, 1, 1e-4);
    EXPECT_NEAR(along.z, 1, 1e-4);
    EXPECT_NEAR((q * Math::Up()).y, 1, 1e-4) << "up stays up";
    // Angles go to a rotation and back. A yaw of 200 must return as 200 and not as the equivalent
    // -160.
    const Vector3 e = Math::EulerAngles(Math::Euler(10, 200, 30));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    EXPECT_NEAR(Math::Angle(Vector3(1, 0, 0), Vector3(0, 0, 1)), 90, 1e-4);
    // The short way from 350 to 10 passes through zero and is 20 degrees, not -340.
    EXPECT_NEAR(Math::DeltaAngle(350, 10), 20, 1e-4);
    EXPECT_EQ(Math::MoveTowards(Vector3(0), Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    // The target is 1 away and the step is 3, so the move stops at the target instead of
    // overshooting to 3.
    EXPECT_EQ(Math::MoveTowards(Vector3(0), Vector3(1, 0, 0), 3), Vector3(1, 0, 0));
    float v = 0;
    float x = 0;
    // v carries the velocity from call to call and must be the same variable throughout. 600 steps
    // of 1/60 s make 10 seconds, over 30 times the smoothing time of 0.3, so x has settled at 10.
    for (int i = 0; i < 600; ++i)
        x = Math::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    EXPECT_NEAR(x, 10, 1e-3);
}

}  // namespace
}  // namespace pinehunt
