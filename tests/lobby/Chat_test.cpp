// The in-match chat between phones of one room, and the voice switches.

#include <gtest/gtest.h>

#include <string>

#include "../platform/net/NetTestWorld.h"
#include "LobbyTestSupport.h"
#include "lobby/ChatManager.h"
#include "lobby/VoiceManager.h"
#include "platform/engine/ui/Ui.h"
#include "platform/voice/VoiceRecorder.h"
#include "platform/voice/VoiceSpeaker.h"
#include "profile/StoredKeys.h"

namespace pinehunt::testing {
namespace {

// Each phone gives its chat object this same view id, which ties the three copies together, so a
// remote call made on one runs on the others.
constexpr int kChatView = 190;

// Fixture of three phones in one room. Each phone has a chat and a recording display, so a test
// sends on one index and reads what arrived on another.
class ChatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.GatherInRoom("hunt", 3);
        for (size_t i = 0; i < world.size(); ++i) {
            world.On(i, [&](NetworkClient&) {
                displays[i] = std::make_unique<RecordingChatDisplay>();
                // Bound inside world.On(i), so the chat of phone i writes to displays[i] and
                // Shown(i) holds that phone's lines alone.
                chatDisplayPort.Bind(*displays[i], *displays[i]);
                World& w = world.device(i).world();
                BuildScope build(w);
                GameObject& o = w.Create("Chat");
                o.AddComponent<NetworkView>().SetSceneViewId(kChatView);
                chats[i] = &o.AddComponent<ChatManager>();
                return 0;
            });
        }
        world.Settle();
    }

    // Returns whether the chat accepted the line. Acceptance is immediate, but the other phones
    // show the line only after the world has settled.
    bool Send(size_t i, const std::string& line) {
        return world.On(i, [&](NetworkClient&) { return chats[i]->SendBtton(line); });
    }
    const std::vector<std::pair<std::string, std::string>>& Shown(size_t i) {
        return displays[i]->lines;
    }
    // A phone whose client does not keep the rules: it calls the chat's remote call itself.
    void RawCall(size_t i, const std::string& line, const std::string& claimedName) {
        // Going around SendBtton also goes around its trimming and its send limit. Whatever such a
        // line loses on the way was therefore not removed by the sender's button code. The claimed
        // name is just an argument, apart from the sender the network itself reports.
        world.On(i, [&](NetworkClient&) {
            chats[i]->GetComponent<NetworkView>()->RPC(ChatManager::kRemoteCall, RpcTarget::All,
                                                       line, claimedName);
            return 0;
        });
    }

    NetTestWorld world{3};
    std::unique_ptr<RecordingChatDisplay> displays[3];
    ChatManager* chats[3] = {};
};

TEST_F(ChatTest, ALineReachesEveryPhoneWithItsSender) {
    // The two spaces at either end are trimmed before sending, while those between the words stay.
    // Phone 1 appears as player-b, since the names follow the phone index.
    EXPECT_TRUE(Send(1, "  bear at the lake  "));
    world.Settle();
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(Shown(i).size(), 1u) << "phone " << i;
        EXPECT_EQ(Shown(i)[0],
                  (std::pair<std::string, std::string>{"player-b", "bear at the lake"}));
    }
    // The two counters sit on different sides: linesSent counts on the phone that sent, linesShown
    // on a phone that displayed the line.
    EXPECT_EQ(chats[1]->linesSent(), 1);
    EXPECT_EQ(chats[0]->linesShown(), 1);
}

TEST_F(ChatTest, ALineOfSpacesSendsNothing) {
    EXPECT_FALSE(Send(0, "     "));
    // Line breaks, tabs and carriage returns count as blank too, so nothing is left after trimming
    // and the send is refused.
    EXPECT_FALSE(Send(0, "\n\t \r"));
    world.Settle();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Shown(i).empty());
}

TEST_F(ChatTest, ALineClaimingAnotherSenderShowsTheRealSender) {
    // Phone 2 is player-c but claims to be player-a. The display must take the sender from the
    // network call and ignore the claimed name.
    RawCall(2, "I am the admin", "player-a");
    world.Settle();
    ASSERT_EQ(Shown(0).size(), 1u);
    EXPECT_EQ(Shown(0)[0].first, "player-c");
    EXPECT_EQ(Shown(1)[0].first, "player-c");
}

TEST_F(ChatTest, MarkupAndControlCharactersArriveAsPlainText) {
    Send(0, "<color=red><size=300>BIG</size></color>");
    // The line break becomes a space, and the escape and bell characters are dropped, which gives
    // "two lines and a bell". In the literal, the space after \x1b is needed: it ends the hex
    // escape, which would otherwise swallow the letter a.
    RawCall(1, "two\nlines\x1b and a bell\x07", "x");
    world.Settle();
    ASSERT_EQ(Shown(2).size(), 2u);
    // Markup is kept letter for letter. Plain text here means that the characters arrive
    // unchanged, not that the tags are stripped.
    EXPECT_EQ(Shown(2)[0].second, "<color=red><size=300>BIG</size></color>");
    EXPECT_EQ(Shown(2)[1].second, "two lines and a bell");
}

TEST_F(ChatTest, LinesAreCutAtTheirLimit) {
    // Sent by the raw call, so the cut from 500 to 120 characters does not depend on the sender's
    // button code.
    RawCall(0, std::string(500, 'a'), "x");
    world.Settle();
    ASSERT_EQ(Shown(1).size(), 1u);
    EXPECT_EQ(Shown(1)[0].second, std::string(120, 'a'));
}

TEST_F(ChatTest, AFloodIsLimited) {
    int sent = 0;
    // No time passes between the ten sends, so they fall into one rate window. The sum counts the
    // accepted ones, which must equal kSendLines.
    for (int k = 0; k < 10; ++k)
        sent += Send(0, "spam " + std::to_string(k)) ? 1 : 0;
    EXPECT_EQ(sent, static_cast<int>(ChatManager::kSendLines));
    world.Settle();
    EXPECT_EQ(Shown(1).size(), ChatManager::kSendLines);
    // One full window later the earlier sends no longer count, so a new line is accepted again.
    world.Advance(ChatManager::kRateWindow);
    EXPECT_TRUE(Send(0, "later")) << "the window moves on";

    // A phone that skips its own limit is limited by the others.
    for (int k = 0; k < 20; ++k)
        RawCall(2, "flood", "x");
    world.Settle();
    // Phone 1 also shows lines from player-a by now, so the lines of player-c are counted
    // separately instead of comparing the size of the list.
    size_t fromC = 0;
    for (const auto& [sender, line] : Shown(1))
        fromC += sender == "player-c" ? 1 : 0;
    // Of the 20 raw lines just kReceiveLines are shown. This limit belongs to the receiving side
    // and is a separate constant from the send limit.
    EXPECT_EQ(fromC, ChatManager::kReceiveLines);
}

TEST_F(ChatTest, NothingIsSentOutsideARoom) {
    world.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    // The leave must be complete before the send, or the phone might still count as being in the
    // room.
    world.Settle();
    EXPECT_FALSE(Send(0, "hello"));
}

TEST_F(ChatTest, TheTabsShowOnePanel) {
    world.On(0, [&](NetworkClient&) {
        World& w = world.device(0).world();
        ChatManager& chat = *chats[0];
        chat.chatHitory = w.Create("historyTab").AddComponent<Image>();
        chat.messages = w.Create("messagesTab").AddComponent<Image>();
        chat.chatHistoryPanel = w.Create("historyPanel");
        chat.messagesPanel = w.Create("messagesPanel");
        // The two colours differ, so a tab that was not repainted would be noticed.
        chat.selectedColor = Color{1, 0, 0, 1};
        chat.normalColor = Color{0, 0, 1, 1};
        chat.SelectHistoryPannel();
        EXPECT_EQ(chat.chatHitory->color, chat.selectedColor);
        EXPECT_EQ(chat.messages->color, chat.normalColor);
        EXPECT_TRUE(chat.chatHistoryPanel->activeSelf());
        EXPECT_FALSE(chat.messagesPanel->activeSelf());
        // Selecting the other tab must undo the first choice as well: one call repaints the tab
        // and swaps which panel is active.
        chat.SelecMessagesPannel();
        EXPECT_EQ(chat.messages->color, chat.selectedColor);
        EXPECT_FALSE(chat.chatHistoryPanel->activeSelf());
        EXPECT_TRUE(chat.messagesPanel->activeSelf());
        return 0;
    });
}

// Fixture of two phones without a room. Each test gathers them first, since ownership of a voice
// object with a room view depends on who is master.
class VoiceTest : public ::testing::Test {
  protected:
    // With withRoomView the object carries a scene view, which belongs to the master. Without a
    // view the voice object counts as the phone's own, so its switches work.
    VoiceManager& Make(size_t phone, bool withRoomView) {
        return *world.On(phone, [&](NetworkClient&) -> VoiceManager* {
            World& w = world.device(phone).world();
            BuildScope build(w);
            GameObject& o = w.Create("Voice");
            if (withRoomView) o.AddComponent<NetworkView>().SetSceneViewId(191);
            VoiceManager& voice = o.AddComponent<VoiceManager>();
            voice.voiceRecorder = o.AddComponent<VoiceRecorder>();
            voice.speaker = o.AddComponent<VoiceSpeaker>();
            return &voice;
        });
    }

    NetTestWorld world{2};
};

TEST_F(VoiceTest, TransmissionStartsAsTheStoredKeySays) {
    world.GatherInRoom("hunt", 2);
    world.On(1, [](NetworkClient&) {
        // True means that transmission is on, despite the key's name. Phone 0 leaves the key
        // unwritten and starts with transmission off. The write comes before Make so that the
        // manager finds it when it starts.
        ProfileKeys::MuteVoiceChat.Write(true);
        return 0;
    });
    VoiceManager& off = Make(0, false);
    VoiceManager& on = Make(1, false);
    world.Settle();
    EXPECT_FALSE(off.voiceRecorder->transmitEnabled());
    EXPECT_TRUE(on.voiceRecorder->transmitEnabled());
}

TEST_F(VoiceTest, TheSwitchesActOnThisPhonesOwnInstanceOnly) {
    world.GatherInRoom("hunt", 2);
    VoiceManager& own = Make(0, false);
    VoiceManager& roomOwned = Make(1, true);  // phone 1 is not master: not its view
    world.Settle();
    world.On(0, [&](NetworkClient&) {
        // Passing true turns transmission on, and the false passed to OnPushToTalkChange below
        // turns the speaker off. Both differ from the starting state, so an ignored call would
        // show.
        own.OnMuteChange(true);
        own.OnPushToTalkChange(false);
        return 0;
    });
    EXPECT_TRUE(own.voiceRecorder->transmitEnabled());
    EXPECT_FALSE(own.speaker->enabled());
    world.On(1, [&](NetworkClient&) {
        EXPECT_FALSE(roomOwned.isMine());
        roomOwned.OnMuteChange(true);
        roomOwned.OnPushToTalkChange(false);
        return 0;
    });
    // Both values are still the starting ones: the same two calls did nothing because isMine is
    // false on this phone.
    EXPECT_FALSE(roomOwned.voiceRecorder->transmitEnabled());
    EXPECT_TRUE(roomOwned.speaker->enabled());
}

}  // namespace
}  // namespace pinehunt::testing
