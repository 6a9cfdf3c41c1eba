/*
 * Drives objects and components through whole frames of a test device and compares the hooks they
 * receive with an expected list. Recorder writes its hooks as "label.hook" strings into a vector
 * owned by the test, so several components can share one journal and their relative order shows;
 * UpdateOnly just counts. Tests clear the journal between phases, so that a comparison covers one
 * phase. The later tests leave the journal aside and check the lookups of the world, then the
 * pose, version and sibling order of transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Records every hook it receives into a shared journal, tagged with its label.
class Recorder : public Component {
  public:
    // Keeps a reference to the journal, so the vector must be declared before the device: locals
    // die in reverse order, and a hook called during teardown would otherwise push into a dead
    // vector.
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Runs after the note, so whatever the callback causes stands behind "Update" in the
        // journal. The check is needed because calling an empty std::function throws.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    std::function<void()> onUpdate;

  private:
    void Note(const char* hook) { journal_.push_back(label_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string label_;
};

// Only Update: proves that the frame lists include only overridden hooks.
class UpdateOnly : public Component {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Keeps the entries that do not contain the given text anywhere, so a label such as "a." works as
// well as a hook name. Passing "Update" would also drop FixedUpdate and LateUpdate.
std::vector<std::string> Without(const std::vector<std::string>& journal, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& e : journal) {
        if (e.find(hook) == std::string::npos) out.push_back(e);
    }
    return out;
}

TEST(Lifecycle, CreatedActivatedDeactivatedDestroyedInOrder) {
    std::vector<std::string> journal;  // outlives the device, whose teardown still reports
    TestDevice t;
    GameObject& o = t.world().Create("o");
    // On an active object AddComponent itself wakes and enables the component; Start waits for the
    // next frame.
    o.AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    journal.clear();
    t.Frame();  // 1/60 s < one fixed step of 0.02 s: no FixedUpdate in the first frame
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));

    journal.clear();
    o.SetActive(false);
    // A frame runs after the deactivation to show that an inactive object gets neither Update nor
    // LateUpdate.
    t.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable"}));

    journal.clear();
    o.SetActive(true);
    // Three frames make 0.05 s, more than one fixed step, so FixedUpdate may show up from here on
    // and is filtered out of the comparison.
    t.Frame();
    // Start ran once already and never again.
    EXPECT_EQ(Without(journal, "FixedUpdate"),
              (std::vector<std::string>{"a.OnEnable", "a.Update", "a.LateUpdate"}));

    journal.clear();
    t.world().Destroy(o);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    t.Frame();
    // An object marked for destruction still takes part in its last frame; OnDisable and OnDestroy
    // follow after LateUpdate.
    EXPECT_EQ(Without(journal, "FixedUpdate"),
              (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(t.world().objectCount(), 0u);
}

TEST(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
    std::vector<std::string> journal;  // outlives the device, whose teardown still reports
    TestDevice t;
    GameObject& o = t.world().Create("o");
    // Deactivated before the component is added, since adding it to an active object would wake it
    // at once.
    o.SetActive(false);
    o.AddComponent<Recorder>(journal, "a");
    t.Frame();
    EXPECT_TRUE(journal.empty());
    // SetActive calls both hooks before it returns, with no frame in between.
    o.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // Destroying an object that never woke calls no OnDestroy of its components.
    GameObject& sleeper = t.world().Create("sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>(journal, "s");
    t.world().Destroy(sleeper);
    journal.clear();
    t.Frame();
    // The object "o" is still active and updates in this frame, so its entries are taken out by
    // label. An empty rest means that "s" received neither OnDisable nor OnDestroy.
    EXPECT_EQ(Without(Without(journal, "a."), "FixedUpdate"), std::vector<std::string>{});
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsAndUpdatesNextFrame) {
    std::vector<std::string> journal;  // outlives the device, whose teardown still reports
    TestDevice t;
    GameObject& spawner = t.world().Create("spawner");
    auto& rec = spawner.AddComponent<Recorder>(journal, "spawner");
    bool spawned = false;
    rec.onUpdate = [&] {
        // Without this guard the second frame would create another child and spoil its expected
        // list.
        if (spawned) return;
        spawned = true;
        t.world().Create("child").AddComponent<Recorder>(journal, "child");
    };
    t.Frame();
    EXPECT_EQ(Without(journal, "FixedUpdate"),
              (std::vector<std::string>{"spawner.Awake", "spawner.OnEnable", "spawner.Start",
                                        "spawner.Update", "child.Awake", "child.OnEnable",
                                        "spawner.LateUpdate"}))
        << "the new object wakes at once but is not updated in the pass that created it";
    journal.clear();
    t.Frame();
    // A pending Start runs ahead of the whole update pass: child.Start comes even before the
    // Update of the older spawner.
    EXPECT_EQ(Without(journal, "FixedUpdate"),
              (std::vector<std::string>{"child.Start", "spawner.Update", "child.Update",
                                        "spawner.LateUpdate", "child.LateUpdate"}));
}

TEST(Lifecycle, BuilderWakesComponentsAfterAllFieldsAreSet) {
    std::vector<std::string> journal;  // outlives the device, whose teardown still reports
    TestDevice t;
    {
        // While this scope lives, Awake and OnEnable are held back, so parents and fields can be
        // set in any order. Its end releases them, component by component: "p" gets both hooks
        // before "c" gets its first.
        BuildScope build(t.world());
        GameObject& parent = t.world().Create("parent");
        parent.AddComponent<Recorder>(journal, "p");
        GameObject& child = t.world().Create("child");
        child.transform().SetParent(&parent.transform());
        child.AddComponent<Recorder>(journal, "c");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal,
              (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentIsSkippedAndKeepsItsObjectAlive) {
    TestDevice t;
    GameObject& o = t.world().Create("o");
    auto& u = o.AddComponent<UpdateOnly>();
    t.Frames(3);
    EXPECT_EQ(u.updates, 3);
    // The object stays active; just this component leaves the update pass. The count stands at 3
    // for three frames and then goes on to 3 + 2 = 5.
    u.setEnabled(false);
    t.Frames(3);
    EXPECT_EQ(u.updates, 3);
    u.setEnabled(true);
    t.Frames(2);
    EXPECT_EQ(u.updates, 5);
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndDestroyTakesThem) {
    std::vector<std::string> journal;  // outlives the device, whose teardown still reports
    TestDevice t;
    GameObject& parent = t.world().Create("parent");
    GameObject& child = t.world().Create("child");
    child.transform().SetParent(&parent.transform());
    child.AddComponent<Recorder>(journal, "c");
    journal.clear();
    parent.SetActive(false);
    // The child's own flag is untouched; its effective state also depends on the parents above it.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    // The plain reference to the child dangles once the frame has destroyed it, so the check below
    // goes through a Ref, which then reads as empty.
    Ref<GameObject> childRef(child);
    t.world().Destroy(parent);
    t.Frame();
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(journal.back(), "c.OnDestroy");
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
    std::vector<std::string> journal;  // outlives the device, whose teardown still reports
    TestDevice t;
    GameObject& o = t.world().Create("o");
    auto& rec = o.AddComponent<Recorder>(journal, "a");
    Ref<Recorder> ref(rec);
    // Destroying a component, not its object: the object stays in the world and can still be
    // found.
    t.world().Destroy(rec);
    t.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(t.world().Find("o"), &o);
}

TEST(Lifecycle, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    TestDevice t;
    // Created before the counting object, so the exception is thrown ahead of that object's
    // Update. A count of 2 after two frames shows that the pass went on both times.
    t.world().Create("bad").AddComponent<Thrower>();
    auto& after = t.world().Create("good").AddComponent<UpdateOnly>();
    t.Frames(2);
    EXPECT_EQ(after.updates, 2);
    EXPECT_TRUE(t->log().Contains("Update of 'bad' failed: boom", LogLevel::Error));
}

TEST(Finding, ByNameTagTypeAndPathSkipInactiveObjects) {
    TestDevice t;
    World& w = t.world();
    GameObject& a = w.Create("Hunter");
    a.setTag("Player");
    GameObject& b = w.Create("Bear");
    b.setTag("Flesh");
    b.AddComponent<UpdateOnly>();
    GameObject& head = w.Create("Head");
    head.transform().SetParent(&b.transform());

    EXPECT_EQ(w.Find("Hunter"), &a);
    // A path names the parent first, then the child below it.
    EXPECT_EQ(w.Find("Bear/Head"), &head);
    EXPECT_EQ(w.Find("Nobody"), nullptr);
    EXPECT_EQ(w.FindWithTag("Flesh"), &b);
    EXPECT_EQ(w.FindObjectOfType<UpdateOnly>()->gameObject().name(), "Bear");

    // Switching off the bear hides its head from the lookups too, although the head's own flag is
    // still on.
    b.SetActive(false);
    EXPECT_EQ(w.Find("Bear"), nullptr);
    EXPECT_EQ(w.Find("Bear/Head"), nullptr);
    EXPECT_EQ(w.FindWithTag("Flesh"), nullptr);
    EXPECT_EQ(w.FindObjectOfType<UpdateOnly>(), nullptr);
    EXPECT_NE(w.FindObjectOfType<UpdateOnly>(/*includeInactive=*/true), nullptr);
    // Unlike the lookups of the world, this walk up the parents does find a component on an
    // inactive object.
    EXPECT_EQ(head.GetComponentInParent<UpdateOnly>(), b.GetComponent<UpdateOnly>());
}

TEST(Transforms, ChildFollowsParentAndReparentingKeepsWorldPose) {
    TestDevice t;
    GameObject& parent = t.world().Create("parent");
    GameObject& child = t.world().Create("child");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Math::Euler(0, 90, 0));
    child.transform().SetParent(&parent.transform(), false);
    child.transform().setLocalPosition({0, 0, 2});  // two metres ahead of the parent
    const Vector3 p = child.transform().position();
    // The yaw turns the local offset (0, 0, 2) into (2, 0, 0); added to the parent's x of 10 that
    // gives 12.
    EXPECT_NEAR(p.x, 12, 1e-4);  // yaw +90 turns forward to the right (+x)
    EXPECT_NEAR(p.z, 0, 1e-4);

    parent.transform().Translate({0, 5, 0});
    EXPECT_NEAR(child.transform().position().y, 5, 1e-4);

    // The world version moves with any change on the way to the root, and only then.
    const uint64_t before = child.transform().worldVersion();
    GameObject& stranger = t.world().Create("stranger");
    stranger.transform().Translate({3, 0, 0});
    (void)child.transform().position();
    (void)parent.transform().rotation();
    EXPECT_EQ(child.transform().worldVersion(), before)
        << "reading the pose or moving another object is no change";
    // Moves along the world's z axis. Along the parent's own z, which points to +x after the yaw,
    // the child would end at x = 12.5 instead of the 12 expected below.
    parent.transform().Translate({0, 0, 0.5f});
    const uint64_t moved = child.transform().worldVersion();
    EXPECT_GT(moved, before) << "a parent's move is the child's move";

    // With true the world pose is kept: x stays 12 and y stays 5, while the local position is
    // recomputed for having no parent.
    child.transform().SetParent(nullptr, true);
    EXPECT_GT(child.transform().worldVersion(), moved) << "so is leaving the parent";
    parent.transform().Translate({0, 0, -0.5f});
    EXPECT_NEAR(child.transform().position().x, 12, 1e-4);
    EXPECT_NEAR(child.transform().position().y, 5, 1e-4);
    EXPECT_EQ(parent.transform().childCount(), 0);

    // Sibling order is the drawing order of widgets; it can be changed in place.
    GameObject& second = t.world().Create("second");
    GameObject& third = t.world().Create("third");
    second.transform().SetParent(&parent.transform());
    third.transform().SetParent(&parent.transform());
    // Second was attached first and already has index 0, so this leaves the order as it is;
    // SetAsLastSibling then swaps the two.
    second.transform().SetAsFirstSibling();
    EXPECT_EQ(parent.transform().GetChild(0), &second.transform());
    second.transform().SetAsLastSibling();
    EXPECT_EQ(second.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(parent.transform().GetChild(0), &third.transform());
    second.transform().SetParent(nullptr);
    third.transform().SetParent(nullptr);

    // A parent cannot become its own descendant's child.
    child.transform().SetParent(&parent.transform());
    // Has to be refused: parent and child would each be above the other, and a walk up to the root
    // would not end. The parent stays a root and an error is logged.
    parent.transform().SetParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_TRUE(t->log().Contains("own descendant", LogLevel::Error));
}

}  // namespace
}  // namespace pinehunt
