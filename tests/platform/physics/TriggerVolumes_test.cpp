// A moving collider that is not a trigger meets only static triggers, and the trigger step
// looks those up in a copy of their tree. The copy must forget itself whenever the scenery
// changes: a volume moved, added, taken out or put back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/engine/Random.h"
#include "platform/physics/ShapeContact.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
// Many volumes (a deep tree) and solid walkers; now and then a volume moves, leaves the
// world, comes back, or a new one is made. Every step is checked against every pair tested
// directly.
TEST(TriggerVolumesCopy, EveryStepHasExactlyThePairsThatTouch) {
    std::set<NamePair> heard;
    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    Random rng{41};
    auto anywhere = [&] {
        return Vector3(rng.Range(-30.0f, 30.0f), rng.Range(-2.0f, 2.0f), rng.Range(-30.0f, 30.0f));
    };
    std::vector<GameObject*> volumes;
    auto addVolume = [&] {
        GameObject& v = Box(world, "volume" + std::to_string(volumes.size()), anywhere(),
                            Vector3(rng.Range(1.0f, 6.0f)), Layers::Volumes);
        v.GetComponent<Collider>()->setTrigger(true);
        v.GetComponent<Collider>()->setStatic(true);
        v.AddComponent<PairLog>().heard = &heard;
        volumes.push_back(&v);
    };
    for (int i = 0; i < 80; ++i)
        addVolume();
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 40; ++i) {
        walkers.push_back(
            &Sphere(world, "walker" + std::to_string(i), anywhere(), rng.Range(0.3f, 1.5f)));
        walkers.back()->AddComponent<PairLog>().heard = &heard;
    }
    auto expected = [&] {
        std::set<NamePair> out;
        for (GameObject* v : volumes) {
            const auto& box = *v->GetComponent<BoxCollider>();
            if (!box.enabled()) continue;
            const OrientedBox shape{v->transform().position(), Math::Identity(), box.size() * 0.5f};
            for (GameObject* w : walkers) {
                const Vector3 p = w->transform().position();
                const float r = w->GetComponent<SphereCollider>()->radius();
                if (!Touch(RoundedSegment{p, p, r}, shape)) continue;
                out.insert({v->name(), w->name()});
                out.insert({w->name(), v->name()});
            }
        }
        return out;
    };

    size_t pairs = 0;
    size_t changes = 0;
    for (int step = 0; step < 200; ++step) {
        for (GameObject* w : walkers) {
            if (rng.Range(0.0f, 1.0f) < 0.5f) continue;  // some rest
            Transform& t = w->transform();
            t.setPosition(t.position() +
                          Vector3(rng.Range(-1.5f, 1.5f), 0, rng.Range(-1.5f, 1.5f)));
        }
        if (rng.Range(0.0f, 1.0f) < 0.2f) {
            ++changes;
            const float roll = rng.Range(0.0f, 1.0f);
            GameObject& v =
                *volumes[static_cast<size_t>(rng.Range(0, static_cast<int>(volumes.size())))];
            Collider& c = *v.GetComponent<Collider>();
            if (roll < 0.4f) {
                v.transform().setPosition(anywhere());
                c.SyncTransform();
            } else if (roll < 0.8f) {
                c.setEnabled(!c.enabled());
            } else {
                addVolume();
            }
        }
        physics.OnFixedStep();
        const std::set<NamePair> want = expected();
        ASSERT_EQ(heard, want) << "step " << step;
        pairs += want.size() / 2;
    }
    // A crowded scene that changed often.
    EXPECT_GT(pairs, 1000u);
    EXPECT_GT(changes, 30u);
}

// A walker that keeps moving meets a volume changed at any moment around a step: the
// step just after the copy was made, and while the walker stands still.
TEST(TriggerVolumesCopy, AChangedVolumeIsSeenAtTheNextStep) {
    enum class Change { Move, Add, Disable, Enable };
    struct Case {
        const char* name;
        Change change;
        bool walkerMoves;  // the walker keeps walking (otherwise it stands still)
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"moved onto it", Change::Move, true, {"enter spot"}},
        {"moved onto it at rest", Change::Move, false, {"enter spot"}},
        {"made on it", Change::Add, true, {"enter late"}},
        {"made on it at rest", Change::Add, false, {"enter late"}},
        {"taken out", Change::Disable, true, {"enter region", "exit region"}},
        {"put back", Change::Enable, true, {"enter region", "exit region", "enter region"}},
        {"put back at rest",
         Change::Enable,
         false,
         {"enter region", "exit region", "enter region"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        World& world = device.world();
        PhysicsWorld& physics = device->Service<PhysicsWorld>();
        auto volume = [&](const std::string& name, Vector3 at, Vector3 size) -> GameObject& {
            GameObject& v = Box(world, name, at, size, Layers::Volumes);
            v.GetComponent<Collider>()->setTrigger(true);
            v.GetComponent<Collider>()->setStatic(true);
            return v;
        };
        // Volumes enough for an inner node or two, away from the walker.
        for (int i = 0; i < 6; ++i)
            volume("far" + std::to_string(i), {100.0f + 10.0f * static_cast<float>(i), 0, 0},
                   Vector3(2));
        GameObject& region = volume("region", {0, 0, 0}, Vector3(10));
        GameObject& spot = volume("spot", {0, 0, 50}, Vector3(2));
        GameObject& walker = Sphere(world, "walker", {-2, 0, 0}, 0.5f);
        auto& log = walker.AddComponent<TriggerLog>();
        auto walk = [&] {
            if (!c.walkerMoves) return;
            Transform& t = walker.transform();
            t.setPosition(t.position() + Vector3(0.01f, 0, 0));
        };
        for (int i = 0; i < 3; ++i) {
            walk();
            physics.OnFixedStep();
        }
        if (c.change == Change::Enable) {
            region.GetComponent<Collider>()->setEnabled(false);
            walk();
            physics.OnFixedStep();
        }
        if (c.change == Change::Move || c.change == Change::Add) {
            // Out of the region first, so only the changed volume can be heard.
            region.GetComponent<Collider>()->setEnabled(false);
            log.events.clear();
            walk();
            physics.OnFixedStep();  // the copy is made again here
        }
        switch (c.change) {
            case Change::Move:
                spot.transform().setPosition(walker.transform().position());
                spot.GetComponent<Collider>()->SyncTransform();
                break;
            case Change::Add:
                volume("late", walker.transform().position(), Vector3(2));
                break;
            case Change::Disable:
                region.GetComponent<Collider>()->setEnabled(false);
                break;
            case Change::Enable:
                region.GetComponent<Collider>()->setEnabled(true);
                break;
        }
        for (int i = 0; i < 3; ++i) {
            walk();
            physics.OnFixedStep();
        }
        EXPECT_EQ(log.events, c.heard);
    }
}

}  // namespace
}  // namespace pinehunt::testing
