#pragma once
// What the creatures and bots ask of the in-match quest tracking (the match manager's quest
// operations, GameManager_Quests.cpp). The match manager binds it for itself from its
// start until it is disabled; with no match manager a creature's death steps no quest and
// hands on no marker (the absence is logged once per device).
//
// Calls run on the main loop with the device current. A call may switch quest markers
// through the quest-markers port, so it may land on another creature's controller; it never
// destroys the caller.

#include <optional>
#include <string>

#include "platform/engine/Port.h"

namespace pinehunt {

class InMatchQuestsPort {
  public:
    virtual ~InMatchQuestsPort() = default;

    // The current in-game quest number in the daily set; none without a match.
    virtual std::optional<int> InGameQuest() const = 0;
    // EnableIndicater(AIName): the first listed creature of that display name is marked
    // for the in-game quest (its offSecreenIndicaterEnable set, its indicator shown).
    virtual void EnableIndicater(const std::string& AIName) = 0;
    // SetGameQuestComplete / SetDailyQuestComplete: one progress step of that quest.
    virtual void SetGameQuestComplete(int questNumber) = 0;
    virtual void SetDailyQuestComplete(int questNumber) = 0;
};

class NullInMatchQuestsPort final : public InMatchQuestsPort {
  public:
    std::optional<int> InGameQuest() const override { return std::nullopt; }
    void EnableIndicater(const std::string&) override {}
    void SetGameQuestComplete(int) override {}
    void SetDailyQuestComplete(int) override {}
};

inline const Port<InMatchQuestsPort, NullInMatchQuestsPort> inMatchQuestsPort{
    "in-match quests (match manager)"};

}  // namespace pinehunt
