// The trigger step's pairs, step by step, against every pair tested directly: walkers that
// move, stand still for a while (their pairs kept from the step before) or change their root
// object, among static volumes and scenery that now and then moves too.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/engine/Random.h"
#include "platform/physics/ShapeContact.h"

namespace pinehunt::testing {
namespace {

struct Body {
    GameObject* object;
    Collider* collider;
    bool sphere;
    float radius;  // a sphere's
    Vector3 half;  // a box's (never turned)
};

class TriggerPairsTest : public ::testing::Test {
  protected:
    TriggerPairsTest() {
        for (int i = 0; i < 6; ++i)
            AddBox("volume" + std::to_string(i), Vector3(rng.Range(3.0f, 9.0f)), true);
        for (int i = 0; i < 20; ++i)
            AddBox("rock" + std::to_string(i), Vector3(rng.Range(0.5f, 2.5f)), false);
        for (int i = 0; i < 3; ++i)
            holders.push_back(&world.Create("holder" + std::to_string(i)));
        for (int i = 0; i < 30; ++i) {
            GameObject& o = Sphere(world, "walker" + std::to_string(i), Anywhere(),
                                   rng.Range(0.3f, 1.5f), i % 3 == 0);
            Track(o, true);
        }
    }

    Vector3 Anywhere() {
        return {rng.Range(-15.0f, 15.0f), rng.Range(-2.0f, 2.0f), rng.Range(-15.0f, 15.0f)};
    }

    void AddBox(const std::string& name, Vector3 size, bool trigger) {
        GameObject& o = Box(world, name, Anywhere(), size);
        o.GetComponent<Collider>()->setTrigger(trigger);
        o.GetComponent<Collider>()->setStatic(true);
        Track(o, false);
    }

    void Track(GameObject& o, bool sphere) {
        o.AddComponent<PairLog>().heard = &heard;
        Collider* c = o.GetComponent<Collider>();
        bodies.push_back(Body{&o, c, sphere,
                              sphere ? static_cast<SphereCollider*>(c)->radius() : 0.0f,
                              sphere ? Vector3(0) : static_cast<BoxCollider*>(c)->size() * 0.5f});
    }

    static bool Touch(const Body& a, const Body& b) {
        const Vector3 pa = a.object->transform().position();
        const Vector3 pb = b.object->transform().position();
        if (a.sphere && b.sphere) return pinehunt::Touch({pa, pa, a.radius}, {pb, pb, b.radius});
        if (a.sphere) return pinehunt::Touch({pa, pa, a.radius}, {pb, Math::Identity(), b.half});
        if (b.sphere) return pinehunt::Touch({pb, pb, b.radius}, {pa, Math::Identity(), a.half});
        return false;  // two boxes are both static here
    }

    // Every pair that should overlap now, both ways round.
    std::set<NamePair> Expected() const {
        std::set<NamePair> out;
        for (size_t i = 0; i < bodies.size(); ++i) {
            for (size_t j = i + 1; j < bodies.size(); ++j) {
                const Body& a = bodies[i];
                const Body& b = bodies[j];
                if (!a.collider->isTrigger() && !b.collider->isTrigger()) continue;
                if (a.collider->isStatic() && b.collider->isStatic()) continue;
                if (&a.collider->root() == &b.collider->root()) continue;
                if (!Touch(a, b)) continue;
                out.insert({a.object->name(), b.object->name()});
                out.insert({b.object->name(), a.object->name()});
            }
        }
        return out;
    }

    // Before the device: the exits of its teardown still reach it.
    std::set<NamePair> heard;
    TestDevice device;
    World& world = device.world();
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    Random rng{23};
    std::vector<Body> bodies;
    std::vector<GameObject*> holders;
};

TEST_F(TriggerPairsTest, EveryStepHasExactlyThePairsThatTouch) {
    size_t overlaps = 0;
    for (int step = 0; step < 400; ++step) {
        for (Body& b : bodies) {
            if (b.collider->isStatic()) {
                // Now and then a volume or rock is moved: the kept pairs start over.
                if (rng.Range(0.0f, 1.0f) < 0.004f) {
                    b.object->transform().setPosition(Anywhere());
                    b.collider->SyncTransform();
                }
                continue;
            }
            const float roll = rng.Range(0.0f, 1.0f);
            Transform& t = b.object->transform();
            if (roll < 0.25f) {
                t.setPosition(t.position() +
                              Vector3(rng.Range(-1.5f, 1.5f), 0, rng.Range(-1.5f, 1.5f)));
            } else if (roll < 0.27f) {
                // Another root (or none), the world pose kept: one body with its new holder.
                const auto h = static_cast<size_t>(rng.Range(0, static_cast<int>(holders.size())));
                t.SetParent(t.parent() == nullptr ? &holders[h]->transform() : nullptr);
            }
        }
        physics.OnFixedStep();
        const std::set<NamePair> expected = Expected();
        ASSERT_EQ(heard, expected) << "step " << step;
        ASSERT_EQ(physics.overlapCount() * 2, expected.size()) << "step " << step;
        overlaps += expected.size() / 2;
    }
    // A crowded scene: more than a pair a step on average.
    EXPECT_GT(overlaps, 400u);
}

// Walkers that go steadily (a few centimetres to a few decimetres a step, turning now and
// then), as creatures do: their boxes in the broadphase run ahead of them, so most steps a
// walker stays in its box and keeps pairs it does not touch yet, or no more.
TEST_F(TriggerPairsTest, SteadyWalkersHaveExactlyThePairsThatTouch) {
    std::vector<Vector3> heading(bodies.size());
    size_t overlaps = 0;
    size_t changes = 0;
    std::set<NamePair> last;
    for (int step = 0; step < 600; ++step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            if (b.collider->isStatic()) continue;
            if (step % 40 == 0 || rng.Range(0.0f, 1.0f) < 0.02f) {
                heading[i] = Vector3(rng.Range(-0.3f, 0.3f), 0, rng.Range(-0.3f, 0.3f));
            }
            Transform& t = b.object->transform();
            Vector3 at = t.position() + heading[i];
            // Back inside the crowd at its edge.
            if (std::abs(at.x) > 16 || std::abs(at.z) > 16) {
                heading[i] = -heading[i];
                at = t.position() + heading[i];
            }
            t.setPosition(at);
        }
        physics.OnFixedStep();
        const std::set<NamePair> expected = Expected();
        ASSERT_EQ(heard, expected) << "step " << step;
        overlaps += expected.size() / 2;
        if (expected != last) ++changes;
        last = expected;
    }
    EXPECT_GT(overlaps, 600u);
    EXPECT_GT(changes, 100u);  // pairs begin and end all along
}

// A resting pair whose sides become one body without moving ends at the next step: the pair
// is kept from the step before only while its roots still differ. Both ways a pair is
// kept: two moving colliders, and a moving collider against a static volume.
TEST(TriggerPairsRoots, ARestingPairThatBecomesOneBodyEnds) {
    for (const bool intoTheVolume : {false, true}) {
        std::set<NamePair> heard;
        TestDevice device;
        World& world = device.world();
        PhysicsWorld& physics = device->Service<PhysicsWorld>();
        GameObject& volume = Box(world, "volume", {0, 0, 0}, Vector3(4));
        volume.GetComponent<Collider>()->setTrigger(true);
        volume.GetComponent<Collider>()->setStatic(true);
        GameObject& sensor = Sphere(world, "sensor", {5, 0, 0}, 1.0f, true);
        GameObject& walker = Sphere(world, "walker", {5.5f, 0, 0}, 0.5f);
        GameObject& body = world.Create("body");
        for (GameObject* o : {&volume, &sensor, &walker})
            o->AddComponent<PairLog>().heard = &heard;
        walker.transform().setPosition(intoTheVolume ? Vector3(1, 0, 0) : Vector3(5.5f, 0, 0));
        for (int i = 0; i < 3; ++i)
            physics.OnFixedStep();
        const NamePair pair =
            intoTheVolume ? NamePair{"walker", "volume"} : NamePair{"walker", "sensor"};
        ASSERT_EQ(heard.count(pair), 1u) << intoTheVolume;

        // The same world pose under the other side's root (the volume, or a body that also
        // takes the sensor).
        if (intoTheVolume) {
            walker.transform().SetParent(&volume.transform());
        } else {
            sensor.transform().SetParent(&body.transform());
            walker.transform().SetParent(&body.transform());
        }
        physics.OnFixedStep();
        EXPECT_EQ(heard.count(pair), 0u) << intoTheVolume;
        EXPECT_EQ(physics.overlapCount(), 0u) << intoTheVolume;
    }
}

}  // namespace
}  // namespace pinehunt::testing
