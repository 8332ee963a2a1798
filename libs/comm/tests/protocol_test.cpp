// The controller protocol over the simulated monitor's transport: the frames it puts on the wire,
// the slave each goes to, and the answers the slave model gives, failures included.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/comm/ic_types.h"
#include "libs/comm/protocol/vorlik/vorlik_protocol.h"
#include "libs/comm/traffic/recording_transport.h"
#include "libs/comm/transports/transport_registry.h"

namespace vorlik::commlib {
namespace {

// Each test gets a simulated transport, a recording transport over it that logs into ring_, and a
// protocol driving the recorder, so every frame the protocol sends can be read back from ring_.
class ProtocolTest : public ::testing::Test {
 protected:
  // The three objects are built in a chain, each from the one before, so sim_ has to exist before
  // recording_, and recording_ before protocol_.
  void Open(const char* connection) {
    // The overwrite flag 1 replaces any value the caller's environment already holds, so the
    // simulator always opens with "none" here.
    setenv("VORLIK_SIM_STATE", "none", 1);
    std::string error;
    sim_ = OpenTransport(connection, &error);
    // A failed ASSERT returns only from Open. Called from SetUp, that stops the test; a test that
    // calls Open itself carries on.
    ASSERT_NE(sim_, nullptr) << error;
    recording_ = std::make_unique<RecordingTransport>(*sim_, ring_, trace_);
    protocol_ = std::make_unique<VorlikProtocol>(*recording_);
  }
  // The chip2 part adds a second controller: TwoControllersAnswerAtTheirOwnAddresses finds chip 45
  // behind debug slave 0x6E and chip 65 behind 0x6A.
  void SetUp() override { Open("sim:65,chip2=45"); }

  // The transfers since the last call.
  std::vector<CommTransfer> Transfers() {
    // ReadAfter fills up to 64 transfers newer than seen_ and returns how many it wrote; resize
    // drops the unused slots. Moving seen_ to the last sequence means the next call returns only
    // newer transfers. On an empty result seen_ is left as it was.
    std::vector<CommTransfer> transfers(64);
    transfers.resize(ring_.ReadAfter(seen_, transfers));
    if (!transfers.empty()) seen_ = transfers.back().sequence;
    return transfers;
  }
  // Out and In copy a transfer's bytes into a vector, so EXPECT_EQ can compare them with an
  // expected frame.
  static std::vector<uint8_t> Out(const CommTransfer& transfer) {
    return {transfer.out, transfer.out + transfer.outLength};
  }
  static std::vector<uint8_t> In(const CommTransfer& transfer) {
    return {transfer.in, transfer.in + transfer.inLength};
  }

  TrafficRing ring_;
  bool trace_ = false;
  // Starting at 0, the first Transfers() call returns everything recorded since Open.
  uint64_t seen_ = 0;
  std::unique_ptr<ByteTransport> sim_;
  std::unique_ptr<RecordingTransport> recording_;
  std::unique_ptr<VorlikProtocol> protocol_;
};

// Each row makes one call, which must give exactly one transfer. Its bytes must equal the row's
// frame, and its answer must be a status byte followed by the data.
TEST_F(ProtocolTest, EachOperationIsOneFrameWithItsStatusAnswered) {
  uint8_t byte = 0;
  uint8_t block[3] = {};
  uint32_t word = 0;
  const uint8_t written[2] = {0x12, 0x34};
  const uint32_t words[1] = {0x01020304};
  const uint8_t sub[1] = {0x10};
  struct Case {
    const char* name;
    std::function<int32_t()> operation;
    std::vector<uint8_t> frame;
    // For example, the Paged read of the 3-byte block answers 1 + 3 = 4 bytes.
    uint32_t answerLength;  // status and data
  };
  // Addresses, masks and values are sent high byte first. The two count bytes hold the length
  // minus one: the 3-byte block is sent as 0x00 0x02, a single byte or word as 0x00 0x00.
  // Write32Bits sends the address, then the mask 0xFFFF0000, then the bits 0x00001234.
  const Case cases[] = {
      {"ReadRegisters Wide",
       [&] {
         return protocol_->ReadRegisters(RegisterSpace::Wide, 0x1234, {&byte, 1}, true);
       },
       {0x11, 0x12, 0x34, 0x00, 0x00},
       2},
      {"ReadRegisters Paged fixed",
       [&] { return protocol_->ReadRegisters(RegisterSpace::Paged, 0x9F, block, false); },
       {0x20, 0x9F, 0x00, 0x02},
       4},
      {"ReadRegisters Mcu",
       [&] {
         return protocol_->ReadRegisters(RegisterSpace::Mcu, 0xEE, {&byte, 1}, true);
       },
       {0x12, 0xEE, 0x00, 0x00},
       2},
      {"WriteRegisters Wide",
       [&] { return protocol_->WriteRegisters(RegisterSpace::Wide, 0x0100, written, true); },
       {0x31, 0x01, 0x00, 0x12, 0x34},
       1},
      {"WriteRegisters Mcu fixed",
       [&] { return protocol_->WriteRegisters(RegisterSpace::Mcu, 0x20, written, false); },
       {0x42, 0x20, 0x12, 0x34},
       1},
      {"WriteRegisterBits",
       [&] { return protocol_->WriteRegisterBits(RegisterSpace::Wide, 0x000A, 0xBF, 0x40); },
       {0x51, 0x00, 0x0A, 0xBF, 0x40},
       1},
      {"WritePortBits",
       [&] { return protocol_->WritePortBits(RegisterSpace::Paged, 0x40, 0x41, 0xF0, 0x05); },
       {0x60, 0x40, 0x41, 0xF0, 0x05},
       1},
      {"Read32",
       [&] {
         return protocol_->Read32(0x10000000, {&word, 1}, true);
       },
       {0x13, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00},
       5},
      {"Write32",
       [&] { return protocol_->Write32(0x10000000, words, false); },
       {0x43, 0x10, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04},
       1},
      {"Write32Bits",
       [&] { return protocol_->Write32Bits(0x10000004, 0xFFFF0000, 0x00001234); },
       {0x53, 0x10, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34},
       1},
      {"ScalerStop", [&] { return protocol_->ScalerStop(); }, {0x01}, 1},
      {"ScalerRun", [&] { return protocol_->ScalerRun(); }, {0x02}, 1},
      {"ResetFirmware", [&] { return protocol_->ResetFirmware(); }, {0x03}, 1},
      {"I2cMasterInitial", [&] { return protocol_->I2cMasterInitial(0); }, {0x05, 0x00}, 1},
      {"I2cWrite master",
       [&] { return protocol_->I2cWrite(I2cPath::ControllerMaster, 0xA0, written); },
       {0x06, 0xA0, 0x12, 0x34},
       1},
      {"I2cRead master",
       [&] { return protocol_->I2cRead(I2cPath::ControllerMaster, 0xA0, sub, block); },
       {0x07, 0xA0, 0x00, 0x02, 0x10},
       4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.operation(), kOk) << c.name;
    const std::vector<CommTransfer> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u) << c.name;
    EXPECT_EQ(transfers[0].slave, 0x6A) << c.name << ": Xdata mode reaches the debug slave";
    EXPECT_EQ(Out(transfers[0]), c.frame) << c.name;
    ASSERT_EQ(transfers[0].inLength, c.answerLength) << c.name;
    EXPECT_EQ(transfers[0].in[0], 0x00) << c.name << ": status Ok";
  }
}

// The addressing holds the debug, ISP and ISP-continuous slaves plus a flag. With the flag off,
// every read goes to the first address. With it on, a 1-byte read goes to the second and a 4-byte
// read to the third, e.g. 0x94 and 0x96.
TEST_F(ProtocolTest, TheDebugModeAndTheSlaveAddressesChooseTheSlave) {
  uint8_t block[4] = {};
  struct Case {
    ControllerAddressing addressing;
    size_t length;
    uint8_t slave;
  };
  for (const Case& c :
       {Case{{0x6A, 0x94, 0x96, false}, 4, 0x6A}, Case{{0x6A, 0x94, 0x96, true}, 1, 0x94},
        Case{{0x6A, 0x94, 0x96, true}, 4, 0x96}, Case{{0x6E, 0x98, 0x9A, false}, 1, 0x6E},
        Case{{0x6E, 0x98, 0x9A, true}, 4, 0x9A}}) {
    protocol_->SetAddressing(c.addressing);
    // Transfers() is read on every pass, so each check sees only the frame of its own read.
    ASSERT_EQ(protocol_->ReadRegisters(RegisterSpace::Wide, 0, {block, c.length}, true), kOk);
    const std::vector<CommTransfer> transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].slave, c.slave) << c.length;
  }
}

TEST_F(ProtocolTest, TwoControllersAnswerAtTheirOwnAddresses) {
  for (const auto& [debugSlave, chip] :
       {std::pair{uint8_t{0x6A}, 65}, std::pair{uint8_t{0x6E}, 45}}) {
    protocol_->SetAddressing({debugSlave, 0x94, 0x96, false});
    uint8_t id0 = 0;
    ASSERT_EQ(protocol_->ReadRegisters(RegisterSpace::Wide, 0, {&id0, 1}, true), kOk);
    EXPECT_EQ(id0, comm::FindIcType(chip)->id0) << int(debugSlave);
  }
  // Nothing answers at 0x70, so the read ends as kI2cNoAck.
  protocol_->SetAddressing({0x70, 0x94, 0x96, false});
  uint8_t byte = 0;
  EXPECT_EQ(protocol_->ReadRegisters(RegisterSpace::Wide, 0, {&byte, 1}, true), kI2cNoAck);
}

TEST_F(ProtocolTest, FailuresComeBackAsResultCodes) {
  // The reopened connection has no second controller. Read32 and the I2C read both reach the bus
  // before they fail, which is why two transfers are counted.
  Open("sim:45");  // a chip without 32-bit registers
  uint32_t word = 0;
  uint8_t byte = 0;
  EXPECT_EQ(protocol_->Read32(0, {&word, 1}, true), kFunctionNotSupported);
  EXPECT_EQ(protocol_->I2cRead(I2cPath::ControllerMaster, 0x50, {}, {&byte, 1}), kI2cNoAck);
  EXPECT_EQ(Transfers().size(), 2u);
  // Refused before anything reaches the bus.
  EXPECT_EQ(protocol_->ReadRegisters(RegisterSpace::Paged, 0x100, {&byte, 1}, true),
            kInvalidParameter);
  EXPECT_EQ(protocol_->WriteRegisterBits(RegisterSpace::Wide, 0x10000, 0, 0), kInvalidParameter);
  EXPECT_TRUE(Transfers().empty());
}

// These calls go straight to sim_, bypassing the recorder and the protocol, to probe the slave
// model's own framing.
TEST_F(ProtocolTest, TheSlaveModelRefusesWhatIsNotItsProtocol) {
  const std::array<uint8_t, 2> unknownOpcode{0x00, 0x10};
  EXPECT_EQ(sim_->Write(0x6A, unknownOpcode), kI2cNoAck) << "the first byte is not acknowledged";
  // A read frame without its count: acknowledged, answered "bad frame".
  const std::array<uint8_t, 3> shortFrame{0x11, 0x00, 0x00};
  std::array<uint8_t, 2> answer{};
  EXPECT_EQ(sim_->WriteRead(0x6A, shortFrame, answer), kOk);
  EXPECT_EQ(answer[0], 0x03);
  // The EEPROM on the same bus takes plain I2C.
  const std::array<uint8_t, 3> eepromWrite{0x20, 0xAB, 0xCD};
  // The first byte sets the EEPROM's pointer to 0x20, and the next two are stored from there. A
  // one-byte write of 0x20 followed by a read returns them.
  ASSERT_EQ(sim_->Write(0xA0, eepromWrite), kOk);
  const std::array<uint8_t, 1> pointer{0x20};
  ASSERT_EQ(sim_->WriteRead(0xA0, pointer, answer), kOk);
  EXPECT_EQ(answer, (std::array<uint8_t, 2>{0xAB, 0xCD}));
}

// A device that acknowledges but does not speak the protocol reads as 0xFF, as an idle bus does.
class ForeignDevice final : public ByteTransport {
 public:
  // Writes always succeed, and every read fills its buffer with 0xFF, so the status position of
  // any answer holds 0xFF.
  const TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override { return "foreign device"; }
  int32_t SetClockKhz(uint32_t) override { return kOk; }
  int32_t Write(uint8_t, std::span<const uint8_t>) override { return kOk; }
  int32_t WriteRead(uint8_t, std::span<const uint8_t>, std::span<uint8_t> in) override {
    std::fill(in.begin(), in.end(), 0xFF);
    return kOk;
  }

 private:
  static constexpr TransportInfo kInfo{"foreign", "", {}};
};

TEST(ProtocolAnswerTest, AnAnswerThatIsNotThisProtocolsIsAReadFailure) {
  ForeignDevice device;
  VorlikProtocol protocol(device);
  uint8_t byte = 0x5A;
  // The 0xFF status is not one the protocol accepts, so it reports kReadFail and copies no data.
  EXPECT_EQ(protocol.ReadRegisters(RegisterSpace::Wide, 0, {&byte, 1}, true), kReadFail);
  EXPECT_EQ(byte, 0x5A) << "nothing is taken from a failed answer";
  // The bit write also reads a one-byte status answer, which gets 0xFF here and fails the same
  // way.
  EXPECT_EQ(protocol.WriteRegisterBits(RegisterSpace::Wide, 0, 0xFF, 0), kReadFail);
}

}  // namespace
}  // namespace vorlik::commlib
