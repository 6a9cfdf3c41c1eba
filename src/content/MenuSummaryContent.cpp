/*
 * Builds the summary popup of the last match and gives its labels and buttons to a SummeryPanal
 * component. Each row yields a count label and a coin label, which are stored in the component's
 * named fields; the coin labels also go into one ordered list with the total. The root stays
 * active while the popup below it starts hidden, and the numbers are placeholders until the
 * component writes them.
 */
#include "content/MenuSummaryContent.h"

#include <string>

#include "content/UiWidgets.h"
#include "match/SummeryPanal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt {

namespace {

using namespace MenuSummaryContent;

using UiWidgets::Label;
using UiWidgets::Widget;

Button& ButtonWithCaption(World& world, GameObject& parent, const std::string& name,
                          const std::string& caption, bool active) {
    return UiWidgets::CaptionedButton(world, parent, name, caption, 24, active);
}

// The two labels of one summary row that change, returned together so the caller can store them in
// separate fields.
struct Row {
    Ref<Text> count;
    Ref<Text> coins;
};

// The caption is both the visible text and the row object's name. Both numbers start at "0", so a
// row with nothing to report still reads correctly.
Row SummaryRow(World& world, GameObject& window, const std::string& caption,
               const std::string& countName, const std::string& coinName) {
    GameObject& row = Widget(world, window, caption);
    Label(world, row, "Caption", caption, 24).alignment = TextAnchor::MiddleLeft;
    return Row{Label(world, row, countName, "0", 24), Label(world, row, coinName, "0", 24)};
}

}  // namespace

SummeryPanal& BuildSummaryPanel(World& world) {
    // The scope lasts until the function returns, so it covers the component and all the
    // references assigned to it below.
    BuildScope build(world);
    GameObject& root = world.Create(kRoot);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 50;
    AudioSource& sound = root.AddComponent<AudioSource>();
    // Without this the tick could sound as soon as the menu opens; it is meant to be played
    // through summary.coin.
    sound.playOnAwake = false;
    sound.clip = AudioClip{"coin_tick", 0.2f};
    SummeryPanal& summary = root.AddComponent<SummeryPanal>();
    summary.coin = sound;

    GameObject& window = Widget(world, root, kPopup, false);
    window.AddComponent<Image>().sprite = "ui_popup_panel";
    summary.summeryPopup = window;
    Label(world, window, "Heading", "MATCH SUMMARY", 36);

    const Row monsters =
        SummaryRow(world, window, "Monsters", "monsterKilled", "coinMonsterKilled");
    const Row players = SummaryRow(world, window, "Hunters", "playerKilled", "coinPlayerKilled");
    const Row pigs =
        SummaryRow(world, window, "Feral Pigs", "feralPigKilled", "coinFeralPigKilled");
    const Row bears = SummaryRow(world, window, "Bears", "bearKilled", "coinBearKilled");
    const Row wolves = SummaryRow(world, window, "Wolves", "wolfKilled", "coinwolfKilled");
    const Row quests = SummaryRow(world, window, "Quests", "questCompleted", "coinQuestCompleted");
    // Counts and coins are paired by hand, so a new kind of kill needs a row, two assignments here
    // and an entry in CoinCounterText.
    summary.monsterKilled = monsters.count;
    summary.coinMonsterKilled = monsters.coins;
    summary.playerKilled = players.count;
    summary.coinPlayerKilled = players.coins;
    summary.feralPigKilled = pigs.count;
    summary.coinFeralPigKilled = pigs.coins;
    summary.bearKilled = bears.count;
    summary.coinBearKilled = bears.coins;
    summary.wolfKilled = wolves.count;
    summary.coinwolfKilled = wolves.coins;
    summary.questCompleted = quests.count;
    summary.coinQuestCompleted = quests.coins;
    summary.totalcoin = Label(world, window, "totalcoin", "0", 32);
    // The list follows the rows from top to bottom and ends with the total: six coin labels at 0
    // to 5, the total at 6. It refers to the same labels as the named fields, and totalcoin must
    // be assigned before this line or the last entry would be empty.
    summary.CoinCounterText = {monsters.coins, players.coins, pigs.coins,       bears.coins,
                               wolves.coins,   quests.coins,  summary.totalcoin};

    // All three buttons start hidden, and the component gets their objects so that it can show
    // them when it is time.
    Button& rewarded = ButtonWithCaption(world, window, kRewardedButton, "DOUBLE (AD)", false);
    // The capture refers to the component itself, not to a local, so it remains usable after this
    // function returns. The button sits under the same root as the component.
    rewarded.onClick.AddListener([&summary] { summary.DoubleReward(); });
    summary.rewardedButton = rewarded.gameObject();
    Button& done = ButtonWithCaption(world, window, kDoneButton, "DONE", false);
    // DONE and the X button do the same thing: they hide the popup and leave the reward alone.
    // Only the rewarded button calls DoubleReward.
    done.onClick.AddListener([&window] { window.SetActive(false); });
    summary.doneButton = done.gameObject();
    Button& cross = ButtonWithCaption(world, window, kCrossButton, "X", false);
    cross.onClick.AddListener([&window] { window.SetActive(false); });
    summary.btnCross = cross.gameObject();
    return summary;
}

}  // namespace pinehunt
