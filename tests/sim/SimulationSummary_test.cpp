// The match summary's coin split: what a phone spent, by reason, in the table and the JSON.

#include "sim/SimulationSummary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pinehunt {
namespace {

// The figures agree with each other: 10000 at the start, less 6000 spent, plus 2500 earned, gives
// the 6500 at the end. phone2 has only its name, so its reason maps stay empty and it adds no
// spent line to the table.
SimulationSummary TwoPhones() {
    SimulationSummary s;
    DeviceSummary spender;
    spender.device = "phone1";
    spender.coinsAtStart = 10000;
    spender.coinsAtEnd = 6500;
    spender.coinsSpent = 6000;
    spender.spentByReason = {{"revive", 4000}, {"ammunition", 2000}};
    spender.earnedByReason = {{"kill", 2000}, {"assistance", 500}};
    DeviceSummary saver;
    saver.device = "phone2";
    s.devices = {spender, saver};
    return s;
}

TEST(SimulationSummary, TheTableSplitsWhatEachPhoneSpentByReason) {
    const std::vector<std::string> lines = TwoPhones().TableLines();
    ASSERT_EQ(lines.size(), 7u) << "header, two phones, one spent line (phone2 spent nothing), "
                                   "then the services table: header and two phones";
    // Reasons come out in the map's key order, not in the order TwoPhones lists them, so
    // ammunition stands before revive.
    EXPECT_EQ(lines[3], "phone1   spent  ammunition 2000  revive 4000");
    // rfind from position 0 can match only at the start of the line, so this is a starts-with
    // test.
    EXPECT_EQ(lines[4].rfind("phone", 0), 0u);
    EXPECT_NE(lines[4].find("analytics"), std::string::npos);
}

TEST(SimulationSummary, TheJsonCarriesTheLedgerSumsByReason) {
    const SimulationSummary s = TwoPhones();
    const nlohmann::json j = nlohmann::json::parse(s.ToJson());
    const nlohmann::json& phone1 = j["devices"][0];
    EXPECT_EQ(phone1["spentByReason"]["revive"], 4000);
    EXPECT_EQ(phone1["spentByReason"]["ammunition"], 2000);
    EXPECT_EQ(phone1["earnedByReason"]["assistance"], 500);
    // The key has to be written even for a phone that spent nothing: j is const, and reading a
    // missing key of a const object is undefined.
    EXPECT_TRUE(j["devices"][1]["spentByReason"].empty());
    EXPECT_EQ(s.devices[0].ledgerSpent(), 6000);
    EXPECT_EQ(s.devices[0].ledgerEarned(), 2500);
    EXPECT_EQ(s.devices[0].ledgerEarned() - s.devices[0].ledgerSpent(),
              s.devices[0].coinsAtEnd - s.devices[0].coinsAtStart);
}

}  // namespace
}  // namespace pinehunt

namespace pinehunt {
namespace {

TEST(SimulationSummary, TheMerchantsSalesAreCountedByItemPerPhoneInTheTableAndTheJson) {
    SimulationSummary s = TwoPhones();
    s.devices[1].shopPurchases = {{"Trap", 3}, {"Ammo", 2}};
    const std::vector<std::string> lines = s.TableLines();
    // One line more than the seven of the plain table: phone1 has no purchases and gets no shop
    // line, and phone2's takes index 4, right after phone1's spent line at 3.
    ASSERT_EQ(lines.size(), 8u) << "the shop line of phone2 after the spent lines";
    EXPECT_EQ(lines[4], "phone2   shop  Ammo 2  Trap 3");
    const nlohmann::json j = nlohmann::json::parse(s.ToJson());
    EXPECT_TRUE(j["devices"][0]["shopPurchases"].empty());
    EXPECT_EQ(j["devices"][1]["shopPurchases"]["Trap"], 3);
    EXPECT_EQ(j["devices"][1]["shopPurchases"]["Ammo"], 2);
}

}  // namespace
}  // namespace pinehunt
