// An event calls its listeners in order, on a copy: changes made by a listener apply from
// the next Invoke, and a listener may destroy the event it is called from. Both the copy
// held in place (a few listeners) and the larger one are walked.

#include "platform/engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pinehunt {
namespace {

class EventWalk : public ::testing::TestWithParam<int> {};

TEST_P(EventWalk, CallsEveryListenerInOrderWithTheArguments) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    for (int i = 0; i < GetParam(); ++i)
        event.AddListener([&calls, i](int n, const std::string& s) {
            calls.push_back(std::to_string(i) + ":" + std::to_string(n) + s);
        });
    event.Invoke(7, "x");
    ASSERT_EQ(calls.size(), static_cast<size_t>(GetParam()));
    for (int i = 0; i < GetParam(); ++i)
        EXPECT_EQ(calls[static_cast<size_t>(i)], std::to_string(i) + ":7x");
}

TEST_P(EventWalk, AListenerAddedOrRemovedDuringInvokeCountsFromTheNextInvoke) {
    Event<> event;
    std::vector<int> calls;
    std::vector<Event<>::Id> ids;
    // The first listener removes the last one and adds a new one.
    ids.push_back(event.AddListener([&] {
        calls.push_back(0);
        event.RemoveListener(ids.back());
        event.AddListener([&] { calls.push_back(100); });
    }));
    for (int i = 1; i < GetParam(); ++i)
        ids.push_back(event.AddListener([&calls, i] { calls.push_back(i); }));
    event.Invoke();
    std::vector<int> first;
    for (int i = 0; i < GetParam(); ++i)
        first.push_back(i);
    EXPECT_EQ(calls, first);  // the removed one still ran, the added one did not

    // Next, the first listener removes itself (still running this time) and adds another.
    calls.clear();
    ids.resize(1);
    event.Invoke();
    std::vector<int> second;
    for (int i = 0; i < GetParam() - 1; ++i)
        second.push_back(i);
    second.push_back(100);
    if (GetParam() == 1) second = {100};  // the only first listener removed itself
    EXPECT_EQ(calls, second);
}

TEST_P(EventWalk, AListenerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    event->AddListener([&] {
        ++calls;
        event.reset();
    });
    for (int i = 1; i < GetParam(); ++i)
        event->AddListener([&calls] { ++calls; });
    event->Invoke();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(calls, GetParam());  // the walk finished on its copy
}

INSTANTIATE_TEST_SUITE_P(Listeners, EventWalk, ::testing::Values(1, 3, 8, 9, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Listeners";
                         });

}  // namespace
}  // namespace pinehunt
