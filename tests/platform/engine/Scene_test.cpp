/*
 * Registers scene and template builders with a TestDevice, loads or instantiates them, and checks
 * what the world then holds. A scene load is requested by the call but carried out as frames run,
 * which is why the tests step frames before looking. Marker components record Awake and OnDestroy,
 * showing that Awake waits for the builder to finish and that objects of the old scene are
 * destroyed.
 */
#include <gtest/gtest.h>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

class Marker : public Component {
  public:
    // Null means that destruction is not counted.
    explicit Marker(int* destroyed = nullptr) : destroyed_(destroyed) {}
    void OnDestroy() override {
        if (destroyed_ != nullptr) ++*destroyed_;
    }
    int awakeCount = 0;
    int configured = 0;
    // Holds the value of configured at the moment of Awake, so 7 or 3 here proves that the
    // builder's write came first; -1 means that Awake has not run.
    int seenAtAwake = -1;
    void Awake() override {
        ++awakeCount;
        seenAtAwake = configured;
    }

  private:
    int* destroyed_;
};

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        t.device().scenes().Register("Splash", 0, [this](World& w) {
            w.Create("SplashThing").AddComponent<Marker>(&destroyed);
        });
        t.device().scenes().Register("Menu", 1, [this](World& w) {
            auto& m = w.Create("MenuThing").AddComponent<Marker>(&destroyed);
            m.configured = 7;  // set by the builder before Awake
        });
    }
    TestDevice t;
    int destroyed = 0;
};

TEST_F(Scenes, LoadReplacesTheOldSceneAndKeepsKeptObjects) {
    std::vector<std::pair<std::string, std::string>> changes;
    t->scenes().activeSceneChanged.AddListener([&](const SceneInfo& from, const SceneInfo& to) {
        changes.emplace_back(from.name, to.name);
    });

    t->scenes().LoadScene(0);  // build index 0 is the splash scene
    EXPECT_TRUE(t->scenes().loading());
    t.Frame();
    EXPECT_FALSE(t->scenes().loading());
    ASSERT_NE(t.world().Find("SplashThing"), nullptr);
    EXPECT_EQ(t->scenes().activeScene().buildIndex, 0);

    GameObject& kept = t.world().Create("Kept");
    // Shares the counter with the splash marker, so a total of 1 after the next load, with this
    // object still found, means that just the splash one was destroyed.
    kept.AddComponent<Marker>(&destroyed);
    DontDestroyOnLoad(kept);

    t->scenes().LoadScene("Menu");
    t.Frame();
    EXPECT_EQ(t.world().Find("SplashThing"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(t.world().Find("Kept"), &kept);
    GameObject* menu = t.world().Find("MenuThing");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetComponent<Marker>()->seenAtAwake, 7) << "Awake sees the builder's fields";
    EXPECT_EQ(t->scenes().activeScene().name, "Menu");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"", "Splash"},
                                                                         {"Splash", "Menu"}}));
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0, 1e-9);
}

TEST_F(Scenes, AsyncLoadTakesFramesAndCanWaitForActivation) {
    auto op = t->scenes().LoadSceneAsync("Menu");
    op->allowSceneActivation = false;
    t.Frames(10);
    EXPECT_FALSE(op->isDone);
    // Progress is held at 0.9 while activation is disallowed, here over 10 frames; one frame after
    // it is allowed the scene is in the world.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(t.world().Find("MenuThing"), nullptr);
    op->allowSceneActivation = true;
    t.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(t.world().Find("MenuThing"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
    t->scenes().LoadScene(0);
    t.Frame();
    // Both bad requests fall within one frame, and each must leave its own error while Splash
    // stays active.
    t->scenes().LoadScene("Nowhere");
    t->scenes().LoadScene(42);
    t.Frame();
    EXPECT_EQ(t->scenes().activeScene().name, "Splash");
    EXPECT_TRUE(t->log().Contains("'Nowhere' couldn't be loaded", LogLevel::Error));
    EXPECT_TRUE(t->log().Contains("build index 42", LogLevel::Error));
}

TEST(Templates, InstantiatePlacesAndWakesOnceConfigured) {
    TestDevice t;
    t->templates().Register("Bear", [](World& w) -> GameObject& {
        GameObject& o = w.Create("Bear");
        o.setTag("Flesh");
        // Set after AddComponent returns, so Awake must not run inside AddComponent while a
        // template is being built.
        o.AddComponent<Marker>().configured = 3;
        return o;
    });
    GameObject* bear = Instantiate("Bear", {1, 2, 3}, Math::Euler(0, 90, 0));
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(bear->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(bear->GetComponent<Marker>()->seenAtAwake, 3);
    EXPECT_EQ(bear->GetComponent<Marker>()->awakeCount, 1);
    EXPECT_EQ(Instantiate("Dragon"), nullptr);
    EXPECT_TRUE(t->log().Contains("Template 'Dragon' is not registered", LogLevel::Error));
}

}  // namespace
}  // namespace pinehunt
