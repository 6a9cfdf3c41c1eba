// The small scene components: health bars, footprints, timed deactivation, trigger and
// animation events, ground snapping and the ground wave.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "content/CreatureContent.h"
#include "creatures/FootStep.h"
#include "creatures/FrontAttack.h"
#include "creatures/GroundDetection.h"
#include "creatures/HealthBarAI.h"
#include "creatures/TriggerEvents.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/media/Renderer.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TerrainCollider.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// Checks small scene components one at a time and then as the shared creature content assembles
// them. Each test builds its own TestDevice, places objects by hand, lets frames or seconds pass
// and reads back transforms, active flags, logs or counts. Some components act at the moment they
// are switched on, so their objects are kept inactive until the fields are filled. FlatGround
// supplies the terrain for the snapping and wave tests. The last group registers the content's
// templates first, then compares what Instantiate returns with the data it came from.
struct BarCase {
    const char* name;
    float distance;
    float maxSize;
    float scale;
};

void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class HealthBarScale : public ::testing::TestWithParam<BarCase> {};

// The scale is 0.085 per unit of distance, with the distance capped at MaxUIScaleSize: 10 gives
// 0.85, 30 gives 2.55, and 40 is cut to 30 and gives 2.55 too. The camera is left at the origin,
// so the creature's z is the distance.
TEST_P(HealthBarScale, GrowsWithTheDistanceUpToItsCap) {
    const BarCase& c = GetParam();
    TestDevice d;
    GameObject& cam = d.world().Create("cam");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& creature = d.world().Create("creature");
    creature.transform().setPosition({0, 0, c.distance});
    GameObject& canvas = d.world().Create("canvas");
    canvas.transform().SetParent(&creature.transform(), false);
    HealthBarAI& bar = creature.AddComponent<HealthBarAI>();
    bar.canvas = canvas;
    bar.MaxUIScaleSize = c.maxSize;
    d.Frame();
    EXPECT_NEAR(canvas.transform().localScale().x, c.scale, 1e-4f);
    EXPECT_NEAR(glm::dot(canvas.transform().forward(), cam.transform().forward()), 1, 1e-4f)
        << "faces the way the camera looks";
}

INSTANTIATE_TEST_SUITE_P(Bars, HealthBarScale,
                         ::testing::Values(BarCase{"Far", 40, 30, 2.55f},
                                           BarCase{"Near", 10, 30, 0.85f},
                                           BarCase{"AtTheCap", 30, 30, 2.55f}),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(HealthBar, AHiddenBarIsLeftAsItIsAndTurnsAgainOnceShown) {
    TestDevice d;
    GameObject& cam = d.world().Create("cam");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& creature = d.world().Create("creature");
    creature.transform().setPosition({0, 0, 10});
    GameObject& canvas = d.world().Create("canvas");
    canvas.transform().SetParent(&creature.transform(), false);
    HealthBarAI& bar = creature.AddComponent<HealthBarAI>();
    bar.canvas = canvas;
    d.Frame();
    canvas.SetActive(false);  // the creature died
    cam.transform().setRotation(Math::Euler({0, 90, 0}));
    // Both inputs of the bar change while it is hidden, so a bar that went on updating would show
    // a scale of 1.7 and the camera's new facing rather than the old values.
    creature.transform().setPosition({0, 0, 20});
    d.Frame();
    EXPECT_NEAR(canvas.transform().localScale().x, 0.85f, 1e-4f);
    EXPECT_NEAR(glm::dot(canvas.transform().forward(), Math::Forward()), 1, 1e-4f);
    canvas.SetActive(true);
    d.Frame();
    EXPECT_NEAR(canvas.transform().localScale().x, 1.7f, 1e-4f);
    EXPECT_NEAR(glm::dot(canvas.transform().forward(), cam.transform().forward()), 1, 1e-4f);
}

// With the camera and the bar's place still, the bar keeps its facing only while nothing
// else turned it: its creature turning, or a write to the bar itself, turns it back.
TEST(HealthBar, KeepsFacingTheCameraWhenItsCreatureTurnsOrItIsTurned) {
    TestDevice d;
    GameObject& cam = d.world().Create("cam");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().setRotation(Math::Euler({20, 30, 0}));
    GameObject& creature = d.world().Create("creature");
    creature.transform().setPosition({0, 0, 10});
    GameObject& canvas = d.world().Create("canvas");
    canvas.transform().SetParent(&creature.transform(), false);
    creature.AddComponent<HealthBarAI>().canvas = canvas;
    // Compares the forward axes alone, with about 0.8 degrees of tolerance; a roll around that
    // axis goes unseen here and is caught by the quaternion check in the loop.
    auto facesTheCamera = [&] {
        return glm::dot(canvas.transform().forward(), cam.transform().forward()) > 1 - 1e-4f;
    };
    d.Frame();
    ASSERT_TRUE(facesTheCamera());
    const Quaternion facing = canvas.transform().rotation();
    struct Turn {
        const char* what;
        std::function<void()> apply;
    };
    const Turn turns[] = {
        {"the creature turns",
         [&] {
             creature.transform().setRotation(Math::Euler({0, 75, 0}));
         }},
        {"the bar is turned",
         [&] {
             canvas.transform().setLocalRotation(Math::Euler({0, 0, 40}));
         }},
        {"both",
         [&] {
             creature.transform().setRotation(Math::Euler({0, -10, 0}));
             canvas.transform().setLocalRotation(Math::Identity());
         }},
    };
    for (const Turn& turn : turns) {
        turn.apply();
        // Makes sure the turn did spoil the facing; otherwise the check after the frame could pass
        // with nothing done.
        ASSERT_FALSE(facesTheCamera()) << turn.what;
        d.Frame();
        EXPECT_TRUE(facesTheCamera()) << turn.what;
        const Quaternion now = canvas.transform().rotation();
        // A quaternion and its negative are the same rotation, with a dot product of 1 or -1
        // against the reference, so the square is compared.
        EXPECT_NEAR(glm::dot(now, facing) * glm::dot(now, facing), 1, 1e-5f) << turn.what;
    }
}

// Whatever the bar kept from the frames before, each frame leaves it as a fresh look from
// its place along the camera's forward would, bit for bit: a bar walking under a still
// camera (across the places where a float's step doubles), a camera turning over a still
// bar, and both at once.
TEST(HealthBar, FacesBitForBitAsAFreshLookWouldWhileItsPlaceAndTheCameraMove) {
    TestDevice d;
    GameObject& cam = d.world().Create("cam");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().setPosition({3, 1.7f, -5});
    cam.transform().setRotation(Math::Euler({12, 31, 0}));
    GameObject& creature = d.world().Create("creature");
    GameObject& canvas = d.world().Create("canvas");
    canvas.transform().SetParent(&creature.transform(), false);
    // Puts the bar's place 2.5 above the creature. The creature is turned around the vertical axis
    // alone, so its turning leaves that place where it is.
    canvas.transform().setLocalPosition({0, 2.5f, 0});
    creature.AddComponent<HealthBarAI>().canvas = canvas;
    // No tolerance at all: even 0 and -0 differ here, as do a quaternion and its negative.
    auto sameBits = [](Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    auto expectFresh = [&](const std::string& what) {
        const Quaternion eye = cam.transform().rotation();
        const Vector3 at = canvas.transform().position();
        // The sum and difference must not be reduced to the forward vector. Adding the place
        // rounds each component to the float step at that size, so the direction depends on the
        // place: for x just under 64 the step is 2^-18, from 64 on it is 2^-17.
        const Quaternion world =
            Math::LookRotation((at + eye * Math::Forward()) - at, eye * Math::Up());
        // The creature has no parent, so taking its rotation off the world rotation leaves what
        // the bar must store as its local one. The order of the product matters.
        const Quaternion local = glm::inverse(creature.transform().rotation()) * world;
        EXPECT_TRUE(sameBits(canvas.transform().localRotation(), local)) << what;
    };
    struct Step {
        const char* what;
        int frames;
        std::function<void(int)> apply;  // given the frame's number within the step
    };
    // The paths cross powers of two midway: in the first step x reaches 64 around frame 20 and z
    // reaches 32 around frame 15, in the second z passes -128 at about frame 17, and in the fourth
    // x passes 256 around frame 10. Poses carry over from step to step, so the creature keeps the
    // 78 degree turn it has at the end of the second.
    const Step steps[] = {
        {"the creature walks across x = 64 under a still camera", 40,
         [&](int i) {
             creature.transform().setPosition({63.9f + 0.005f * i, 0.3f, 31.97f + 0.002f * i});
         }},
        {"the creature walks across z = -128 and turns", 40,
         [&](int i) {
             creature.transform().setPosition({-7.5f, 0.31f, -127.95f - 0.003f * i});
             creature.transform().setRotation(Math::Euler({0, 2.0f * i, 0}));
         }},
        {"the camera turns over a still creature", 20,
         [&](int i) {
             cam.transform().setRotation(Math::Euler({12.0f - 0.4f * i, 31.0f + 1.3f * i, 0}));
         }},
        {"both move", 30,
         [&](int i) {
             cam.transform().setRotation(Math::Euler({3, -20.0f + 0.7f * i, 0}));
             creature.transform().setPosition({255.99f + 0.001f * i, 1, 4.0f - 0.01f * i});
         }},
        {"the camera stops, the creature walks on", 30,
         [&](int i) {
             creature.transform().setPosition({256.02f + 0.013f * i, 1, 3.7f - 0.011f * i});
         }},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.frames; ++i) {
            step.apply(i);
            d.Frame();
            expectFresh(std::string(step.what) + ", frame " + std::to_string(i));
        }
    }
}

TEST(FootStep, AChainOfFourLightsStepsZeroToThreeAndAroundEveryThreeSeconds) {
    TestDevice d;
    FootStepManager& textures = d.world().Create("textures").AddComponent<FootStepManager>();
    textures.enableFootStepTexture = "lit";
    textures.disableFootStepTexture = "dark";
    GameObject& path = d.world().Create("path");
    // Kept inactive while the chain is filled, so that all four renderers are in place when the
    // path is switched on below.
    path.SetActive(false);
    FootStep& steps = path.AddComponent<FootStep>();
    for (int i = 0; i < 4; ++i) {
        GameObject& print = d.world().Create("print" + std::to_string(i));
        Renderer& r = print.AddComponent<Renderer>();
        r.setSharedMaterials({MakeMaterial("footprint")});
        GameObject& glow = d.world().Create("glow");
        // The glow must be the print's first child: lit() reads it with GetChild(0).
        glow.transform().SetParent(&print.transform(), false);
        glow.SetActive(false);
        steps.renderers.push_back(r);
    }
    // A print counts as lit when it has both the lit texture and an active glow. Comparing the
    // whole list with a single index also fails if the previous print stays lit.
    auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i) {
            Renderer& r = *steps.renderers[static_cast<size_t>(i)];
            if (r.material()->mainTexture == "lit" &&
                r.transform().GetChild(0)->gameObject().activeSelf())
                on.push_back(i);
        }
        return on;
    };
    path.SetActive(true);
    // Read with no frame in between: switching the path on must light print 0 at once.
    std::vector<int> seen{steps.footStepIndex};
    EXPECT_EQ(lit(), std::vector<int>{0});
    for (int i = 0; i < 4; ++i) {
        d.Advance(3);
        seen.push_back(steps.footStepIndex);
        EXPECT_EQ(lit(), std::vector<int>{steps.footStepIndex});
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
    steps.setEnabled(false);
    // A running timer would step twice in 6.5 s and stand at 2, so an index of 0 shows that it
    // stopped.
    d.Advance(6.5);
    EXPECT_EQ(steps.footStepIndex, 0) << "disabled: the timer stopped";
}

TEST(DisableObject, DeactivatesAfterItsSecondsAndADisabledOneStaysOn) {
    TestDevice d;
    GameObject& o = d.world().Create("flash");
    DisableObject& timer = o.AddComponent<DisableObject>();
    timer.seconds = 2;
    // The component was added to an active object before its seconds were set; switching it off
    // and on begins a count that uses the 2.
    timer.setEnabled(false);
    timer.setEnabled(true);
    d.Advance(1.9);
    EXPECT_TRUE(o.activeSelf());
    d.Advance(0.2);
    EXPECT_FALSE(o.activeSelf());

    o.SetActive(true);
    // Activating the object began a new count; disabling the component must drop it, or the object
    // would be off well within the 3 s.
    timer.setEnabled(false);
    d.Advance(3);
    EXPECT_TRUE(o.activeSelf()) << "the pending deactivation was cancelled";
}

TEST(ColliderTriggerEvent, RaisesItsEventsOnlyForAllowedTags) {
    TestDevice d;
    GameObject& zone = d.world().Create("zone");
    zone.AddComponent<SphereCollider>(3.0f).setTrigger(true);
    ColliderTriggerEvent& events = zone.AddComponent<ColliderTriggerEvent>();
    events.AllowedTags = {"Player"};
    std::vector<std::string> log;
    events.TriggerEnter.AddListener(
        [&](Collider& c) { log.push_back("in " + c.gameObject().name()); });
    events.TriggerExit.AddListener(
        [&](Collider& c) { log.push_back("out " + c.gameObject().name()); });
    GameObject& player = d.world().Create("hunter");
    player.setTag("Player");
    player.transform().setPosition({20, 0, 0});
    player.AddComponent<SphereCollider>(0.5f).setKinematic(true);
    GameObject& other = d.world().Create("pig");
    other.setTag("Flesh");
    other.transform().setPosition({20, 0, 0});
    other.AddComponent<SphereCollider>(0.5f).setKinematic(true);
    // Two frames outside the zone first, so that the moves below are an entry and an exit. Hunter
    // and pig have the same collider and take the same path, which leaves the tag as the
    // difference the filter can act on.
    d.Frames(2);
    player.transform().setPosition({0, 0, 0});
    other.transform().setPosition({0, 0, 0});
    d.Frames(3);
    player.transform().setPosition({20, 0, 0});
    other.transform().setPosition({20, 0, 0});
    d.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"in hunter", "out hunter"}));
}

TEST(AnimationEvent, RaisesTheIndexedEventOnlyWhenInUse) {
    TestDevice d;
    AnimationEvent& events = d.world().Create("anim").AddComponent<AnimationEvent>();
    // Valid indices are 0 and 1. Number 5 is out of range and must end in a logged warning, and
    // the last invocation names a valid event again to show that the switch alone silences it.
    events.animationEvent.resize(2);
    int raised = 0;
    events.animationEvent[1].AddListener([&] { ++raised; });
    events.InvokeEvent(1);
    events.InvokeEvent(5);  // no such event: logged, nothing raised
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(d->log().Contains("no animation event 5", LogLevel::Warning));
    events.useAnimationEvent = false;
    events.InvokeEvent(1);
    EXPECT_EQ(raised, 1);
}

// A level terrain of 3 by 3 height points, 50 apart starting at -50, so it reaches from -50 to 50
// in x and z. The number of heights must stay columns times rows, 9 here.
std::shared_ptr<const HeightGrid> FlatGround(float height) {
    auto g = std::make_shared<HeightGrid>();
    g->columns = 3;
    g->rows = 3;
    g->originX = -50;
    g->originZ = -50;
    g->spacing = 50;
    g->heights.assign(9, height);
    return g;
}

TEST(GroundDetection, SnapsOntoTheTerrainWhenCreatedAndEachFrameWhenAsked) {
    TestDevice d;
    d.world().Create("terrain").AddComponent<TerrainCollider>(FlatGround(2));
    d.Frame();
    GameObject& o = d.world().Create("rock");
    o.SetActive(false);
    o.transform().setPosition({1, 5, 1});
    GroundDetection& snap = o.AddComponent<GroundDetection>();
    o.SetActive(true);
    // No frame has run since the activation, so the drop from 5 to 2 comes from switching the
    // object on. The position had to be set while it was inactive for this to hold.
    EXPECT_NEAR(o.transform().position().y, 2, 1e-3f);
    snap.SetPositionOnUpdate = true;
    o.transform().setPosition({1, 4, 1});
    d.Frame();
    EXPECT_NEAR(o.transform().position().y, 2, 1e-3f);
}

TEST(FrontAttack, AWaveWhoseCraterRaysMissDoesNotSpinAtTimeScaleZeroAndEndsLater) {
    TestDevice d;
    d.world().Create("terrain").AddComponent<TerrainCollider>(FlatGround(0));
    d->templates().Register("crater", [](World& w) -> GameObject& { return w.Create("crater"); });
    d.Frame();
    GameObject& effect = d.world().Create("wave");
    FrontAttack& wave = effect.AddComponent<FrontAttack>();
    wave.craterTemplate = "crater";
    wave.spawnDuration = 1;
    wave.spawnRate = 0.5f;
    // Aimed off the terrain: every crater ray misses.
    effect.transform().setPosition({200, 0, 200});
    // Game time stands still at scale 0, so a loop that retried a missed ray until its time was up
    // would never return; Frames(5) coming back is itself the check. The scale is a static setting
    // and must be put back to 1, or the wave could not run out below.
    Time::setTimeScale(0);
    wave.PrepeareAttack({260, 0, 200});
    d.Frames(5);  // returns: a miss waits for the next frame
    EXPECT_TRUE(wave.waving());
    Time::setTimeScale(1);
    d.Advance(1.2);
    EXPECT_FALSE(wave.waving()) << "the wave ended";
    EXPECT_EQ(wave.cratersMade(), 0);
}

TEST(FrontAttack, AWaveOverTheGroundLeavesCratersAlongItsPath) {
    TestDevice d;
    d.world().Create("terrain").AddComponent<TerrainCollider>(FlatGround(1));
    d->templates().Register("crater", [](World& w) -> GameObject& { return w.Create("crater"); });
    d.Frame();
    GameObject& effect = d.world().Create("wave");
    FrontAttack& wave = effect.AddComponent<FrontAttack>();
    wave.craterTemplate = "crater";
    wave.spawnRate = 1;
    wave.spawnDuration = 1;
    // Starts at the origin and heads along z. One second of travel, 15 units, stays well inside
    // the terrain's edge at 50, so the rays find ground; asking for 10 craters rather than 15
    // leaves a margin.
    wave.PrepeareAttack({0, 0, 30});
    d.Advance(1.2);
    EXPECT_FALSE(wave.waving());
    EXPECT_GE(wave.cratersMade(), 10) << "15 units at 15 per second, one every unit";
}

}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

// Both loops run over the shared content, so a creature or ability added there is covered without
// a change here. Templates must be registered before Instantiate can find them by name.
TEST(CreatureTemplates, EveryCreatureHasAFloatingHealthBarAndEveryAbilityAGroundWave) {
    TestDevice d;
    const CreatureContent& content = *CreatureContent::Shared();
    RegisterCreatureTemplates(d.device(), content);
    for (const CreatureTemplate& t : content.creatures) {
        GameObject* o = Instantiate(t.templateName, Vector3(0), Math::Identity());
        ASSERT_NE(o, nullptr) << t.templateName;
        const HealthBarAI* bar = o->GetComponent<HealthBarAI>();
        ASSERT_NE(bar, nullptr) << t.templateName;
        EXPECT_FLOAT_EQ(bar->MaxUIScaleSize, 30);
        ASSERT_TRUE(bar->canvas) << t.templateName;
        EXPECT_EQ(bar->canvas->transform().parent(), &o->transform());
    }
    for (const AbilityEffectTemplate& a : content.abilities) {
        GameObject* effect = Instantiate(a.name, Vector3(0), Math::Identity());
        ASSERT_NE(effect, nullptr) << a.name;
        EXPECT_NE(effect->GetComponent<FrontAttack>(), nullptr) << a.name;
    }
}

TEST(CreatureTemplates, TheAnimationEventsPlayTheSoundsTheDataNamesInTheirOrder) {
    TestDevice d;
    const CreatureContent& content = *CreatureContent::Shared();
    RegisterCreatureTemplates(d.device(), content);
    for (const CreatureTemplate& t : content.creatures) {
        SCOPED_TRACE(t.templateName);
        GameObject* o = Instantiate(t.templateName, Vector3(0), Math::Identity());
        ASSERT_NE(o, nullptr);
        AnimationEvent* events = o->GetComponent<AnimationEvent>();
        ASSERT_NE(events, nullptr);
        ASSERT_EQ(events->animationEvent.size(), t.events.animationSounds.size());
        // An empty list would let the loop below pass without playing anything.
        ASSERT_FALSE(t.events.animationSounds.empty());
        AudioSource* audio = o->GetComponent<AudioSource>();
        ASSERT_NE(audio, nullptr);
        for (size_t i = 0; i < t.events.animationSounds.size(); ++i) {
            const std::string& clip = t.events.animationSounds[i];
            // Counted before and after because a clip may stand in the list more than once: on its
            // second turn the count goes from 1 to 2, and a fixed 1 would be wrong.
            const int before = audio->history().Count(AudioAction::PlayOneShot, clip);
            events->InvokeEvent(static_cast<int>(i));
            EXPECT_EQ(audio->history().Count(AudioAction::PlayOneShot, clip), before + 1) << clip;
        }
    }
}

TEST(CreatureTemplates, TheDeathEffectShowsAtTheDeadStateAndHidesAfterItsSeconds) {
    TestDevice d;
    const CreatureContent& content = *CreatureContent::Shared();
    RegisterCreatureTemplates(d.device(), content);
    for (const CreatureTemplate& t : content.creatures) {
        SCOPED_TRACE(t.templateName);
        GameObject* o = Instantiate(t.templateName, Vector3(0), Math::Identity());
        ASSERT_NE(o, nullptr);
        d.Frame();
        GameObject* effect = nullptr;
        for (int i = 0; i < o->transform().childCount(); ++i) {
            GameObject& child = o->transform().GetChild(i)->gameObject();
            if (child.name() == "DeathEffect") effect = &child;
        }
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->GetComponent<DisableObject>(), nullptr);
        EXPECT_FLOAT_EQ(effect->GetComponent<DisableObject>()->seconds,
                        t.events.deathEffectSeconds);
        EXPECT_FALSE(effect->activeSelf()) << "hidden while the creature lives";
        // No frame follows, so entering the dead state must itself show the effect, at once.
        o->GetComponent<CreatureAI>()->EnterDeadState();
        EXPECT_TRUE(effect->activeSelf());
        // Half the time first, then the other half and 0.1 s: for an effect of 4 s, say, the
        // checks fall at 2 s and 4.1 s.
        d.Advance(t.events.deathEffectSeconds * 0.5);
        EXPECT_TRUE(effect->activeSelf());
        d.Advance(t.events.deathEffectSeconds * 0.5 + 0.1);
        EXPECT_FALSE(effect->activeSelf());
    }
}

TEST(CreatureTemplates, TheShippedGroundWaveLeavesCratersOnTheGroundThatGoAfterTheirDuration) {
    TestDevice d;
    const CreatureContent& content = *CreatureContent::Shared();
    RegisterCreatureTemplates(d.device(), content);
    d.world().Create("terrain").AddComponent<TerrainCollider>(FlatGround(3));
    d.Frame();
    size_t waves = 0;
    for (const AbilityEffectTemplate& a : content.abilities) {
        SCOPED_TRACE(a.name);
        GameObject* effect = Instantiate(a.name, Vector3(0, 3, 0), Math::Identity());
        ASSERT_NE(effect, nullptr);
        FrontAttack* wave = effect->GetComponent<FrontAttack>();
        ASSERT_NE(wave, nullptr);
        // An ability without a ground wave still carries the component, with an empty crater name,
        // and has nothing more to check.
        if (!a.groundWave) {
            EXPECT_EQ(wave->craterTemplate, "") << "a wave without craters";
            continue;
        }
        ++waves;
        const GroundWaveTemplate& w = *a.groundWave;
        EXPECT_EQ(wave->craterTemplate, w.crater);
        EXPECT_FLOAT_EQ(wave->speed, w.speed);
        EXPECT_FLOAT_EQ(wave->drug, w.drug);
        EXPECT_FLOAT_EQ(wave->spawnRate, w.spawnRate);
        EXPECT_FLOAT_EQ(wave->spawnDuration, w.spawnDuration);
        EXPECT_FLOAT_EQ(wave->positionOffset, w.positionOffset);
        EXPECT_EQ(wave->changeScale, w.changeScale);
        EXPECT_FLOAT_EQ(wave->startScale, w.startScale);
        const CraterTemplate* crater = nullptr;
        for (const CraterTemplate& c : content.craters)
            if (c.name == w.crater) crater = &c;
        ASSERT_NE(crater, nullptr);

        wave->PrepeareAttack({0, 3, 40});
        // Stops half way, while craters are still being made. The exact count that follows needs
        // the earliest ones to be alive, so a crater's duration has to be longer than half the
        // wave's.
        d.Advance(w.spawnDuration * 0.5);
        const int made = wave->cratersMade();
        EXPECT_GT(made, 0);
        std::vector<GameObject*> craters;
        for (ParticleSystem* dust : d.world().FindObjectsOfType<ParticleSystem>())
            if (dust->gameObject().name() == w.crater) craters.push_back(&dust->gameObject());
        ASSERT_EQ(craters.size(), static_cast<size_t>(made)) << "none gone yet";
        for (GameObject* o : craters) {
            EXPECT_NEAR(o->transform().position().y, 3, 1e-3f) << "on the ground";
            EXPECT_NE(o->GetComponent<GroundDetection>(), nullptr);
            EXPECT_FLOAT_EQ(o->GetComponent<ParticleSystem>()->duration, crater->duration);
        }
        // A crater made at the very end of the wave appears half a spawnDuration from now and
        // lives for its own duration; the wait covers both, with half a spawnDuration and 0.1 s to
        // spare. Later abilities rely on this too: one with the same crater name would count the
        // leftovers as its own.
        d.Advance(w.spawnDuration + crater->duration + 0.1);
        size_t left = 0;
        for (ParticleSystem* dust : d.world().FindObjectsOfType<ParticleSystem>())
            left += dust->gameObject().name() == w.crater;
        EXPECT_EQ(left, 0u) << "each crater is removed after its particle effect";
    }
    EXPECT_GT(waves, 0u) << "the shipped content has a ground wave with craters";
}

}  // namespace
}  // namespace pinehunt::testing
