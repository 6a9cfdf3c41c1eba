/*
 * Writes more to a DeviceLog than it keeps and checks what remains: a bounded list of entries,
 * repeats folded into one, and overlong text cut. The counts per level are kept apart from the
 * list, so they include dropped and folded lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"

namespace pinehunt {
namespace {

// Echo is off, as the tests below write up to 400000 lines.
DeviceLog QuietLog() {
    DeviceLog log;
    log.echoLevel = LogLevel::Off;
    log.deviceName = "phone1";
    return log;
}

TEST(DeviceLog, KeepsTheLatestEntriesAndCountsTheDroppedOnes) {
    DeviceLog log = QuietLog();
    const size_t written = DeviceLog::kMaxEntries + 1000;
    for (size_t i = 0; i < written; ++i)
        log.Write(LogLevel::Warning, "entry " + std::to_string(i), 0);
    EXPECT_EQ(log.entries().size(), DeviceLog::kMaxEntries);
    EXPECT_EQ(log.droppedEntries(), 1000u);
    // Entries 0 to 999 were pushed out, so number 1000 is the oldest one left.
    EXPECT_EQ(log.entries().front().message, "entry 1000");
    EXPECT_EQ(log.entries().back().message, "entry " + std::to_string(written - 1));
    EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(written));
    log.Clear();
    EXPECT_EQ(log.droppedEntries(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(DeviceLog, RepeatsOfOneLineAreFoldedWithACount) {
    DeviceLog log = QuietLog();
    for (int i = 0; i < 400000; ++i)
        log.Write(LogLevel::Warning, "State stream from #2 dropped", i);
    log.Write(LogLevel::Error, "State stream from #2 dropped", 9);  // another level: its own
    // Folding looks at the latest entry alone: the error stands in between, so this warning starts
    // a new entry. A differing frame does not prevent folding, and the first frame is the one
    // kept.
    log.Write(LogLevel::Warning, "State stream from #2 dropped", 10);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].repeats, 400000);
    EXPECT_EQ(log.entries()[0].frame, 0);
    EXPECT_EQ(log.entries()[1].repeats, 1);
    EXPECT_EQ(log.entries()[2].repeats, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 400001);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(DeviceLog, LongLinesAndNamesAreCut) {
    DeviceLog log = QuietLog();
    log.Write(LogLevel::Info, std::string(900000, 'x'), 0);
    ASSERT_EQ(log.entries().size(), 1u);
    // The spare 32 bytes leave room for the note of the original length.
    EXPECT_LT(log.entries()[0].message.size(), DeviceLog::kMaxMessageLength + 32);
    EXPECT_NE(log.entries()[0].message.find("(900000 bytes)"), std::string::npos);

    EXPECT_EQ(LoggableName("SyncHealth"), "SyncHealth");
    const std::string cut = LoggableName(std::string(900000, 'm'));
    EXPECT_EQ(cut, std::string(kMaxLoggedName, 'm') + "...(900000 bytes)");
}

}  // namespace
}  // namespace pinehunt
