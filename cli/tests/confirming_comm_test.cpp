// Writes to a real bus, and operations that change the controller beyond its registers, wait for
// the user's yes, asked once per run; reads never ask.
#include "cli/confirming_comm.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace vorlik::cli {
namespace {

// The lambdas put into comm.fn capture nothing, so they count their calls in these statics, which
// SetUp sets back to zero before each test.
struct Bus {
  static inline int writes = 0;
  static inline int reads = 0;
};

class ConfirmingCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bus::writes = Bus::reads = 0;
    comm.fn.WriteRegEx = [](uint32_t, uint32_t) { return ++Bus::writes, 0; };
    comm.fn.I2CMasterWrite = [](uint32_t, uint32_t, uint32_t, const uint8_t*) {
      return ++Bus::writes, 0;
    };
    comm.fn.ReadRegEx = [](uint32_t, uint8_t*) { return ++Bus::reads, 0; };
  }

  // Makes one register write and one I2C master write. It returns the first write's status when
  // that is non-zero, otherwise the second's, so a refusal of either one shows.
  int32_t WriteTwice() {
    const uint8_t byte = 0;
    const int32_t first = comm.WriteRegEx(0x10, 1);
    const int32_t second = comm.I2CMasterWrite(0xA0, 0, 1, &byte);
    return first != 0 ? first : second;
  }

  ConfirmingComm comm;
  // Counts calls to the confirmation callback, to check that it is asked at most once per object.
  int asked = 0;
};

TEST_F(ConfirmingCommTest, WithoutConfirmationNeededEverythingPasses) {
  EXPECT_EQ(WriteTwice(), 0);
  EXPECT_EQ(Bus::writes, 2);
}

TEST_F(ConfirmingCommTest, ARefusalWritesNothingAndIsAskedOnce) {
  // The callback counts the call, then answers no through the comma expression.
  comm.RequireConfirmation([this] { return ++asked, false; });
  uint8_t value = 0;
  EXPECT_EQ(comm.ReadRegEx(0, &value), 0);
  EXPECT_EQ(asked, 0) << "a read does not ask";
  // After the first write is refused, the second is refused too without asking again, so asked
  // stays 1 and no write reaches Bus.
  EXPECT_EQ(WriteTwice(), ConfirmingComm::kRefused);
  EXPECT_EQ(Bus::writes, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Bus::reads, 1);
}

TEST_F(ConfirmingCommTest, AYesLetsEveryWriteOfTheRunThrough) {
  // One yes is remembered, so the second WriteTwice passes without a second question.
  comm.RequireConfirmation([this] { return ++asked, true; });
  EXPECT_EQ(WriteTwice(), 0);
  EXPECT_EQ(WriteTwice(), 0);
  EXPECT_EQ(Bus::writes, 4);
  EXPECT_EQ(asked, 1);
}

// They used to go through without a question on a real bus.
TEST_F(ConfirmingCommTest, ResetIspEntryFlashDdrAndDdcCiAskFirst) {
  comm.fn.ResetFirmware = [] { return ++Bus::writes, 0; };
  comm.fn.EnterIspMode = [](uint32_t) { return ++Bus::writes, 0; };
  comm.fn.AutoEnterIspMode = [](uint32_t) { return ++Bus::writes, 0; };
  comm.fn.WriteFlashData = [](uint32_t, uint32_t, const uint8_t*) { return ++Bus::writes, 0; };
  comm.fn.WriteDDRRegEx = [](uint32_t, uint32_t) { return ++Bus::writes, 0; };
  comm.fn.DDCCIWrite = [](uint32_t, uint32_t, const uint8_t*, uint32_t) {
    return ++Bus::writes, 0;
  };
  // All six operations share the one refusal: only the first asks.
  comm.RequireConfirmation([this] { return ++asked, false; });
  const uint8_t byte = 0;
  EXPECT_EQ(comm.ResetFirmware(), ConfirmingComm::kRefused);
  EXPECT_EQ(comm.EnterIspMode(1), ConfirmingComm::kRefused);
  EXPECT_EQ(comm.AutoEnterIspMode(1), ConfirmingComm::kRefused);
  EXPECT_EQ(comm.WriteFlashData(0, 1, &byte), ConfirmingComm::kRefused);
  EXPECT_EQ(comm.WriteDDRRegEx(0, 1), ConfirmingComm::kRefused);
  EXPECT_EQ(comm.DDCCIWrite(0x6E, 1, &byte, 0), ConfirmingComm::kRefused);
  EXPECT_EQ(Bus::writes, 0);
  EXPECT_EQ(asked, 1);
}

// Hands out `count` copies of one character (a stream that never ends its line, cut short so that
// a reader that reads it whole ends too) and counts what was taken.
class EndlessLine : public std::streambuf {
 public:
  // underflow shows the next character without using it up; uflow uses it up and adds to `taken`.
  // After `count` characters both give eof.
  EndlessLine(char c, size_t count) : c_(c), left_(count) {}
  size_t taken = 0;

 protected:
  int_type underflow() override { return left_ ? traits_type::to_int_type(c_) : traits_type::eof(); }
  int_type uflow() override {
    if (!left_) return traits_type::eof();
    --left_;
    ++taken;
    return traits_type::to_int_type(c_);
  }

 private:
  char c_;
  size_t left_;
};

TEST(AnswersYes, OnlyAYesOnItsOwnLineAndReadingStopsSoon) {
  const struct {
    const char* input;
    bool yes;
  } cases[] = {{"y\n", true},  {"Y\n", true},       {"yes\n", true},  {"yes", true},
               {"\n", false},  {"", false},          {"no\n", false},  {"yes please\n", false},
               {"n\ny\n", false}, {"yyyyyyyyyyyyyyyyyyyyyyyy\n", false}};
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    EXPECT_EQ(AnswersYes(in), c.yes) << c.input;
  }
  // 64 MiB of 'y' with no newline. AnswersYes must say no after reading at most kLongestAnswer + 1
  // characters, not the whole stream.
  EndlessLine endless('y', size_t{64} << 20);
  std::istream in(&endless);
  EXPECT_FALSE(AnswersYes(in));
  EXPECT_LE(endless.taken, kLongestAnswer + 1);
}

}  // namespace
}  // namespace vorlik::cli
