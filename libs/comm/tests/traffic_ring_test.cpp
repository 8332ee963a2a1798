// The traffic record: the last transfers kept in order, and their lines in a bus trace.
#include <gtest/gtest.h>

#include <vector>

#include "traffic/traffic_ring.h"

namespace vorlik::commlib {
namespace {

CommTransfer Transfer(uint8_t slave) {
  CommTransfer transfer{};
  transfer.slave = slave;
  return transfer;
}

TEST(TrafficRingTest, KeepsTheLastTransfersOldestFirst) {
  TrafficRing ring(4);
  for (uint8_t slave = 1; slave <= 6; ++slave) EXPECT_EQ(ring.Add(Transfer(slave)), slave);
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
  EXPECT_NE(line.find(" i2c-dev a=0xA0 w=35 [00-"), std::string::npos) << line;
  EXPECT_NE(line.find("-00-...] ret=0x0B0E 0us"), std::string::npos) << line;
  EXPECT_EQ(line.find(" r="), std::string::npos) << "a write reads nothing";

  read.result = 0x0B0F;
  EXPECT_EQ(TraceLine(read, 5'000'000),
            "[    0.001234] sim a=0x6A w=5 [11-00-00-00-00] r=2 ret=0x0B0F 840us")
      << "a failed read has no bytes to show";
}

}  // namespace
}  // namespace vorlik::commlib
