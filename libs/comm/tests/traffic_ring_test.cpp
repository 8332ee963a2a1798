// The traffic record: the last transfers kept in order, and their lines in a bus trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "libs/comm/bus/result_codes.h"
#include "libs/comm/traffic/recording_transport.h"
#include "libs/comm/traffic/traffic_ring.h"

namespace vorlik::commlib {
namespace {

// Six records go into four slots, so the first two are written over. Record returns each
// transfer's sequence number, which equals the slave set in it because the loop sets slaves 1 to 6
// in order. Each case reads the transfers after `after` into `room` slots, oldest first. After 4
// this gives 5 and 6, and after 6 or 100 it gives nothing. With room for two, the oldest kept, 3
// and 4, fill it.
TEST(TrafficRingTest, KeepsTheLastTransfersOldestFirst) {
  TrafficRing ring(4);
  for (uint8_t slave = 1; slave <= 6; ++slave)
    EXPECT_EQ(ring.Record([slave](CommTransfer& record) { record.slave = slave; }), slave);
  std::vector<CommTransfer> out(10);
  struct Case {
    uint64_t after;
    size_t room;
    std::vector<uint8_t> slaves;
  };
  for (const Case& c : {Case{0, 10, {3, 4, 5, 6}}, Case{4, 10, {5, 6}}, Case{6, 10, {}},
                        Case{0, 2, {3, 4}}, Case{100, 10, {}}}) {
    const size_t count = ring.ReadAfter(c.after, {out.data(), c.room});
    std::vector<uint8_t> slaves;
    for (size_t i = 0; i < count; ++i) {
      slaves.push_back(out[i].slave);
      EXPECT_EQ(out[i].sequence, out[i].slave);
    }
    EXPECT_EQ(slaves, c.slaves) << c.after << "/" << c.room;
  }
}

// A bus whose transfers answer with `answer` and `result`.
class ScriptedBus final : public ByteTransport {
 public:
  const TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override { return "scripted bus"; }
  int32_t SetClockKhz(uint32_t) override { return kOk; }
  int32_t Write(uint8_t, std::span<const uint8_t>) override { return result; }
  // Fills the whole read buffer with `answer` and returns `result` even when that is a failure, so
  // a test can see whether the recorder keeps bytes of a failed read.
  int32_t WriteRead(uint8_t, std::span<const uint8_t>, std::span<uint8_t> in) override {
    for (size_t i = 0; i < in.size(); ++i) in[i] = answer;
    return result;
  }
  uint8_t answer = 0;
  int32_t result = kOk;

 private:
  static constexpr TransportInfo kInfo{"scripted", "A bus that answers as told", {}};
};

// The recorder fills the ring's slots in place: a record written over an older one keeps nothing
// of it, and its wall time is the time the transfer started.
TEST(TrafficRingTest, ARecordInAReusedSlotKeepsNothingOfTheOldOne) {
  // With one slot the second transfer must land in the slot of the first. The first filled it with
  // 40 bytes of 0xEE out and 0xDD in, which would show through if anything of it were kept.
  TrafficRing ring(1);
  ScriptedBus bus;
  const bool trace = false;
  RecordingTransport recording(bus, ring, trace);
  const std::vector<uint8_t> frame(40, 0xEE);
  std::vector<uint8_t> answer(40);
  bus.answer = 0xDD;
  ASSERT_EQ(recording.WriteRead(0x6A, frame, answer), kOk);
  bus.answer = 0x77;
  bus.result = kReadFail;
  const auto before = std::chrono::system_clock::now().time_since_epoch();
  const uint8_t shortFrame[] = {0x11};
  // One byte is written, two are read, and the read fails. The bus still fills them with 0x77, yet
  // the record must keep no read bytes.
  ASSERT_EQ(recording.WriteRead(0x94, shortFrame, std::span(answer).first(2)), kReadFail);
  const auto after = std::chrono::system_clock::now().time_since_epoch();

  CommTransfer kept{};
  ASSERT_EQ(ring.ReadAfter(0, {&kept, 1}), 1u);
  EXPECT_EQ(kept.sequence, 2u);
  EXPECT_EQ(kept.slave, 0x94);
  EXPECT_EQ(kept.result, kReadFail);
  EXPECT_EQ(kept.outLength, 1u);
  EXPECT_EQ(kept.inLength, 2u);
  EXPECT_EQ(kept.out[0], 0x11);
  // Past the single byte sent every kept byte is zero, although the slot held 0xEE there before.
  for (size_t i = 1; i < CommTransfer::kKeptBytes; ++i) EXPECT_EQ(kept.out[i], 0) << i;
  for (size_t i = 0; i < CommTransfer::kKeptBytes; ++i) EXPECT_EQ(kept.in[i], 0) << i;
  EXPECT_STREQ(kept.transport, "scripted");
  // The wall clock comes from the steady clock and an offset taken once: within a millisecond.
  using std::chrono::duration_cast, std::chrono::microseconds;
  EXPECT_GE(kept.startMicroseconds, duration_cast<microseconds>(before).count() - 1000);
  EXPECT_LE(kept.startMicroseconds, duration_cast<microseconds>(after).count() + 1000);
}

// A ring that does not keep transfers is left as it was; a trace asked for is still written,
// one line per transfer, and the transfers' results are the bus's.
TEST(TrafficRingTest, ARingThatKeepsNothingIsLeftAloneButTheTraceIsWritten) {
  TrafficRing ring(4);
  ring.Keep(false);
  ScriptedBus bus;
  bus.answer = 0x42;
  // Not const, unlike the first test: the recorder is handed `trace` and the test flips it between
  // transfers, expecting each transfer to see its current value.
  bool trace = false;
  RecordingTransport recording(bus, ring, trace);
  const uint8_t frame[] = {0x11, 0x00};
  uint8_t answer[2] = {};
  ASSERT_EQ(recording.WriteRead(0x6A, frame, answer), kOk);
  EXPECT_EQ(answer[1], 0x42);
  trace = true;
  testing::internal::CaptureStderr();
  bus.result = kReadFail;
  EXPECT_EQ(recording.Write(0x94, frame), kReadFail);
  const std::string traced = testing::internal::GetCapturedStderr();
  // The trace line goes to standard error with the transport's name, the address, the two bytes
  // written and the failing result. Exactly one newline shows that one transfer gave one line.
  EXPECT_NE(traced.find("] scripted a=0x94 w=2 [11-00] ret="), std::string::npos) << traced;
  EXPECT_EQ(std::count(traced.begin(), traced.end(), '\n'), 1) << traced;
  CommTransfer kept{};
  // While Keep(false) holds, neither transfer reached the ring.
  EXPECT_EQ(ring.ReadAfter(0, {&kept, 1}), 0u);

  ring.Keep(true);
  trace = false;
  ASSERT_EQ(recording.WriteRead(0x6A, frame, answer), kReadFail);
  ASSERT_EQ(ring.ReadAfter(0, {&kept, 1}), 1u);
  // Sequence 1: the two transfers made while the ring kept nothing took no sequence numbers.
  EXPECT_EQ(kept.sequence, 1u);
  EXPECT_EQ(kept.slave, 0x6A);
}

// Time is shown relative to the base passed in. 5'001'234 µs minus 5'000'000 leaves 1'234 µs,
// printed as seconds 0.001234 in a 12-wide field. The 840'000 ns duration prints as 840us, and
// result 0 prints as ok.
TEST(TrafficRingTest, TraceLinesShowAddressBytesResultAndTime) {
  CommTransfer read{};
  std::snprintf(read.transport, sizeof read.transport, "sim");
  read.startMicroseconds = 5'001'234;
  read.durationNanoseconds = 840'000;
  read.slave = 0x6A;
  read.reads = 1;
  read.outLength = 5;
  const uint8_t frame[] = {0x11, 0x00, 0x00, 0x00, 0x00};
  std::copy(std::begin(frame), std::end(frame), read.out);
  read.inLength = 2;
  read.in[0] = 0x00;
  read.in[1] = 0x61;
  EXPECT_EQ(TraceLine(read, 5'000'000),
            "[    0.001234] sim a=0x6A w=5 [11-00-00-00-00] r=2 [00-61] ok 840us");

  CommTransfer write{};
  std::snprintf(write.transport, sizeof write.transport, "i2c-dev");
  write.slave = 0xA0;
  write.outLength = CommTransfer::kKeptBytes + 3;
  write.result = 0x0B0E;
  const std::string line = TraceLine(write, 0);
  // The written length is 35, three past kKeptBytes, so only the kept bytes appear, ending with
  // "..."; with reads and inLength left at zero no read part is printed.
  EXPECT_NE(line.find(" i2c-dev a=0xA0 w=35 [00-"), std::string::npos) << line;
  EXPECT_NE(line.find("-00-...] ret=0x0B0E 0us"), std::string::npos) << line;
  EXPECT_EQ(line.find(" r="), std::string::npos) << "a write reads nothing";

  // A nonzero result prints as ret= and four hex digits; the read length stays but its bytes are
  // dropped.
  read.result = 0x0B0F;
  EXPECT_EQ(TraceLine(read, 5'000'000),
            "[    0.001234] sim a=0x6A w=5 [11-00-00-00-00] r=2 ret=0x0B0F 840us")
      << "a failed read has no bytes to show";
}

}  // namespace
}  // namespace vorlik::commlib
