// The "GamePlay" world holds the forest's scene components where data/forest.json puts
// them: monster regions, safe zones, house boundaries over their navigation hints, and the
// footprint trails with their shared textures.

#include <gtest/gtest.h>

#include "content/ForestMap.h"
#include "content/GameContent.h"
#include "content/GamePlayScene.h"
#include "creatures/FootStep.h"
#include "creatures/SafeZone.h"
#include "creatures/TriggerMonstersZone.h"
#include "platform/engine/media/Material.h"
#include "platform/engine/media/Renderer.h"
#include "platform/net/NetTestWorld.h"
#include "platform/physics/Collider.h"
#include "profile/Constants.h"

namespace pinehunt::testing {
namespace {

constexpr float kTolerance = 1e-3f;

// Brings one device into a room and then into the loaded scene before each test. The tests open a
// DeviceScope of their own, because the one in SetUp ends when SetUp returns.
class GamePlayPlacement : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceScope scope(net_.device(0));
        RegisterGameContent(net_.device(0));
        // Set before the scene loads, so the scene starts with the tutorial already marked as
        // done.
        Constants::IsGameplayTutorialComplete(true);
        net_.CreateRoom(0, "hunt");
        net_.Settle();
        net_.device(0).scenes().LoadScene(GamePlayScene::kName);
        // This half second is part of the footprint test's timing, so changing it shifts when the
        // trails take their first step.
        net_.Advance(0.5);
    }

    World& world() { return net_.device(0).world(); }
    GameObject& Find(const std::string& name) {
        GameObject* object = world().Find(name);
        if (object == nullptr) ADD_FAILURE() << "no object '" << name << "'";
        return object != nullptr ? *object : world().Create("missing " + name);
    }
    // `name` among the children of `parent`.
    static GameObject* ChildNamed(GameObject& parent, const std::string& name) {
        // Looks at direct children only and returns the first match, or null when there is none.
        // Objects of the same name under another parent are therefore not confused.
        Transform& t = parent.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            if (t.GetChild(i)->gameObject().name() == name) return &t.GetChild(i)->gameObject();
        }
        return nullptr;
    }
    static void ExpectAt(const GameObject& object, Vector3 where) {
        // Compares each axis on its own, so a failure shows which coordinate is off.
        const Vector3 p = object.transform().position();
        EXPECT_NEAR(p.x, where.x, kTolerance) << object.name();
        EXPECT_NEAR(p.y, where.y, kTolerance) << object.name();
        EXPECT_NEAR(p.z, where.z, kTolerance) << object.name();
    }
    // Whether footprint `print` shows the lit texture and its highlight.
    static bool Lit(Renderer& print) {
        Material* m = print.material();
        // The highlight is taken to be the print's first child, so the order of children matters
        // here.
        const bool highlighted = print.transform().GetChild(0)->gameObject().activeSelf();
        // Texture and highlight must be both on or both off. A print without a material counts as
        // unlit, so it fails here if its highlight is active.
        EXPECT_EQ(m != nullptr && m->mainTexture == ForestMap::Shared().footprints().enabledTexture,
                  highlighted)
            << print.gameObject().name() << ": texture and highlight disagree";
        return highlighted;
    }

    const ForestMap& map_ = ForestMap::Shared();
    NetTestWorld net_{1};
};

TEST_F(GamePlayPlacement, EveryMonsterRegionAndSafeZoneHasItsComponentOnItsVolume) {
    DeviceScope scope(net_.device(0));
    for (const MonsterRegion& region : map_.monsterRegions()) {
        GameObject& volume = Find(region.volume.name);
        ExpectAt(volume, region.volume.center);
        const TriggerMonstersZone* zone = volume.GetComponent<TriggerMonstersZone>();
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(zone, nullptr) << region.volume.name;
        EXPECT_EQ(zone->MonsterName, region.MonsterName);
        ASSERT_TRUE(zone->effect) << "the boundary effect";
        // The effect has to exist but start hidden, since nobody has entered the region yet.
        EXPECT_FALSE(zone->effect->activeSelf());
        ASSERT_NE(volume.GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(volume.GetComponent<BoxCollider>()->isTrigger());
    }
    for (const MapVolume& z : map_.safeZones()) {
        // Safe zones carry a prefix in the world that their data lacks, whereas a region's volume
        // is found by its data name as it stands.
        GameObject& volume = Find("SafeZone " + z.name);
        ExpectAt(volume, z.center);
        EXPECT_NE(volume.GetComponent<SafeZone>(), nullptr) << z.name;
    }
}

TEST_F(GamePlayPlacement, EveryHouseBoundaryHidesThatHousesNavigationHints) {
    DeviceScope scope(net_.device(0));
    // Counts the hints over all houses. Without the check at the end, a data file with no hints
    // would skip the inner loop and pass without testing anything.
    size_t hints = 0;
    for (const MapHouse& h : map_.houses()) {
        SCOPED_TRACE(h.name);
        GameObject& house = Find("House " + h.name);
        GameObject& volume = Find(h.boundary.name);
        ExpectAt(volume, h.boundary.center);
        const HouseBoundary* boundary = volume.GetComponent<HouseBoundary>();
        ASSERT_NE(boundary, nullptr);
        // The sizes must match before the loop uses one index for both lists.
        ASSERT_EQ(boundary->navigationElements.size(), h.navigationHints.size());
        for (size_t i = 0; i < h.navigationHints.size(); ++i) {
            GameObject* hint = ChildNamed(house, "NavigationHint " + std::to_string(i));
            ASSERT_NE(hint, nullptr);
            // Compares identity, not just position: the boundary must refer to the hint under its
            // own house, in the order of the data.
            EXPECT_EQ(boundary->navigationElements[i].get(), hint);
            ExpectAt(*hint, h.navigationHints[i]);
            // The position has already been matched with the data, so this ties the height given
            // in the data to the terrain.
            EXPECT_NEAR(hint->transform().position().y,
                        map_.GroundHeight(h.navigationHints[i].x, h.navigationHints[i].z),
                        kTolerance)
                << "on the ground";
            EXPECT_TRUE(hint->activeSelf());
            EXPECT_FALSE(h.boundary.Contains(hint->transform().position()))
                << "a hint leads to the house from outside";
        }
        hints += h.navigationHints.size();
        ASSERT_TRUE(boundary->navigator);
        // Looked up among this house's children, so a boundary wired to another house's navigator
        // fails.
        EXPECT_EQ(boundary->navigator.get(), ChildNamed(house, "Navigator"));
    }
    EXPECT_GT(hints, 0u) << "the shipped houses have hints";
}

TEST_F(GamePlayPlacement, FootprintTrailsLieWhereTheDataSaysAndLightInTurn) {
    DeviceScope scope(net_.device(0));
    const Footprints& data = map_.footprints();
    ASSERT_FALSE(data.trails.empty()) << "the shipped forest has trails";
    GameObject& all = Find("Footprints");
    const FootStepManager* textures = all.GetComponent<FootStepManager>();
    ASSERT_NE(textures, nullptr);
    // The static instance must be this very component, not a second manager elsewhere.
    EXPECT_EQ(FootStepManager::instance(), textures);
    EXPECT_EQ(textures->enableFootStepTexture, data.enabledTexture);
    EXPECT_EQ(textures->disableFootStepTexture, data.disabledTexture);

    std::vector<FootStep*> trails;
    for (const FootprintTrail& trail : data.trails) {
        SCOPED_TRACE(trail.name);
        GameObject* chain = ChildNamed(all, "Trail " + trail.name);
        ASSERT_NE(chain, nullptr);
        FootStep* steps = chain->GetComponent<FootStep>();
        ASSERT_NE(steps, nullptr);
        EXPECT_FLOAT_EQ(steps->delay, trail.delay);
        // Needed before the loop below, which indexes the renderers by the trail's steps.
        ASSERT_EQ(steps->renderers.size(), trail.steps.size());
        for (size_t i = 0; i < trail.steps.size(); ++i) {
            Renderer* print = steps->renderers[i].get();
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->gameObject().name(), "Footprint " + std::to_string(i));
            ExpectAt(print->gameObject(), trail.steps[i].position);
            // At the start, the first print of a trail is lit and the rest are dark. Lit also
            // checks that texture and highlight agree on each of them.
            EXPECT_EQ(Lit(*print), i == 0) << "step " << i << " after the scene started";
        }
        trails.push_back(steps);
    }
    // The scene started 0.5 s ago: every trail moves on one step every `delay` seconds.
    const float delay = data.trails.front().delay;
    // Together with the half second in SetUp, the elapsed time is delay + 0.5. With a delay of 2
    // that is 2.5 s, past the first step at 2 and short of the second at 4, so the index is 1.
    net_.Advance(delay);
    for (size_t t = 0; t < trails.size(); ++t) {
        // A trail with another delay may be at a different step by now, so it is left out. The
        // first trail always takes part, as the delay is its own.
        if (data.trails[t].delay != delay) continue;
        EXPECT_EQ(trails[t]->footStepIndex, 1) << data.trails[t].name;
        // The light moves on rather than spreading: the previous print must go dark when the next
        // one is lit.
        EXPECT_FALSE(Lit(*trails[t]->renderers[0]));
        EXPECT_TRUE(Lit(*trails[t]->renderers[1]));
    }
}

}  // namespace
}  // namespace pinehunt::testing
