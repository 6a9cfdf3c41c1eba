// Other phones' names in the match — the floating name tag and label of a hunter's avatar
// and the joined/left notice — shown through the player name rule: one short line of
// plain characters, whatever the other phone calls itself.

#include <gtest/gtest.h>

#include "lobby/PlayerNameRules.h"
#include "match/PlayerNameTag.h"
#include "platform/engine/ui/Text.h"
#include "support/MatchWorld.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

struct NameCase {
    const char* name;
    std::string nickName;
    std::string shown;
};

class MatchNames : public ::testing::TestWithParam<NameCase> {};

// What a label may hold when it shows a name from another phone.
void ExpectPlainName(const std::string& text) {
    EXPECT_EQ(text.find_first_of("<>\n\r\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("\u202E"), std::string::npos) << "no direction override";
    EXPECT_LE(text.size(), 4 * PlayerNameRules::kDefaultLimit) << "at most 20 characters";
}

TEST_P(MatchNames, AnotherPhonesNameReachesTheMatchLabelsOnlyAsAPlainName) {
    const NameCase& c = GetParam();
    MatchWorld world(MatchWorldOptions::With(2));
    world.On(1, [&](NetworkClient& client) { client.SetNickName(c.nickName); });
    world.StartMatch();

    // The joined notice on the master.
    UIManager* hud = world.hud(0);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->playerConnectingStatus.get(), nullptr);
    EXPECT_EQ(hud->playerConnectingStatus->text, c.shown + " Connected");

    // The other copy's label and name tag, once it is shown (3 s after its creation).
    world.Advance(NetworkPlayer::kRemoteInitDelay + 0.5);
    NetworkPlayer* copy = world.avatarOf(0, 1);
    ASSERT_NE(copy, nullptr);
    const Text* label = copy->SelectedNameLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, c.shown);
    ExpectPlainName(label->text);
    GameObject* model = copy->SelectedModel();
    ASSERT_NE(model, nullptr);
    const PlayerNameTag* tag = model->GetComponentInChildren<PlayerNameTag>(true);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->nickName, c.shown);
    ExpectPlainName(tag->nickName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MatchNames,
    ::testing::Values(NameCase{"APlainName", "Ranger", "Ranger"},
                      NameCase{"Markup", "<color=red><size=90>Boss</size>", "color=redsize=90Boss"},
                      NameCase{"ControlsAndADirectionOverride", "Ev\x01il\n\u202Eeman", "Evileman"},
                      NameCase{"AThousandCharacters", std::string(1000, 'w'), std::string(20, 'w')},
                      NameCase{"NothingLeft", "<>\x02", "Guest"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt::testing
