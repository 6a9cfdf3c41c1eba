#pragma once
// A match whose managers carry the authored quest sets (copies a test may change), with a
// population manager holding test creatures and bots, and quest markers that record what
// the match switched. The local player's kill values are posted as the master's kill
// accounting posts them, so the property change reaches UpdateQuest as in a match.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/QuestContent.h"
#include "match/AIManager.h"
#include "match/HudWidgets.h"
#include "match/PlayerProperties.h"
#include "match/QuestMarkersPort.h"
#include "quests/QuestData.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {

// A bot hunter as the population lists it.
class QuestTestBot : public Component, public PopulationBot {
  public:
    void SetUpFromPopulation(WaypointGroup*, int32_t, const std::string&) override {}
    void Init() override {}
    int32_t PopulationSlot() const override { return 0; }
    std::string PopulationName() const override { return name(); }
};

struct MarkerRecorder final : Object, QuestMarkersPort {
    std::map<const CreatureAI*, bool> creatures;  // last state switched
    std::map<const Component*, bool> bots;
    int calls = 0;

    // Replaces the match content's markers on the current device.
    void Bind() { questMarkersPort.Bind(*this, *this); }
    void SetCreatureIndicator(CreatureAI& c, bool on) override {
        creatures[&c] = on;
        ++calls;
    }
    void SetBotMarker(Component& b, bool on) override {
        bots[&b] = on;
        ++calls;
    }
    bool Marked(const CreatureAI& c) const {
        auto it = creatures.find(&c);
        return it != creatures.end() && it->second;
    }
    bool Marked(const Component& b) const {
        auto it = bots.find(&b);
        return it != bots.end() && it->second;
    }
};

class QuestMatch {
  public:
    explicit QuestMatch(bool tutorialComplete = true)
        : world(MatchWorldOptions::With(1, tutorialComplete)) {
        world.StartMatch();
        DeviceScope scope(world.device(0));
        daily = std::make_shared<QuestData>(*SharedQuestContent().dailyQuestData);
        game = std::make_shared<QuestData>(*SharedQuestContent().GameQuestData);
        QuestContent content = SharedQuestContent();
        content.dailyQuestData = daily;
        content.GameQuestData = game;
        ApplyQuestContent(*manager(), content);
        markers.Bind();
        World& w = world.device(0).world();
        BuildScope build(w);
        GameObject& populationObject = w.Create("Population");
        AIManager& p = populationObject.AddComponent<AIManager>();
        p.setEnabled(false);  // the lists only: no spawning
        population = &p;
    }

    GameManager* manager() { return world.manager(0); }
    UIManager* hud() { return world.hud(0); }
    Device& device() { return world.device(0); }

    // The in-game quest drawn by the match start (5 s after it).
    void WaitForTheDraw() { world.Advance(GameManager::kIngameQuestDelay + 0.5); }

    // Sets a kill value of the local player and lets the change come back.
    void Post(std::string_view key, int value) {
        DeviceScope scope(device());
        PlayerProperties::Set(PlayerRef{world.actor(0)}, key, value);
        world.Advance(0.2);
    }

    // Makes every daily quest but `only` ineligible for the in-game draw, then draws.
    void DrawInGameQuest(int only) {
        DeviceScope scope(device());
        const std::shared_ptr<QuestData> saved = std::make_shared<QuestData>(*daily);
        for (int n = 0; n < daily->questCount(); ++n) {
            if (n == only) continue;
            daily->questInfo[static_cast<size_t>(n)].useOnlyOnce = true;
            PlayerPrefs().SetInt("Dailyquest_" + std::to_string(n), 1);
        }
        if (QuestData::DailyQuestIndex0() == only) QuestData::DailyQuestIndex0(only == 0 ? 1 : 0);
        if (QuestData::DailyQuestIndex1() == only) QuestData::DailyQuestIndex1(only == 2 ? 3 : 2);
        if (QuestData::QuestIndexInGame() == only) QuestData::QuestIndexInGame(-1);
        manager()->InitIngameQuest();
        // Back to the authored set, with every other quest in progress again.
        *daily = *saved;
        for (int n = 0; n < daily->questCount(); ++n) {
            if (n != only) PlayerPrefs().SetInt("Dailyquest_" + std::to_string(n), 0);
        }
    }

    void SetDailyQuests(int first, int second) {
        DeviceScope scope(device());
        QuestData::DailyQuestIndex0(first);
        QuestData::DailyQuestIndex1(second);
    }

    CreatureAI& Creature(const std::string& name, bigFootType kind) {
        CreatureAI& c = world.MakeCreature(0, name, kind, -1);
        DeviceScope scope(device());
        population->AddCreature(c);
        return c;
    }
    QuestTestBot& Bot(const std::string& name) {
        DeviceScope scope(device());
        QuestTestBot& bot = device().world().Create(name).AddComponent<QuestTestBot>();
        population->AddBot(bot);
        return bot;
    }

    int Coins() { return world.Coins(0); }
    Constants::RunValues& Run() { return world.Run(0); }
    const std::vector<std::pair<std::string, std::string>>& notifications() {
        return world.providers(0).notifications;
    }
    int NotificationsHeaded(const std::string& heading) {
        int n = 0;
        for (const auto& [h, d] : notifications())
            n += h == heading ? 1 : 0;
        return n;
    }
    std::string HudLine() { return HudWidgets::TextOf(manager()->IngameQuestDisplayer); }
    // Side messages shown so far that read `text`.
    int SideMessages(const std::string& text) {
        int n = 0;
        for (const Ref<Text>& slot : manager()->SideNoticification) {
            const Text* t = slot.get();
            if (t != nullptr && t->gameObject().activeSelf() && t->text == text) ++n;
        }
        return n;
    }
    int Stored(const std::string& key, int fallback = -99) {
        DeviceScope scope(device());
        return PlayerPrefs().GetInt(key, fallback);
    }

    MatchWorld world;
    std::shared_ptr<QuestData> daily;
    std::shared_ptr<QuestData> game;
    MarkerRecorder markers;
    AIManager* population = nullptr;
};

}  // namespace pinehunt::testing
