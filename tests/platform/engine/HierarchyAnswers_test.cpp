#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// The answers walked afresh up the chain of parents, as a reference for the kept ones.
bool WalkedActive(const GameObject& o) {
    for (const Transform* t = &o.transform(); t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
    }
    return true;
}
const Transform* WalkedRoot(const Transform& t) {
    const Transform* top = &t;
    while (top->parent() != nullptr)
        top = top->parent();
    return top;
}
void ExpectKeptAnswersRight(World& world) {
    for (GameObject* o : world.AllObjects()) {
        EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << o->name();
        EXPECT_EQ(&o->transform().root(), WalkedRoot(o->transform())) << o->name();
    }
}

// Notes, in its hooks, what its object and a watched one answer at that moment.
class Witness : public Component {
  public:
    Witness(GameObject& watched, std::vector<std::string>& journal)
        : watched(&watched), journal(&journal) {}
    GameObject* watched;
    std::vector<std::string>* journal;
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }

  private:
    void Note(const char* hook) {
        journal->push_back(name() + " " + hook + ": " +
                           (watched->activeInHierarchy() ? "on" : "off"));
    }
};

class HierarchyAnswers : public ::testing::Test {
  protected:
    TestDevice t;
    // top > mid > leaf, and a second root `other`.
    GameObject& top = t.world().Create("top");
    GameObject& mid = t.world().Create("mid");
    GameObject& leaf = t.world().Create("leaf");
    GameObject& other = t.world().Create("other");
    void SetUp() override {
        mid.transform().SetParent(&top.transform());
        leaf.transform().SetParent(&mid.transform());
    }
};

TEST_F(HierarchyAnswers, SetActiveOnAnAncestorReachesEveryObjectBelowIt) {
    struct Case {
        const char* step;
        GameObject* object;
        bool active;
        bool top, mid, leaf;  // activeInHierarchy after the step
    };
    const Case cases[] = {
        {"top off", &top, false, false, false, false},
        {"mid off under an inactive top", &mid, false, false, false, false},
        {"top on, mid still off", &top, true, true, false, false},
        {"leaf off under an inactive mid", &leaf, false, true, false, false},
        {"mid on, leaf still off", &mid, true, true, true, false},
        {"leaf on", &leaf, true, true, true, true},
    };
    for (const Case& c : cases) {
        c.object->SetActive(c.active);
        EXPECT_EQ(top.activeInHierarchy(), c.top) << c.step;
        EXPECT_EQ(mid.activeInHierarchy(), c.mid) << c.step;
        EXPECT_EQ(leaf.activeInHierarchy(), c.leaf) << c.step;
        ExpectKeptAnswersRight(t.world());
    }
}

TEST_F(HierarchyAnswers, ReparentingMovesTheRootAndTheActiveFlagOfTheWholeSubtree) {
    EXPECT_EQ(&leaf.transform().root(), &top.transform());
    other.SetActive(false);
    mid.transform().SetParent(&other.transform());  // under an inactive root
    EXPECT_EQ(&mid.transform().root(), &other.transform());
    EXPECT_EQ(&leaf.transform().root(), &other.transform());
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(top.activeInHierarchy());
    ExpectKeptAnswersRight(t.world());

    leaf.transform().SetParent(nullptr);  // a root of its own, active again
    EXPECT_EQ(&leaf.transform().root(), &leaf.transform());
    EXPECT_TRUE(leaf.activeInHierarchy());
    ExpectKeptAnswersRight(t.world());

    top.transform().SetParent(&leaf.transform());  // a whole tree below a former leaf
    EXPECT_EQ(&top.transform().root(), &leaf.transform());
    ExpectKeptAnswersRight(t.world());

    // Refused (a child of its own descendant): nothing changes.
    leaf.transform().SetParent(&top.transform());
    EXPECT_EQ(leaf.transform().parent(), nullptr);
    ExpectKeptAnswersRight(t.world());
}

TEST_F(HierarchyAnswers, HooksOfAnActivationSeeTheNewAnswerOfObjectsNotYetVisited) {
    // mid's hooks run before leaf is visited; the answers below must be right already.
    std::vector<std::string> journal;
    mid.AddComponent<Witness>(leaf, journal);
    top.SetActive(false);
    top.SetActive(true);
    // Reparenting under an inactive object deactivates as well.
    other.SetActive(false);
    mid.transform().SetParent(&other.transform());
    EXPECT_EQ(journal, (std::vector<std::string>{"mid enable: on", "mid disable: off",
                                                 "mid enable: on", "mid disable: off"}));
    ExpectKeptAnswersRight(t.world());
}

TEST_F(HierarchyAnswers, AnObjectDestroyedWithItsParentAnswersAsAloneWhileItGoes) {
    // The destructor runs after the object has been taken off its parent.
    // The destructor runs after the object has been taken off its parent, and the parent
    // (children go first) has been taken off the inactive object above it.
    struct Seen {
        bool active = false, parentActive = false;
        const Transform *root = nullptr, *parentRoot = nullptr;
    };
    struct Farewell : Component {
        GameObject* parent = nullptr;
        Seen* seen = nullptr;
        ~Farewell() override {
            seen->active = gameObject().activeInHierarchy();
            seen->root = &transform().root();
            seen->parentActive = parent->activeInHierarchy();
            seen->parentRoot = &parent->transform().root();
        }
    };
    Seen seen;
    auto& f = leaf.AddComponent<Farewell>();
    f.parent = &mid;
    f.seen = &seen;
    const Transform* const leafAt = &leaf.transform();
    const Transform* const midAt = &mid.transform();
    top.SetActive(false);
    t.world().Destroy(mid);
    t.Frame();
    EXPECT_TRUE(seen.active);  // its own flag, with no parent above it
    EXPECT_EQ(seen.root, leafAt);
    EXPECT_TRUE(seen.parentActive);
    EXPECT_EQ(seen.parentRoot, midAt);
    EXPECT_TRUE(top.transform().children().empty());
    ExpectKeptAnswersRight(t.world());
}

TEST(HierarchyAnswersRandom, KeptAnswersEqualAWalkAfterEveryChange) {
    TestDevice t;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i)
        objects.push_back(&t.world().Create("o" + std::to_string(i)));
    std::mt19937 random(7);
    auto pick = [&] { return objects[random() % objects.size()]; };
    for (int step = 0; step < 3000; ++step) {
        const unsigned kind = random() % 10;
        if (kind < 5) {
            GameObject* child = pick();
            GameObject* parent = random() % 5 == 0 ? nullptr : pick();
            if (parent != nullptr && parent->transform().IsChildOf(child->transform())) continue;
            child->transform().SetParent(parent ? &parent->transform() : nullptr, random() % 2);
        } else if (kind < 9) {
            pick()->SetActive(random() % 2);
        } else {
            // A destroyed object takes its subtree; new roots take their places.
            t.world().Destroy(*pick());
            std::erase_if(objects, [&](GameObject* o) { return o->destroyRequested(); });
            t.Frame();
            while (objects.size() < 24)
                objects.push_back(&t.world().Create("n" + std::to_string(step)));
        }
        ExpectKeptAnswersRight(t.world());
        if (HasFailure()) FAIL() << "at step " << step;
    }
}

}  // namespace
}  // namespace pinehunt
