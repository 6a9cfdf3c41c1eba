/*
 * Exercises an animator against a small bot controller: parameters are set from outside, stepping
 * the device evaluates the transitions, and the current state and history show the result. Setting
 * a parameter does not move the state by itself, so the tests step at least one frame before they
 * expect a transition. Play is the exception, as it switches the state at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/media/Media.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;
using Kind = AnimatorChange::Kind;
using Mode = AnimatorCondition::Mode;

// Idle --Attack--> Shoot --(exit at 1.0)--> Idle; any state --isDead--> Dead.
std::shared_ptr<const AnimatorController> BotController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"AnimState", AnimatorParameterType::Int},
                     {"Speed", AnimatorParameterType::Float},
                     {"isDead", AnimatorParameterType::Bool},
                     {"Attack", AnimatorParameterType::Trigger}};
    c->states = {{"Idle", 1, true}, {"Shoot", 0.5f, false}, {"Dead", 2, false}};
    // An empty source name stands for any state. Idle to Shoot has two conditions that must hold
    // together; Shoot to Idle has none and waits for its exit time, 1.0 being one full length of
    // the state.
    c->transitions = {
        {"", "Dead", {{"isDead", Mode::If, 0}}, std::nullopt},
        {"Idle", "Shoot", {{"Attack", Mode::If, 0}, {"AnimState", Mode::Equals, 3}}, std::nullopt},
        {"Shoot", "Idle", {}, 1.0f},
    };
    return c;
}

// Members initialise in declaration order: the device must exist before the object is created, and
// the object before its animator is added. Keep them in this order.
struct AnimatedBot {
    TestDevice device;
    GameObject& object = GameObject::Create("Bot");
    Animator& animator = object.AddComponent<Animator>(BotController());
};

TEST(Animator, TriggerStaysSetUntilATransitionConsumesIt) {
    AnimatedBot bot;
    Animator& a = bot.animator;
    EXPECT_EQ(a.currentState(), "Idle");

    a.SetTrigger("Attack");
    bot.device.Frames(3);  // AnimState is not 3 yet: the transition cannot go
    EXPECT_TRUE(a.IsTriggerSet("Attack"));
    EXPECT_EQ(a.currentState(), "Idle");

    a.SetInteger("AnimState", 3);
    bot.device.Frame();
    EXPECT_EQ(a.currentState(), "Shoot");
    EXPECT_FALSE(a.IsTriggerSet("Attack"));

    // Shoot lasts 0.5 s and leaves at its end by exit time.
    bot.device.Advance(0.45);
    EXPECT_EQ(a.currentState(), "Shoot");
    // 0.45 + 0.1 = 0.55 s, past the 0.5 s end of Shoot.
    bot.device.Advance(0.1);
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST(Animator, DisabledAnimatorKeepsTriggersAndResetClearsThem) {
    AnimatedBot bot;
    Animator& a = bot.animator;
    a.SetInteger("AnimState", 3);
    a.SetTrigger("Attack");
    a.setEnabled(false);
    bot.device.Frames(5);
    EXPECT_TRUE(a.IsTriggerSet("Attack"));
    // AnimState is already 3, so a trigger still set here would send the animator to Shoot once it
    // is enabled again.
    a.ResetTrigger("Attack");
    a.setEnabled(true);
    bot.device.Frames(2);
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST(Animator, MissingOrMistypedParametersChangeNothing) {
    AnimatedBot bot;
    Animator& a = bot.animator;
    a.SetFloat("Combat State Active", 1);  // does not exist
    a.SetBool("Speed", true);              // is a float
    EXPECT_EQ(a.GetFloat("Speed"), 0);
    EXPECT_FALSE(a.HasParameter("Combat State Active"));
    // One warning for the missing name and one for the wrong type.
    EXPECT_EQ(bot.device->log().Count(LogLevel::Warning), 2);
    EXPECT_TRUE(a.history().empty());
}

TEST(Animator, HistoryAndRevisionFollowRealChangesOnly) {
    AnimatedBot bot;
    Animator& a = bot.animator;
    const uint64_t start = a.revision();
    a.SetFloat("Speed", 2);
    a.SetFloat("Speed", 2);  // same value: nothing recorded
    a.SetBool("isDead", true);
    bot.device.Frame();
    EXPECT_EQ(a.currentState(), "Dead");
    // isDead is still true, but no frame runs after this call, so the any-state transition cannot
    // pull the animator back to Dead and the time stays at 0.5.
    a.Play("Idle", 0.5f);
    a.Play("Nowhere");  // unknown state: refused

    std::vector<std::pair<Kind, std::string>> seen;
    for (const auto& c : a.history())
        seen.emplace_back(c.kind, c.name);
    const std::vector<std::pair<Kind, std::string>> expected = {{Kind::SetFloat, "Speed"},
                                                                {Kind::SetBool, "isDead"},
                                                                {Kind::Transition, "Dead"},
                                                                {Kind::Play, "Idle"}};
    EXPECT_EQ(seen, expected);
    // One step for each of the four recorded entries; the repeated Speed value and the refused
    // Play add none.
    EXPECT_EQ(a.revision(), start + 4);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);

    // Networking reads every parameter with its value, in declaration order.
    ASSERT_EQ(a.parameters().size(), 4u);
    EXPECT_EQ(a.parameters()[1].name, "Speed");
    EXPECT_EQ(a.parameters()[1].floatValue, 2);
}

}  // namespace
}  // namespace pinehunt
