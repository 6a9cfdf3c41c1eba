/*
 * Checks the coroutines and delayed calls that a Component can start, by stepping a TestDevice by
 * frames or by a span of seconds and looking at what the bodies changed. Each test creates a fresh
 * device and puts a Host on an object. A started body runs at once up to its first wait, then goes
 * on as the device advances. The routine tests cover what wakes a wait, how nested routines are
 * ordered and which events end a routine; the Invoke tests cover delay, repetition and cancelling
 * by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

class Host : public Component {};

// Frames until the predicate holds; the frame number it held in (1-based), or -1.
int FramesUntil(TestDevice& t, const std::function<bool()>& pred, int limit = 1000) {
    // Steps a frame before asking, so a condition that already holds gives 1, not 0.
    for (int i = 1; i <= limit; ++i) {
        t.Frame();
        if (pred()) return i;
    }
    return -1;
}

TEST(Routines, WaitForSecondsFollowsScaledTimeAndRealtimeDoesNot) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    bool scaledDone = false, realDone = false;
    // The lambda takes its variable as a parameter, not a capture: parameters are stored in the
    // coroutine's own state, while captures would die with the temporary lambda at the end of this
    // statement, before the body resumes.
    h.StartCoroutine([](bool& done) -> Routine {
        co_await WaitForSeconds{1.0f};
        done = true;
    }(scaledDone));
    h.StartCoroutine([](bool& done) -> Routine {
        co_await WaitForSecondsRealtime{1.0f};
        done = true;
    }(realDone));
    // At half speed the first 1.05 real seconds give 0.525 scaled seconds, short of 1; the second
    // advance brings the totals to 2.05 real and 1.025 scaled.
    t->time().timeScale = 0.5f;
    t.Advance(1.05);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone) << "half speed: only 0.5 s of scaled time passed";
    t.Advance(1.0);
    EXPECT_TRUE(scaledDone);
}

TEST(Routines, ZeroSecondWaitAndNextFrameResumeInALaterFrame) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    std::vector<int> frames;
    h.StartCoroutine([](std::vector<int>& out) -> Routine {
        out.push_back(Time::frameCount());
        co_await NextFrame{};
        out.push_back(Time::frameCount());
        co_await WaitForSeconds{0};
        out.push_back(Time::frameCount());
        co_await EndOfFrame{};
        out.push_back(Time::frameCount());
    }(frames));
    t.Frames(4);
    // Frame 0 is the start itself, NextFrame resumes in frame 1, a zero-second wait still gives up
    // the rest of that frame, and EndOfFrame resumes within frame 2.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 2}));
}

TEST(Routines, WaitUntilAndWaitWhileCheckOncePerFrame) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    int counter = 0, checks = 0;
    bool untilDone = false, whileDone = false;
    h.StartCoroutine([](int& c, int& checks, bool& done) -> Routine {
        co_await WaitUntil{[&] {
            ++checks;
            return c >= 3;
        }};
        done = true;
    }(counter, checks, untilDone));
    h.StartCoroutine([](int& c, bool& done) -> Routine {
        co_await WaitWhile{[&] { return c < 5; }};
        done = true;
    }(counter, whileDone));
    // The counter goes 1, 2, 3, 4 ahead of the four frames: WaitUntil holds at 3, while WaitWhile
    // still sees 4 < 5 and needs the extra step to 5.
    for (int i = 0; i < 4; ++i) {
        ++counter;
        t.Frame();
    }
    EXPECT_TRUE(untilDone);
    EXPECT_FALSE(whileDone);
    EXPECT_EQ(checks, 1 + 3) << "once when first awaited, then once a frame until it held";
    ++counter;
    t.Frame();
    EXPECT_TRUE(whileDone);
}

TEST(Routines, NestedRoutineFinishesBeforeItsParentGoesOn) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    std::vector<std::string> log;
    struct Steps {
        static Routine Child(std::vector<std::string>& log) {
            log.push_back("child begins");
            co_await WaitForSeconds{0.5f};
            log.push_back("child ends");
        }
        static Routine Parent(Host& h, std::vector<std::string>& log) {
            log.push_back("parent begins");
            // The child is awaited directly here and through a started routine's handle below;
            // both must hold the parent until the child has logged its end.
            co_await Child(log);
            log.push_back("parent after awaiting a routine");
            RoutineHandle started = h.StartCoroutine(Child(log));
            co_await started;
            log.push_back("parent after awaiting a handle");
        }
    };
    const RoutineHandle parent = h.StartCoroutine(Steps::Parent(h, log));
    EXPECT_TRUE(t->scheduler().IsRunning(parent));
    // Two child waits of 0.5 s come to 1.0 s, which leaves 0.2 s for rounding to whole frames.
    t.Advance(1.2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                             "parent after awaiting a routine", "child begins",
                                             "child ends", "parent after awaiting a handle"}));
    EXPECT_FALSE(t->scheduler().IsRunning(parent));
    EXPECT_EQ(t->scheduler().runningCount(), 0);
}

// Each way of ending a routine: it must never resume afterwards.
struct StopCase {
    const char* name;
    std::function<void(TestDevice&, Host&, RoutineHandle)> stop;
};

class RoutineStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(RoutineStops, StoppedRoutineNeverResumes) {
    TestDevice t;
    GameObject& o = t.world().Create("h");
    Host& h = o.AddComponent<Host>();
    int resumed = 0;
    const RoutineHandle handle = h.StartCoroutine([](int& n) -> Routine {
        for (;;) {
            co_await WaitForSeconds{0.1f};
            ++n;
        }
    }(resumed));
    t.Advance(0.25);
    const int before = resumed;
    // Shows that the routine did resume before the stop; otherwise an unchanged count would prove
    // nothing.
    ASSERT_GE(before, 1);
    GetParam().stop(t, h, handle);
    t.Advance(1.0);
    EXPECT_EQ(resumed, before);
    // Asked of the scheduler by handle, not of the host, because two of the cases have destroyed
    // the host by now.
    EXPECT_FALSE(t->scheduler().IsRunning(handle));
    EXPECT_EQ(t->scheduler().runningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AllWays, RoutineStops,
    ::testing::Values(
        StopCase{"ByHandle", [](TestDevice&, Host& h, RoutineHandle r) { h.StopCoroutine(r); }},
        StopCase{"StopAll", [](TestDevice&, Host& h, RoutineHandle) { h.StopAllCoroutines(); }},
        StopCase{"Deactivation",
                 [](TestDevice& t, Host& h, RoutineHandle) {
                     h.gameObject().SetActive(false);
                     // A frame passes while the object is inactive, so the case covers
                     // reactivation in a later frame, not a toggle within one.
                     t.Frame();
                     h.gameObject().SetActive(true);  // reactivating does not revive it
                 }},
        StopCase{"ComponentDestroyed",
                 [](TestDevice& t, Host& h, RoutineHandle) { t.world().Destroy(h); }},
        StopCase{"ObjectDestroyed",
                 [](TestDevice& t, Host& h, RoutineHandle) { t.world().Destroy(h.gameObject()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, RoutineThatStopsItselfEndsAtItsNextWait) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    int steps = 0;
    h.StartCoroutine([](Host& h, int& steps) -> Routine {
        ++steps;
        h.StopAllCoroutines();
        ++steps;  // the body runs on to its next wait
        // The stop takes hold here: steps stays at 2 through the three frames that follow.
        co_await NextFrame{};
        ++steps;
    }(h, steps));
    t.Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t->scheduler().runningCount(), 0);
}

TEST(Routines, DisablingTheComponentDoesNotStopItsRoutines) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    bool done = false;
    h.StartCoroutine([](bool& d) -> Routine {
        co_await WaitForSeconds{0.1f};
        d = true;
    }(done));
    h.setEnabled(false);
    t.Advance(0.2);
    EXPECT_TRUE(done);
}

TEST(Routines, StartingOnAnInactiveObjectIsRefused) {
    TestDevice t;
    GameObject& o = t.world().Create("h");
    Host& h = o.AddComponent<Host>();
    o.SetActive(false);
    bool ran = false;
    const RoutineHandle r = h.StartCoroutine([](bool& ran) -> Routine {
        ran = true;
        co_return;
    }(ran));
    // A refusal shows as an invalid handle, a body that has not run even its first line, and an
    // error in the log.
    EXPECT_FALSE(r.valid());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(t->log().Contains("could not start", LogLevel::Error));
}

TEST(Routines, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    bool otherDone = false;
    h.StartCoroutine([]() -> Routine {
        co_await NextFrame{};
        // Thrown on a resume in a later frame, so it surfaces while the device advances and not in
        // StartCoroutine; it must be caught there for the other routine to reach its 0.1 s.
        throw std::runtime_error("bad step");
    }());
    h.StartCoroutine([](bool& d) -> Routine {
        co_await WaitForSeconds{0.1f};
        d = true;
    }(otherDone));
    t.Advance(0.2);
    EXPECT_TRUE(otherDone);
    EXPECT_TRUE(t->log().Contains("bad step", LogLevel::Error));
    EXPECT_EQ(t->scheduler().runningCount(), 0);
}

TEST(Invoke, RunsOnceAfterDelayAndRepeatsUntilCancelled) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    int once = 0, repeats = 0;
    h.Invoke("Once", 0.5f, [&] { ++once; });
    h.InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++repeats; });
    EXPECT_TRUE(h.IsInvoking("Once"));
    t.Advance(0.45);
    EXPECT_EQ(once, 0);
    t.Advance(0.1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(h.IsInvoking("Once"));
    // By 0.55 s ticks are due at 0.1, 0.2, 0.3, 0.4 and 0.5; the range of 4 to 6 allows for frames
    // that don't fall on these marks.
    EXPECT_GE(repeats, 4);
    EXPECT_LE(repeats, 6);
    h.CancelInvoke("Tick");
    const int at = repeats;
    t.Advance(1.0);
    EXPECT_EQ(repeats, at);
}

TEST(Invoke, CancelByNameLeavesOtherNamesAndDestroyCancelsAll) {
    TestDevice t;
    GameObject& o = t.world().Create("h");
    Host& h = o.AddComponent<Host>();
    std::vector<std::string> ran;
    h.Invoke("A", 0.2f, [&] { ran.push_back("A1"); });
    h.Invoke("A", 0.3f, [&] { ran.push_back("A2"); });
    h.Invoke("B", 0.2f, [&] { ran.push_back("B"); });
    // Two calls are pending under this name, and one cancel has to remove both.
    h.CancelInvoke("A");
    EXPECT_FALSE(h.IsInvoking("A"));
    EXPECT_TRUE(h.IsInvoking("B"));
    t.Advance(0.5);
    EXPECT_EQ(ran, std::vector<std::string>{"B"});

    h.Invoke("C", 0.2f, [&] { ran.push_back("C"); });
    t.world().Destroy(o);
    t.Advance(0.5);
    EXPECT_EQ(ran, std::vector<std::string>{"B"});
}

TEST(Invoke, CallbackMayInvokeItsOwnNameAgain) {
    TestDevice t;
    Host& h = t.world().Create("h").AddComponent<Host>();
    int count = 0;
    // Captures itself by reference, so this variable has to outlive the pending calls. The
    // callback queues its own name while it is running: counts 1 and 2 queue another call, count 3
    // does not.
    std::function<void()> again = [&] {
        if (++count < 3) h.Invoke("Again", 0.1f, again);
    };
    h.Invoke("Again", 0.1f, again);
    EXPECT_GT(FramesUntil(t, [&] { return count == 3; }), 0);
}

}  // namespace
}  // namespace pinehunt
