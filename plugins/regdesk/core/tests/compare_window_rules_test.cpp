// What the compare window tells after a write of all differences that did not write them all.
#include "plugins/regdesk/core/compare/compare_window_rules.h"

#include <gtest/gtest.h>

namespace vorlik::regdesk {
namespace {

// A device error code used as the run's result, which the notice prints in hex as 0xB0E.
constexpr int32_t kNoAck = 0x0B0E;

// One run: the outcome of each row in the order written, the result the run ended with, and the
// notice expected.
struct NoticeCase {
  const char* name;
  std::vector<WriteOutcome> outcomes;
  int32_t result;
  std::string notice;
};

class WriteAllNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(WriteAllNoticeTest, NamesWhatWasWrittenAndWhereTheRunStopped) {
  EXPECT_EQ(WriteAllNotice(GetParam().outcomes, GetParam().result), GetParam().notice);
}

// A device error stops the run and names the key whose outcome carries it, when there is one. A
// cancel also stops the run. kResultNotWritable marks a row that did not read back the value
// written; the run goes on past it and such keys are listed apart. A key written twice counts only
// by its last outcome: 0x0010 fails and then succeeds, so it counts as written, while 0x0011 goes
// the other way. A run that ends with result 0 gives an empty notice.
INSTANTIATE_TEST_SUITE_P(
    Runs, WriteAllNoticeTest,
    ::testing::Values(
        NoticeCase{"AllWritten", {{"0x0010", "01", "02", 0}, {"0x0011", "03", "04", 0}}, 0, ""},
        NoticeCase{"DeviceErrorHalfWay",
                   {{"0x0010", "01", "02", 0}, {"0x0011", "03", "04", kNoAck}},
                   kNoAck,
                   "1 register(s) written: 0x0010.\nThe write stopped with error 0xB0E at "
                   "0x0011; the differences after it were not written."},
        NoticeCase{"StopFailedBeforeAnyRow",
                   {},
                   kNoAck,
                   "0 register(s) written.\nThe write stopped with error 0xB0E; the differences "
                   "after it were not written."},
        NoticeCase{"ReadBackFailuresRunToTheEnd",
                   {{"0x0010", "01", "02", kResultNotWritable}, {"0x0011", "03", "04", 0}},
                   kResultNotWritable,
                   "1 register(s) written: 0x0011.\n1 register(s) did not read back the value "
                   "written: 0x0010."},
        NoticeCase{"ARegisterWrittenAgainCountsOnceByItsLastWrite",
                   {{"0x0010", "01", "02", kResultNotWritable},
                    {"0x0011", "03", "04", 0},
                    {"0x0012", "05", "06", 0},
                    {"0x0010", "01", "02", 0},
                    {"0x0011", "03", "04", kResultNotWritable},
                    {"0x0012", "05", "06", 0}},
                   kResultNotWritable,
                   "2 register(s) written: 0x0010, 0x0012.\n1 register(s) did not read back the "
                   "value written: 0x0011."},
        NoticeCase{"Cancelled",
                   {{"0x0010", "01", "02", 0}},
                   kResultUserCancel,
                   "1 register(s) written: 0x0010.\nThe write was cancelled; the differences "
                   "after it were not written."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteAllNotice, ALongRunNamesItsFirstKeysAndCountsTheRest) {
  std::vector<WriteOutcome> outcomes;
  // Keys are "0x00" followed by 10 to 29 in decimal, so as text they run from 0x0010 to 0x0029.
  // The notice names the first 16 and counts the other 4.
  for (int i = 0; i < 20; ++i) outcomes.push_back({"0x00" + std::to_string(10 + i), "", "", 0});
  const std::string notice = WriteAllNotice(outcomes, kResultUserCancel);
  EXPECT_EQ(notice.substr(0, notice.find('\n')),
            "20 register(s) written: 0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, "
            "0x0017, 0x0018, 0x0019, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025 and 4 more.");
}

}  // namespace
}  // namespace vorlik::regdesk
