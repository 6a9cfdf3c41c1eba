// The match scene's lobby parts on the HUD: the notification panel with its animation's
// end event, the chat's plain-text lines, and the ports they serve.

#include "content/LobbyListsContent.h"

#include <gtest/gtest.h>

#include "../support/TestDevice.h"
#include "content/GamePlayScene.h"
#include "lobby/ChatDisplayPort.h"
#include "lobby/ChatManager.h"
#include "lobby/NoticificationManager.h"
#include "match/LobbyPorts.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt::testing {
namespace {

// Builds the HUD, then the lobby parts on top of it, for each test. The parts are given the HUD's
// own heading and description texts, so these have to be found first.
class MatchLobbyPartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World& world = device.world();
        hud = &BuildMatchHud(world);
        heading = FindWidget<Text>(hud->gameObject(), "noticificationHeading");
        description = FindWidget<Text>(hud->gameObject(), "noticificationDecription");
        parts = BuildMatchLobbyParts(world, *hud, heading, description);
        // One frame runs before the test body, so the new components have been updated once.
        device.Frame();
    }
    // Searches again on each call and must find the panel while it is hidden, as the first test
    // looks it up in that state.
    GameObject* Panel() { return FindDescendant(hud->gameObject(), "NoticificationPanel"); }

    TestDevice device;
    UIManager* hud = nullptr;
    Ref<Text> heading;
    Ref<Text> description;
    MatchLobbyParts parts;
};

TEST_F(MatchLobbyPartsTest, TheMatchsNotificationsQueueOnThePanelAndItsAnimationEndsThem) {
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_TRUE(hud->gameObject().activeSelf()) << "hiding the panel hides nothing else";
    ASSERT_TRUE(notificationsPort.Bound());
    notificationsPort.Get().AddNoticification("BIG FOOT killed", "by you");
    // Added while the first is still showing, so it has to wait: the heading checked below is
    // still the first one's.
    notificationsPort.Get().AddNoticification("Game Quest Complete", "ten bears");
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_EQ(heading->text, "BIG FOOT killed");
    EXPECT_TRUE(heading->gameObject().activeInHierarchy());
    // The extra 0.1 s carries the clock just past the end of the animation, whose event then
    // brings up the second notification.
    device.Advance(LobbyListsContent::kPanelAnimationSeconds + 0.1);
    EXPECT_EQ(heading->text, "Game Quest Complete") << "the end event showed the next";
    EXPECT_EQ(description->text, "ten bears");
    device.Advance(LobbyListsContent::kPanelAnimationSeconds + 0.1);
    // With the queue empty, the second end event hides the panel.
    EXPECT_FALSE(Panel()->activeSelf());
    // Had the panel's event not arrived, a fallback could still have moved the queue on. The
    // missing warning shows that it was not the fallback that did so.
    EXPECT_FALSE(device->log().Contains("no end of animation", LogLevel::Warning))
        << "the panel's own event came before the safety timeout";
}

TEST_F(MatchLobbyPartsTest, ChatLinesReachTheHudAsPlainText) {
    ASSERT_TRUE(chatDisplayPort.Bound());
    chatDisplayPort.Get().ShowMessage("<b>hi</b>", "Ann");
    Text* line = hud->chatText.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Ann : <b>hi</b>");
    // With rich text off, the tags a player types appear as characters and do not change the look
    // of the line.
    EXPECT_FALSE(line->supportRichText);
    GameObject* history = hud->chatTextHistoryParent.get();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->transform().childCount(), 1);
    // The history holds its own Text, so its rich text setting needs a separate check.
    const Text* copy = history->transform().GetChild(0)->gameObject().GetComponent<Text>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->supportRichText);
    EXPECT_EQ(ChatManager::instance(), parts.chat);
}

TEST_F(MatchLobbyPartsTest, TheHudsChatFieldSendsItsLineThroughTheChat) {
    NetworkClient& client = NetworkClient::Current();
    // The nickname ends in a newline on purpose: the line shown later must read "Ann : wolves",
    // with no break after the name.
    client.SetNickName("Ann\n");
    // Offline mode comes before the room, so the room is made without a server.
    ASSERT_TRUE(client.SetOfflineMode(true));
    ASSERT_TRUE(client.CreateRoom("solo"));
    ASSERT_TRUE(client.inRoom());
    InputField* field = hud->ChatInputField->GetComponent<InputField>();
    ASSERT_NE(field, nullptr);
    hud->ChatInputField->SetActive(true);
    // The trailing spaces must be gone from the line that is sent.
    field->Type("wolves   ");
    field->Submit();
    EXPECT_EQ(hud->chatText->text, "Ann : wolves");
    EXPECT_EQ(field->text(), "") << "the field is emptied after a send";
    EXPECT_EQ(parts.chat->linesSent(), 1);
}

}  // namespace
}  // namespace pinehunt::testing
