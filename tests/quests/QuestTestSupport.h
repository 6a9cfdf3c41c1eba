/*
 * Quest sets from MakeSet go into BuildQuestPanel, which registers the row template, creates the
 * widgets and wires them to a QuestManager that starts on the next frame. CompleteInStore and
 * ClaimInStore write the same preference keys the quest code reads, so a test can prepare progress
 * without playing. The usual order is device, store and date, panel, frame. QuestPanel and
 * SlotWidgets own nothing: they point into the device's world, so the device must outlive them.
 */
#pragma once
// Quest sets and a menu quest panel for the quest tests: small sets whose step counts and
// rewards a test chooses, a device whose local date a test sets, and a panel built the way
// a menu scene builds it (slots, claim buttons bound, a row template).

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "quests/LocalDate.h"
#include "quests/QuestData.h"
#include "quests/QuestItemInfo.h"
#include "quests/QuestManager.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {

// The locked text is what a slot shows while the quest is in progress, and the unlock text
// replaces it once the quest is complete. That lets a test tell the two states apart by text
// alone.
inline QuestInfo CoinQuest(std::string task, int cash, float steps = 1, bool useOnlyOnce = false) {
    QuestInfo q;
    q.QuestLockedDecription = std::move(task);
    q.QuestUnlockDescription = "Reward: " + std::to_string(cash) + " coins";
    q.Rewardcash = cash;
    q.completeCounter = steps;
    q.useOnlyOnce = useOnlyOnce;
    return q;
}

// A set of `count` one-step quests "Task <n>" paying 100 * (n + 1) coins.
inline std::shared_ptr<QuestData> MakeSet(std::string prefix, int count) {
    auto set = std::make_shared<QuestData>();
    // The prefix starts every store key of the set: "Daily" gives "Dailyquest_2" for quest 2. Two
    // sets with the same prefix would share their progress.
    set->questPrefix = std::move(prefix);
    for (int n = 0; n < count; ++n)
        set->questInfo.push_back(CoinQuest("Task " + std::to_string(n), 100 * (n + 1)));
    // Each state gets a different colour, so a colour check also tells which state was drawn.
    set->questCompleteColor = Color{0, 1, 0, 1};
    set->questInProgressColor = Color{1, 0.5f, 0, 1};
    set->questHeadingColor = Color{0, 0, 1, 1};
    return set;
}

// A device whose local date the test sets (starting 2024-06-15 10:00:00).
class QuestDevice : public TestDevice {
  public:
    QuestDevice() {
        // The provider reads the member at each call, so assigning to now moves the clock at once.
        // It holds a pointer to this object, which therefore has to stay at its address while the
        // date is in use.
        LocalDate::SetProvider([this] { return now; });
    }
    LocalDateTime now{2024, 6, 15, 10, 0, 0};
};

// Widgets of one daily or game slot.
struct SlotWidgets {
    Text* info = nullptr;
    // Parent of the checkbox. The manager receives just the checkbox, and the frame is kept here
    // so that tests can check it as well.
    GameObject* frame = nullptr;
    GameObject* checkbox = nullptr;
    GameObject* claim = nullptr;
    Button* claimButton = nullptr;
    Text* progress = nullptr;
    Image* bar = nullptr;
};

inline constexpr const char* kRowTemplate = "QuestRow";

// The row template: claim button, go button inside its frame, texts, image and bar.
inline void RegisterRowTemplate(Device& device, Color authoredBar = Color{0.5f, 0.5f, 0.5f, 1}) {
    // The maker runs later, when a row is created, so it captures the bar colour by value; a
    // reference to the parameter would dangle by then.
    device.templates().Register(kRowTemplate, [authoredBar](World& w) -> GameObject& {
        GameObject& row = w.Create("QuestRow");
        QuestItemInfo& info = row.AddComponent<QuestItemInfo>();
        const auto child = [&w](GameObject& parent, const char* name) -> GameObject& {
            GameObject& c = w.Create(name);
            c.transform().SetParent(&parent.transform(), false);
            return c;
        };
        info.gameQuestInfo = child(row, "Task").AddComponent<Text>();
        info.gameQuestReward = child(row, "Reward").AddComponent<Text>();
        GameObject& goFrame = child(row, "GoFrame");
        // The frame alone is inactive. btnGo keeps its own active flag, so it becomes visible when
        // its frame does.
        goFrame.SetActive(false);
        info.btnGo = child(goFrame, "btnGo");
        GameObject& claim = child(row, "Claim");
        Button& claimButton = claim.AddComponent<Button>();
        // The capture refers to the component inside the new row, not to a local copy, so each
        // row's button claims for its own row.
        claimButton.onClick.AddListener([&info] { info.ClaimReward(); });
        info.gameQuestClaim = claimButton;
        info.rewardImage = child(row, "RewardImage").AddComponent<Image>();
        info.questProgress = child(row, "Progress").AddComponent<Text>();
        Image& bar = child(row, "Bar").AddComponent<Image>();
        bar.color = authoredBar;
        info.questProgressBar = bar;
        row.SetActive(false);  // the panel makes each row active
        return row;
    });
}

struct QuestPanel {
    QuestManager* manager = nullptr;
    SlotWidgets daily[2];
    SlotWidgets game[2];
    GameObject* container = nullptr;

    // at() throws for a row that was not made, so a test with too few rows fails there instead of
    // reading past the list.
    QuestItemInfo& Row(size_t i) const { return *manager->questItemInfo.at(i).get(); }
};

// Builds the panel on the device's world; it starts on the next frame.
inline QuestPanel BuildQuestPanel(World& world, std::shared_ptr<const QuestData> daily,
                                  std::shared_ptr<const QuestData> game) {
    RegisterRowTemplate(world.device());
    QuestPanel panel;
    BuildScope build(world);
    GameObject& root = world.Create("QuestPanel");
    // The component is added before its fields are filled in below. This works because its start
    // waits for the next frame, which also gives a test time to change a field after this function
    // returns.
    QuestManager& m = root.AddComponent<QuestManager>();
    panel.manager = &m;
    m.dailyQuestData = std::move(daily);
    // May be null: one test builds a panel without this set to see how the start reacts.
    m.GameQuestData = std::move(game);
    m.questItemInfoTemplate = kRowTemplate;
    const auto child = [&world](GameObject& parent, const std::string& name) -> GameObject& {
        GameObject& c = world.Create(name);
        c.transform().SetParent(&parent.transform(), false);
        return c;
    };
    // Creates one slot's widgets and records them in the given struct. All four slots have the
    // same layout, so daily and game checks can read them alike.
    const auto slot = [&](const std::string& name, SlotWidgets& s) {
        GameObject& object = child(root, name);
        s.info = &child(object, "Info").AddComponent<Text>();
        s.frame = &child(object, "DoneFrame");
        s.checkbox = &child(*s.frame, "Check");
        s.claim = &child(object, "Claim");
        s.claimButton = &s.claim->AddComponent<Button>();
        s.progress = &child(object, "Progress").AddComponent<Text>();
        s.bar = &child(object, "Bar").AddComponent<Image>();
    };
    slot("Daily1", panel.daily[0]);
    slot("Daily2", panel.daily[1]);
    slot("Game1", panel.game[0]);
    slot("Game2", panel.game[1]);
    m.dailyQuestInfo1 = panel.daily[0].info;
    m.dailyQuestCheckbox1 = panel.daily[0].checkbox;
    // Daily slots hand the manager the claim Button, while the game slots below hand it the
    // claim's GameObject.
    m.dailyQuestClaim1 = panel.daily[0].claimButton;
    m.dailyQuestProgress1 = panel.daily[0].progress;
    m.dailyQuestProgressBar1 = panel.daily[0].bar;
    m.dailyQuestInfo2 = panel.daily[1].info;
    m.dailyQuestCheckbox2 = panel.daily[1].checkbox;
    m.dailyQuestClaim2 = panel.daily[1].claimButton;
    m.dailyQuestProgress2 = panel.daily[1].progress;
    m.dailyQuestProgressBar2 = panel.daily[1].bar;
    m.gameQuestInfo1 = panel.game[0].info;
    m.gameQuestCheckbox1 = panel.game[0].checkbox;
    m.gameQuestClaim1 = panel.game[0].claim;
    m.gameQuestProgress1 = panel.game[0].progress;
    m.gameQuestProgressBar1 = panel.game[0].bar;
    m.gameQuestInfo2 = panel.game[1].info;
    m.gameQuestCheckbox2 = panel.game[1].checkbox;
    m.gameQuestClaim2 = panel.game[1].claim;
    m.gameQuestProgress2 = panel.game[1].progress;
    m.gameQuestProgressBar2 = panel.game[1].bar;
    // The listeners capture the manager, which lives in the world, and not the local panel, so
    // returning the panel by value is harmless. The numbers are slot positions, 0 and 1.
    panel.daily[0].claimButton->onClick.AddListener([&m] { m.ClaimDailyReward(0); });
    panel.daily[1].claimButton->onClick.AddListener([&m] { m.ClaimDailyReward(1); });
    panel.game[0].claimButton->onClick.AddListener([&m] { m.ClaimGameReward(0); });
    panel.game[1].claimButton->onClick.AddListener([&m] { m.ClaimGameReward(1); });
    panel.container = &child(root, "List");
    m.questItemInfoContainer = *panel.container;
    return panel;
}

// Marks a quest complete in the store as a match would (every missing step taken).
inline void CompleteInStore(const QuestData& set, int n) {
    // This count is the steps still missing, so 0 means finished. The complete flag is a separate
    // key and both are written to agree: for daily quest 6, "DailyCompleteCount_6" becomes 0 and
    // "Dailyquest_6" becomes 1.
    PlayerPrefs().SetInt(set.questPrefix + "CompleteCount_" + std::to_string(n), 0);
    PlayerPrefs().SetInt(set.questPrefix + "quest_" + std::to_string(n), 1);
}
// A claimed quest is a complete one with its reward flag set as well. No coins are added here, so
// a later coin check still counts from the default amount.
inline void ClaimInStore(const QuestData& set, int n) {
    CompleteInStore(set, n);
    PlayerPrefs().SetInt(set.questPrefix + "questReward_" + std::to_string(n), 1);
}

}  // namespace pinehunt::testing
