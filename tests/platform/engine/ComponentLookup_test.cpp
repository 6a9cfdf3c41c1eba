/*
 * Checks how a game object finds its components by exact type, base class or interface, and that
 * the answers it remembers stay right as components come and go. Tests repeat lookups after
 * adding, destroying or crowding out entries, because a stale answer shows on a later call and not
 * on the first. Destruction takes effect at the end of a frame, so those tests run one before
 * expecting a change. World-wide searches by type are covered at the end.
 */
#include <gtest/gtest.h>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Two unrelated interfaces and components that provide them, to look up by base, by
// interface (a cross cast) and by exact type.
class Shouter {
  public:
    virtual ~Shouter() = default;
    virtual int Loudness() const = 0;
};
class Base : public Component {};
// Shouter is the second base, so a pointer to that part usually has a different address from the
// Left itself. The tests therefore cast &left to Shouter* before comparing.
class Left : public Base, public Shouter {
  public:
    int Loudness() const override { return 1; }
};
class Right : public Base {};
class Loud : public Component, public Shouter {
  public:
    int Loudness() const override { return 9; }
};

// Looks up its siblings while it is being destroyed.
class LooksWhenDestroyed : public Component {
  public:
    explicit LooksWhenDestroyed(int* sawLeft) : sawLeft_(sawLeft) {}
    // Writes 1 or 0, so a value still at -1 afterwards means that this was never called.
    void OnDestroy() override { *sawLeft_ = GetComponent<Left>() != nullptr ? 1 : 0; }

  private:
    int* sawLeft_;
};

TEST(ComponentLookup, FindsTheFirstMatchByExactTypeBaseAndInterface) {
    TestDevice t;
    GameObject& o = t.world().Create("o");
    // The order of adding decides the answers below. Right comes first and so answers for Base and
    // Component, while Shouter passes over Right and stops at Left, ahead of Loud.
    Right& right = o.AddComponent<Right>();
    Left& left = o.AddComponent<Left>();
    Loud& loud = o.AddComponent<Loud>();
    for (int round = 0; round < 3; ++round) {  // the remembered answers are the same
        EXPECT_EQ(o.GetComponent<Right>(), &right);
        EXPECT_EQ(o.GetComponent<Left>(), &left);
        EXPECT_EQ(o.GetComponent<Base>(), &right);
        EXPECT_EQ(o.GetComponent<Shouter>(), static_cast<Shouter*>(&left));
        EXPECT_EQ(o.GetComponent<Loud>(), &loud);
        EXPECT_EQ(o.GetComponent<Component>(), &right);
    }
}

TEST(ComponentLookup, ANullAnswerIsForgottenWhenAComponentIsAdded) {
    TestDevice t;
    GameObject& o = t.world().Create("o");
    // Both lookups fail before anything is added, so that a null answer is there to be remembered.
    // Adding Loud must clear it for the exact type and for the interface alike.
    EXPECT_EQ(o.GetComponent<Shouter>(), nullptr);
    EXPECT_EQ(o.GetComponent<Loud>(), nullptr);
    Loud& loud = o.AddComponent<Loud>();
    EXPECT_EQ(o.GetComponent<Loud>(), &loud);
    EXPECT_EQ(o.GetComponent<Shouter>(), static_cast<Shouter*>(&loud));
}

TEST(ComponentLookup, ADestroyedComponentIsNotFoundOnceItIsGone) {
    TestDevice t;
    GameObject& o = t.world().Create("o");
    Left& first = o.AddComponent<Left>();
    // A second Left makes the lookup move on to another component after the first is gone, instead
    // of merely turning null.
    Left& second = o.AddComponent<Left>();
    EXPECT_EQ(o.GetComponent<Left>(), &first);
    t.world().Destroy(first);
    EXPECT_EQ(o.GetComponent<Left>(), &first);  // destruction waits for the frame's end
    t.Frame();
    EXPECT_EQ(o.GetComponent<Left>(), &second);
    EXPECT_EQ(o.GetComponent<Base>(), &second);
    t.world().Destroy(second);
    t.Frame();
    // With both gone, the class and the interface have to give null; a remembered pointer here
    // would refer to a destroyed component.
    EXPECT_EQ(o.GetComponent<Left>(), nullptr);
    EXPECT_EQ(o.GetComponent<Shouter>(), nullptr);
}

TEST(ComponentLookup, MoreTypesThanRememberedSlotsStillAnswerRight) {
    TestDevice t;
    GameObject& o = t.world().Create("o");
    Left& left = o.AddComponent<Left>();
    Loud& loud = o.AddComponent<Loud>();
    // Twelve different types asked in turn push one another out of the remembered slots.
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(o.GetComponent<Left>(), &left);
        // Absent types take part in the rotation too, so null answers are pushed out and worked
        // out again just like found ones.
        EXPECT_EQ(o.GetComponent<Right>(), nullptr);
        EXPECT_EQ(o.GetComponent<Loud>(), &loud);
        EXPECT_EQ(o.GetComponent<Base>(), &left);
        EXPECT_EQ(o.GetComponent<Shouter>(), static_cast<Shouter*>(&left));
        EXPECT_EQ(o.GetComponent<Component>(), &left);
        EXPECT_EQ(o.GetComponent<LooksWhenDestroyed>(), nullptr);
        // A const type is a separate template argument, yet it must find the same component as the
        // plain one.
        EXPECT_EQ(o.GetComponent<const Left>(), &left);
        EXPECT_EQ(o.GetComponent<const Loud>(), &loud);
        EXPECT_EQ(o.GetComponent<const Base>(), &left);
        EXPECT_EQ(o.GetComponent<const Right>(), nullptr);
        EXPECT_EQ(o.GetComponent<const Shouter>(), static_cast<const Shouter*>(&left));
    }
}

TEST(ComponentLookup, ASiblingDestroyedWithItsObjectSeesTheOthersUntilTheEnd) {
    TestDevice t;
    int sawLeft = -1;
    GameObject& o = t.world().Create("o");
    // This one is added ahead of Left and looks for it from OnDestroy, so the sibling must still
    // be findable while the object is being taken apart.
    o.AddComponent<LooksWhenDestroyed>(&sawLeft);
    o.AddComponent<Left>();
    EXPECT_EQ(o.GetComponent<Left>() != nullptr, true);
    t.world().Destroy(o);
    t.Frame();
    EXPECT_EQ(sawLeft, 1);
}

TEST(ComponentLookup, FindObjectsOfTypeListsEveryMatchInOrder) {
    TestDevice t;
    GameObject& a = t.world().Create("a");
    GameObject& b = t.world().Create("b");
    GameObject& c = t.world().Create("c");
    Left& a1 = a.AddComponent<Left>();
    Right& a2 = a.AddComponent<Right>();
    // Loud derives straight from Component, so object c adds nothing to the search for Base.
    c.AddComponent<Loud>();
    Left& b1 = b.AddComponent<Left>();
    EXPECT_EQ(t.world().FindObjectsOfType<Base>(), (std::vector<Base*>{&a1, &a2, &b1}));
    EXPECT_EQ(t.world().FindObjectsOfType<Right>(), (std::vector<Right*>{&a2}));
    // Added after Right was already searched for once, so the next search has to pick it up and
    // not repeat the earlier list.
    Right& c2 = c.AddComponent<Right>();
    EXPECT_EQ(t.world().FindObjectsOfType<Right>(), (std::vector<Right*>{&a2, &c2}));
    // Components of an inactive object are left out by default; passing true brings b1 back in its
    // place.
    b.SetActive(false);
    EXPECT_EQ(t.world().FindObjectsOfType<Left>(), (std::vector<Left*>{&a1}));
    EXPECT_EQ(t.world().FindObjectsOfType<Left>(true), (std::vector<Left*>{&a1, &b1}));
}

}  // namespace
}  // namespace pinehunt
