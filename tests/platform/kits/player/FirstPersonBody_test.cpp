/*
 * Checks the life of a FirstPersonBody: damage, heals, death, hunger and thirst, and the use of
 * objects in front of it. MakeBody connects each body to one RecordingBodyHooks, which notes the
 * body's calls as strings, so a test can compare both which calls came and in what order. That
 * record is shared by all bodies of a test, so a loop over cases has to clear it before each case.
 * Time matters only to the hunger test and to the removal of destroyed objects; damage, heals and
 * use take effect within the call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerKitTestSupport.h"
#include "platform/kits/player/PlayerKitRules.h"
#include "platform/kits/player/UsableObject.h"

namespace pinehunt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FirstPersonBodyTest : public ::testing::Test {
  protected:
    // Hunger and thirst are switched off so that hit points change only through what a test does;
    // the hunger test switches hunger on again. The maximum is fixed at 200, which the heal cases
    // rely on for their cap.
    FirstPersonBody& MakeBody(float hitPoints = 200) {
        GameObject& o = device.world().Create("Body");
        o.setTag("Player");
        FirstPersonBody& b = o.AddComponent<FirstPersonBody>();
        b.maximumHitPoints = 200;
        b.hitPoints = hitPoints;
        b.usePlayerHunger = false;
        b.usePlayerThirst = false;
        b.SetGameHooks(&hooks);
        return b;
    }

    TestDevice device;
    RecordingBodyHooks hooks;
};

// One hit, then a heal if there is one. The expected calls cover both steps, so a case with a heal
// lists two.
struct HealOfferCase {
    const char* label;
    float start;
    float damage;
    float heal;  // 0: no heal
    float expectedHitPoints;
    std::vector<std::string> expectedCalls;
};

// The offer is renewed after each change of hit points, even if the answer is the same as before.
// In the fifth case 200 - 60 = 140 offers a heal, and 140 + 9 = 149 offers it again. Exactly 150
// counts as healthy enough to hide it.
TEST_F(FirstPersonBodyTest, HealOfferFollowsTheHundredAndFiftyRule) {
    const std::vector<HealOfferCase> cases = {
        {"a hit leaving 149 offers a heal", 200, 51, 0, 149, {"offer heal"}},
        {"a hit leaving 150 hides the offer", 200, 50, 0, 150, {"hide heal"}},
        {"a hit leaving 151 hides the offer", 200, 49, 0, 151, {"hide heal"}},
        {"a heal back to exactly 150 hides it", 200, 51, 1, 150, {"offer heal", "hide heal"}},
        {"a heal to 149 keeps offering", 200, 60, 9, 149, {"offer heal", "offer heal"}},
        {"a heal is capped at the maximum", 200, 51, 1000, 200, {"offer heal", "hide heal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        hooks.calls.clear();
        FirstPersonBody& body = MakeBody(c.start);
        body.ApplyDamage(c.damage);
        if (c.heal > 0) body.HealPlayer(c.heal);
        EXPECT_FLOAT_EQ(body.hitPoints, c.expectedHitPoints);
        EXPECT_EQ(hooks.calls, c.expectedCalls);
        EXPECT_FALSE(body.isDead());
    }
}

TEST_F(FirstPersonBodyTest, InvulnerableBodyTakesNoDamageAndShowsNothing) {
    FirstPersonBody& body = MakeBody(200);
    body.invulnerable = true;
    body.ApplyDamage(500, 7);
    EXPECT_FLOAT_EQ(body.hitPoints, 200);
    EXPECT_FALSE(body.isDead());
    // Not even the heal offer is refreshed, so a blocked hit leaves no trace in the hooks.
    EXPECT_THAT(hooks.calls, IsEmpty());

    // Protection over: the same hit kills and credits.
    body.invulnerable = false;
    body.ApplyDamage(500, 7);
    EXPECT_TRUE(body.isDead());
    EXPECT_EQ(hooks.Count("credit 7"), 1);
}

TEST_F(FirstPersonBodyTest, DeadlyHitRunsTheDeathStepInOrder) {
    FirstPersonBody& body = MakeBody(30);
    body.ApplyDamage(30, 4);
    EXPECT_TRUE(body.isDead());
    EXPECT_FLOAT_EQ(body.hitPoints, 0);
    // The heal offer comes first because the new hit points, 0, are reported before death is
    // handled. ElementsAre also fixes the order of the rest, with the credit given before
    // PlayerDead.
    EXPECT_THAT(hooks.calls, ElementsAre("offer heal", "credit 4", "PlayerDead", "MarkAvatarDead",
                                         "AnnounceDeath", "LogDeathEvent", "OfferRevive"));
}

struct CreditCase {
    const char* label;
    float start;
    float damage;
    // Empty when no player is to be credited. The loop counts the text "credit 3", so a case that
    // expects a credit has to use 3 here.
    std::optional<int> credited;
    bool dies;
    int credits;  // "credit" calls expected
};

// Death is decided by hit points below 1, not by reaching 0: 20 - 19.5 = 0.5 kills, while 20 - 19
// = 1 leaves the body alive. A credit needs both a death and a credited number.
TEST_F(FirstPersonBodyTest, KillPlayerIsCreditedOnlyForACreditedDeadlyHit) {
    const std::vector<CreditCase> cases = {
        {"a hunter's shot that kills", 20, 25, 3, true, 1},
        {"a creature or bot that kills", 20, 25, std::nullopt, true, 0},
        {"a hunter's shot that does not kill", 200, 25, 3, false, 0},
        {"a hit leaving 0.5 kills (below 1)", 20, 19.5f, 3, true, 1},
        {"a hit leaving exactly 1 does not kill", 20, 19, 3, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        hooks.calls.clear();
        FirstPersonBody& body = MakeBody(c.start);
        body.ApplyDamage(c.damage, c.credited);
        EXPECT_EQ(body.isDead(), c.dies);
        EXPECT_EQ(hooks.Count("credit 3"), c.credits);
        EXPECT_EQ(hooks.Count("PlayerDead"), c.dies ? 1 : 0);
    }
}

TEST_F(FirstPersonBodyTest, ADeadBodyIgnoresFurtherDamageAndHeals) {
    FirstPersonBody& body = MakeBody(10);
    body.ApplyDamage(50, 1);
    // Drops the calls of the deadly hit, so whatever is found below comes from the hit and the
    // heal after death.
    hooks.calls.clear();

    body.ApplyDamage(50, 2);
    body.HealPlayer(300);
    // The first hit would leave 10 - 50 = -40, so this also shows that hit points stop at 0.
    EXPECT_FLOAT_EQ(body.hitPoints, 0);
    EXPECT_THAT(hooks.calls, IsEmpty());  // no second credit, no second death step
}

// A hook that hits the body again from inside the death step (a grenade going off as
// the HUD reacts) must not start a second death step.
class ReenteringHooks final : public BodyGameHooks {
  public:
    // Has to be set before the body can die, since PlayerDead uses it without a check.
    FirstPersonBody* body = nullptr;
    int deaths = 0;
    int credits = 0;
    void UpdateHealOffer(bool) override {}
    void CreditKill(int) override { ++credits; }
    void PlayerDead() override {
        ++deaths;
        // The body must already count as dead when it calls this hook. Otherwise this hit would
        // credit 9 as a second kill and call PlayerDead again, and the heal would lift the hit
        // points above 0.
        body->ApplyDamage(100, 9);
        body->HealPlayer(100);
    }
    void MarkAvatarDead() override {}
    void AnnounceDeath() override {}
    void LogDeathEvent() override {}
    void OfferRevive() override {}
};

TEST_F(FirstPersonBodyTest, DamageFromInsideTheDeathStepChangesNothing) {
    FirstPersonBody& body = MakeBody(10);
    ReenteringHooks reentering;
    reentering.body = &body;
    // Replaces the recording hooks from MakeBody, so hooks.calls stays empty here and the counters
    // tell the result.
    body.SetGameHooks(&reentering);
    body.ApplyDamage(20, 1);
    EXPECT_EQ(reentering.deaths, 1);
    EXPECT_EQ(reentering.credits, 1);
    EXPECT_FLOAT_EQ(body.hitPoints, 0);
}

TEST_F(FirstPersonBodyTest, HealDoesNothingBelowOneHitPoint) {
    // Heals follow the same limit as death: 0.5 is below 1 and stays as it is, though no hit was
    // dealt, while a body at exactly 1 is healed to 101.
    FirstPersonBody& body = MakeBody(0.5f);  // a mirrored dying value
    body.HealPlayer(100);
    EXPECT_FLOAT_EQ(body.hitPoints, 0.5f);
    EXPECT_THAT(hooks.calls, IsEmpty());

    FirstPersonBody& alive = MakeBody(1);
    alive.HealPlayer(100);
    EXPECT_FLOAT_EQ(alive.hitPoints, 101);
}

TEST_F(FirstPersonBodyTest, BadAmountsAreRefusedWithAWarning) {
    FirstPersonBody& body = MakeBody(100);
    body.ApplyDamage(-50);
    // NaN needs a case of its own: each ordered comparison with it is false, so a plain test for
    // amounts below 0 would let it through and spoil the hit points.
    body.ApplyDamage(std::numeric_limits<float>::quiet_NaN());
    body.HealPlayer(-10);
    EXPECT_FLOAT_EQ(body.hitPoints, 100);
    EXPECT_THAT(hooks.calls, IsEmpty());
    EXPECT_TRUE(device->log().Contains("ignored", LogLevel::Warning));
}

// During the tutorial hunt the damage becomes 3 whatever the creature deals: 40 and 80 both turn
// into 3, so 200 drops to 197. The rule only works out the amount, and the caller has to pass it
// on to ApplyDamage.
TEST_F(FirstPersonBodyTest, CreatureDamageIsThreeWhileTheTutorialHuntRuns) {
    EXPECT_FLOAT_EQ(PlayerKitRules::CreatureHitDamage(40, true), 3);
    EXPECT_FLOAT_EQ(PlayerKitRules::CreatureHitDamage(40, false), 40);

    FirstPersonBody& body = MakeBody(200);
    body.ApplyDamage(PlayerKitRules::CreatureHitDamage(80, true));
    EXPECT_FLOAT_EQ(body.hitPoints, 197);
}

TEST_F(FirstPersonBodyTest, DeathSoundDependsOnTheCharacterNumber) {
    auto& log = device->Service<AudioLog>();
    struct Case {
        int character;
        const char* clip;
    };
    // 8 and 9 sit on either side of the change: 8 still plays deathSound, 9 already plays
    // deathSoundAlt.
    for (const Case c : {Case{0, "deathMale"}, Case{8, "deathMale"}, Case{9, "deathFemale"},
                         Case{14, "deathFemale"}}) {
        SCOPED_TRACE(c.character);
        FirstPersonBody& body = MakeBody(5);
        body.deathSound = {"deathMale", 1};
        body.deathSoundAlt = {"deathFemale", 1};
        body.characterNumber = c.character;
        // The audio log lives on through the loop, so each case compares with the total before its
        // own hit. Exactly one more record means the death played one sound.
        const int64_t before = log.history.total();
        body.ApplyDamage(10);
        ASSERT_EQ(log.history.total(), before + 1);
        EXPECT_EQ(log.history.records().back().clip, c.clip);
    }
}

TEST_F(FirstPersonBodyTest, HungerAndThirstRiseStarveAndAreRemoved) {
    FirstPersonBody& body = MakeBody(200);
    body.usePlayerHunger = true;
    body.usePlayerThirst = false;
    body.hungerInterval = 1;
    body.maxHungerPoints = 3;
    body.starvationInterval = 2;
    body.starvationDamage = 10;
    // Clocks start on enabling; restart them with the test's intervals.
    body.gameObject().SetActive(false);
    body.gameObject().SetActive(true);

    // The extra 0.05 s puts the second hunger tick, due at t = 2, clearly inside the span. Hunger
    // is then 2, one short of the 3 at which starvation begins.
    device.Advance(2.05);
    EXPECT_FLOAT_EQ(body.hungerPoints, 2);
    EXPECT_FLOAT_EQ(body.thirstPoints, 0);  // thirst not used
    EXPECT_FLOAT_EQ(body.hitPoints, 200);   // not starving yet

    device.Advance(4.5);  // hunger at 3 from t=3; starvation ticks at t=4 and t=6
    EXPECT_FLOAT_EQ(body.hungerPoints, 3);
    // Two ticks of 10 take 200 down to 180. Hunger stays at its maximum of 3 although more hunger
    // intervals have passed.
    EXPECT_FLOAT_EQ(body.hitPoints, 180);

    body.RemoveHunger();
    EXPECT_FLOAT_EQ(body.hungerPoints, 0);
    // At one point a second, 1.9 s can bring hunger to 2 at most, so the body is not starving in
    // this span.
    device.Advance(1.9);
    EXPECT_FLOAT_EQ(body.hitPoints, 180);

    // Spawn protection also blocks starvation.
    body.hungerPoints = 3;
    body.invulnerable = true;
    // Hunger is already at its maximum and 4 s spans two starvation intervals, so without the
    // protection hit points would drop below 180.
    device.Advance(4);
    EXPECT_FLOAT_EQ(body.hitPoints, 180);
}

// A usable object that notes who used it. It lists its game object when it wakes, so adding the
// component is enough to make the object known to UsableObject.
class UseRecorder : public Component, public UsableObject {
  public:
    void Awake() override { List(gameObject()); }
    void OnUsed(FirstPersonBody& user) override { users.push_back(&user); }
    std::vector<FirstPersonBody*> users;
};

TEST_F(FirstPersonBodyTest, TheUsableListAnswersWithinTheDistanceAndTheReachOfAnObject) {
    GameObject& near = device.world().Create("near");
    near.AddComponent<UseRecorder>();
    // The object is moved after it was listed, so the answers below depend on where it stands when
    // asked, not on where it was listed.
    near.transform().setPosition({10, 0, 0});
    struct Case {
        Vector3 from;
        float distance;
        bool any;
    };
    // An object's own reach is added to the distance asked for, so the limit for a distance of 2.5
    // is 2.5 + kReach, with the edge itself included.
    const float reach = UsableObject::kReach;
    const Case cases[] = {
        {{10, 0, 0}, 0, true},
        {{10 - reach - 2.5f, 0, 0}, 2.5f, true},   // on the edge
        {{10 - reach - 2.6f, 0, 0}, 2.5f, false},  // just beyond
        {{10, 0, reach + 3.1f}, 3, false},
        {{10, 0, reach + 2.9f}, 3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsableObject::AnyWithin(c.from, c.distance), c.any)
            << c.from.x << " " << c.from.z << " within " << c.distance;
    }
    // Listing twice keeps one entry; a destroyed object leaves the list.
    UsableObject::List(near);
    device.world().Destroy(near);
    // The list is asked after a frame has passed since Destroy. The search distance of 100 from
    // the object's own place means that only its absence can explain the answer.
    device.Frame();
    EXPECT_FALSE(UsableObject::AnyWithin({10, 0, 0}, 100));
}

// The scan passes over objects that are far off along one axis without measuring them; at
// the edge of the reach it must still answer what the distance itself answers.
TEST_F(FirstPersonBodyTest, TheUsableListAnswersAsTheDistanceDoesAtTheEdgeOfTheReach) {
    GameObject& usable = device.world().Create("usable");
    usable.AddComponent<UseRecorder>();
    const Vector3 at{3.7f, 1.3f, -12.9f};
    usable.transform().setPosition(at);
    const float distance = 2.5f;
    const float reach = distance + UsableObject::kReach;
    int within = 0, beyond = 0;
    // The first five directions have length 1, so their points cross the edge. The last is about
    // 0.995 long, so even its farthest point, at 0.995 * 1.001 = 0.996 of the reach, lies within.
    for (const Vector3 direction :
         {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1),
          Vector3(0.6f, 0.8f, 0), Vector3(0, 0.1f, 0.99f)}) {
        // 81 steps of 0.0025 percent run from 0.1 percent inside the reach to 0.1 percent outside
        // it.
        for (int step = -40; step <= 40; ++step) {
            const float scale = 1.0f + static_cast<float>(step) * 2.5e-5f;
            const Vector3 from = at + direction * (reach * scale);
            // Worked out from the same rounded points that AnyWithin gets, so the two must agree
            // even where rounding decides the side.
            const bool expected = Math::Distance(at, from) <= reach;
            (expected ? within : beyond) += 1;
            EXPECT_EQ(UsableObject::AnyWithin(from, distance), expected)
                << from.x << " " << from.y << " " << from.z;
        }
    }
    // Both counts guard the test itself: if the points all fell on one side, the comparisons would
    // pass without trying the edge.
    EXPECT_GT(within, 100);
    EXPECT_GT(beyond, 100);
}

TEST_F(FirstPersonBodyTest, UseActionReachesTheLookedAtUsableObject) {
    device->Service<PhysicsWorld>();
    FirstPersonBody& body = MakeBody();
    body.gameObject().AddComponent<CapsuleCollider>(0.4f, 2.0f);  // its own capsule is passed by
    body.useDistance = 3;

    GameObject& pickup = TargetBox(device.world(), "Medkit", {0, 0, 2}, "Usable");
    auto& recorder = pickup.AddComponent<UseRecorder>();
    EXPECT_TRUE(body.Use());
    EXPECT_THAT(recorder.users, ElementsAre(&body));

    // Out of reach (of the ray, or of the ray and the list), or not tagged "Usable": nothing.
    pickup.transform().setPosition({0, 0, 5});
    // No frame runs between the move and Use, so the collider is brought to the new place by hand;
    // otherwise the ray could still meet the box where it was.
    pickup.GetComponent<BoxCollider>()->SyncTransform();
    EXPECT_FALSE(body.Use());
    pickup.transform().setPosition({0, 0, 3 + UsableObject::kReach + 1});
    pickup.GetComponent<BoxCollider>()->SyncTransform();
    EXPECT_FALSE(body.Use());
    pickup.transform().setPosition({0, 0, 2});
    pickup.GetComponent<BoxCollider>()->SyncTransform();
    // The box is back at z = 2, where Use succeeded before, so the tag alone makes the difference.
    pickup.setTag("Untagged");
    EXPECT_FALSE(body.Use());
    // Still the one use from the start: the failed attempts did not call OnUsed.
    EXPECT_EQ(recorder.users.size(), 1u);
}

}  // namespace
}  // namespace pinehunt::testing
