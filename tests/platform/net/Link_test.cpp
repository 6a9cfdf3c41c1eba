/*
 * Checks the simulated link, first as a bare LinkDirection with hand-picked times and then beneath
 * real clients. Send stamps a packet with its time, and Receive hands out one packet that is due
 * by the given time, so callers loop until it returns false. Delay, jitter and loss come from a
 * seeded generator, which is what makes these results repeatable.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

// The single byte is the packet's number, so the receiver can tell from out[0] which one arrived.
Bytes Packet(uint8_t n) {
    return Bytes{n};
}

TEST(Link, LatencyDelaysAndJitterKeepsTheOrder) {
    LinkDirection link(1);
    link.conditions.latency = 0.1;
    // Packets leave 10 ms apart but can be held up by as much as 50 ms more, so later ones would
    // overtake earlier ones if the link did not keep the order.
    link.conditions.jitter = 0.05;
    for (uint8_t i = 0; i < 50; ++i)
        link.Send(Packet(i), true, i * 0.01);
    Bytes out;
    // The first packet left at 0 and needs at least 0.1 s, so jitter may add to the latency but
    // not shorten it.
    EXPECT_FALSE(link.Receive(0.099, out));
    std::vector<uint8_t> got;
    for (double t = 0.1; t < 2; t += 0.01) {
        while (link.Receive(t, out))
            got.push_back(out[0]);
    }
    ASSERT_EQ(got.size(), 50u);
    for (uint8_t i = 0; i < 50; ++i)
        EXPECT_EQ(got[i], i);
}

TEST(Link, LossDropsUnreliablePacketsAndOnlyDelaysReliableOnes) {
    LinkDirection link(2);
    link.conditions.latency = 0.05;
    link.conditions.loss = 0.5;
    // Even numbers go reliably and odd ones unreliably, so the number alone tells below which
    // promise applied.
    for (uint8_t i = 0; i < 100; ++i)
        link.Send(Packet(i), i % 2 == 0, 0);
    Bytes out;
    std::vector<uint8_t> got;
    // 100 s is far beyond the delay that retransmissions add, so what has not arrived by then is
    // lost.
    while (link.Receive(100, out))
        got.push_back(out[0]);
    std::vector<uint8_t> reliable;
    for (uint8_t v : got) {
        if (v % 2 == 0) reliable.push_back(v);
    }
    ASSERT_EQ(reliable.size(), 50u) << "every reliable packet arrives";
    // The order holds across both kinds; lost odd packets leave gaps but nothing is swapped.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_LT(got.size(), 100u);
    EXPECT_GT(link.stats().packetsDropped, 0u);
    EXPECT_GT(link.stats().packetsRetransmitted, 0u);
}

TEST(Link, TheSameSeedGivesTheSameDeliveries) {
    // Returns when each packet arrived as well as which one, so two runs are equal only if their
    // timing matches too.
    auto run = [](uint64_t seed) {
        LinkDirection link(seed);
        link.conditions = testing::Make<LinkConditions>([](LinkConditions& o) {
            o.latency = 0.03;
            o.jitter = 0.04;
            o.loss = 0.3;
        });
        std::vector<std::pair<double, uint8_t>> log;
        for (uint8_t i = 0; i < 40; ++i)
            link.Send(Packet(i), i % 3 == 0, i * 0.02);
        Bytes out;
        // 400 steps of 5 ms cover about 2 s, while the last packet is sent at 0.78 s.
        for (int step = 0; step < 400; ++step) {
            while (link.Receive(step * 0.005, out))
                log.emplace_back(step * 0.005, out[0]);
        }
        return log;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(Link, ConditionsSetBeforeConnectingHoldForTheConnection) {
    NetTestWorld w(2);
    const LinkConditions slow =
        testing::Make<LinkConditions>([](LinkConditions& o) { o.latency = 0.2; });
    w.client(0).SetLinkConditions(slow);
    w.Connect(0);
    w.Connect(1);
    w.Advance(3);  // a few pings
    EXPECT_GE(w.client(0).ping(), 400) << "two ways of 200 ms";
    EXPECT_LT(w.client(1).ping(), 100) << "the other phone's link is its own";
    // And again after a reconnect.
    w.On(0, [](NetworkClient& c) { return (c.Disconnect(), 0); });
    // The disconnection has to be complete before connecting again, so that the conditions are
    // tested on a fresh connection.
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(0).state() == ClientState::Disconnected; }));
    w.Connect(0);
    w.Advance(3);
    EXPECT_GE(w.client(0).ping(), 400);
}

TEST(Link, CallsArriveInOrderOverABadLink) {
    NetTestWorld w(2);
    w.CreateRoom(0, "r1");
    w.JoinRoom(1, "r1");
    GameObject* avatar = w.On(
        0, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    // The avatar must reach client 1 while the link is still good, so that the calls below have a
    // target.
    w.Settle();
    const LinkConditions bad = testing::Make<LinkConditions>([](LinkConditions& o) {
        o.latency = 0.08;
        o.jitter = 0.06;
        o.loss = 0.2;
    });
    w.client(0).SetLinkConditions(bad);
    w.client(1).SetLinkConditions(bad);
    // Calls 20 ms apart meet 60 ms of jitter and 20% loss, which gives them plenty of chances to
    // arrive late or need resending.
    for (int i = 0; i < 40; ++i) {
        w.On(0, [&](NetworkClient&) {
            avatar->GetComponent<NetworkView>()->RPC("Note", RpcTarget::Others, std::to_string(i));
            return 0;
        });
        w.Advance(0.02);
    }
    w.Advance(3);
    const auto notes = w.journal(1).Starting("note:");
    // Checked before the loop, which indexes 40 entries.
    ASSERT_EQ(notes.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(notes[i], "note:Avatar:" + std::to_string(i) + " from 1");
}

}  // namespace
}  // namespace pinehunt
