// The ftdi transport over an MPSSE interpreter that plays its command stream bit by bit against
// a register slave: what reaches the wire, the clock, and a chip that is missing, wrong, silent
// or unplugged mid-transfer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "libs/comm/bus/reopening_transport.h"
#include "libs/comm/tests/transport_doubles/mpsse_interpreter.h"
#include "libs/comm/tests/transport_doubles/register_slave.h"
#include "libs/comm/transports/ftdi/ftdi_transport.h"
#include "libs/comm/transports/ftdi/mpsse_i2c.h"

namespace vorlik::commlib::test {
namespace {

using ftdi::FtdiOptions;
using ftdi::OpenFtdiTransport;
using testing::HasSubstr;

constexpr uint8_t kSlave = 0x6E;

class FtdiTransportTest : public testing::Test {
 protected:
  FtdiTransportTest() { usb.devices = {TestFt232h()}; }

  std::unique_ptr<ByteTransport> Open() {
    std::unique_ptr<ByteTransport> transport = OpenFtdiTransport(options, usb, &failure);
    EXPECT_TRUE(transport) << failure.message;
    return transport;
  }

  void TearDown() override {
    if (usb.mpsse) {
      EXPECT_EQ(usb.mpsse->error, "") << "the command stream broke a rule";
    }
  }

  RegisterSlave slave{kSlave};
  FtdiUsbDouble usb{slave};
  FtdiOptions options;
  OpenFailure failure;
};

TEST_F(FtdiTransportTest, WritesAndReadsBackWithARepeatedStart) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  const uint8_t data[] = {0x10, 0xA1, 0xB2};
  EXPECT_EQ(transport->Write(kSlave, data), kOk);
  const uint8_t address[] = {0x10};
  uint8_t in[2] = {};
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kOk);

  EXPECT_EQ(in[0], 0xA1);
  EXPECT_EQ(in[1], 0xB2);
  EXPECT_EQ(slave.log, "S6E+ W10+ WA1+ WB2+ P S6E+ W10+ S6F+ RA1+ RB2- P");
}

TEST_F(FtdiTransportTest, AReadWithoutBytesOutStartsWithTheReadAddress) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  slave.registers[0] = 0x42;
  slave.registers[1] = 0x43;
  uint8_t in[2] = {};
  EXPECT_EQ(transport->WriteRead(kSlave, {}, in), kOk);
  EXPECT_EQ(in[0], 0x42);
  EXPECT_EQ(in[1], 0x43);
  EXPECT_EQ(slave.log, "S6F+ R42+ R43- P");
}

TEST_F(FtdiTransportTest, ALongReadCrossesPacketsAndKeepsEveryByte) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  for (int i = 0; i < 256; ++i) slave.registers[i] = static_cast<uint8_t>(i ^ 0x5A);
  const uint8_t address[] = {0x00};
  std::vector<uint8_t> in(1300);
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kOk);
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_EQ(in[i], static_cast<uint8_t>((i % 256) ^ 0x5A)) << "byte " << i;
  EXPECT_GT(usb.writes, 3) << "more than one packet";
  // The master acknowledges every byte but the last.
  EXPECT_EQ(slave.log.find("-"), slave.log.rfind("-"));
  EXPECT_THAT(slave.log, testing::EndsWith("R49- P"));  // byte 1299: (1299 % 256) ^ 0x5A
}

TEST_F(FtdiTransportTest, SetsUpTheMpsseForTheClockAsked) {
  options.clockKhz = 100;
  auto transport = Open();
  ASSERT_TRUE(transport);
  EXPECT_EQ(usb.mpsse->divisor, 199);  // 60 MHz / 3 / 200 = 100 kHz
  EXPECT_TRUE(usb.mpsse->threePhase);
  EXPECT_FALSE(usb.mpsse->divideBy5);
  EXPECT_EQ(transport->Describe(), "FTDI FT232H ftdi:0 interface A (serial FT7TEST1) at 100 kHz");

  EXPECT_EQ(transport->SetClockKhz(400), kOk);
  EXPECT_EQ(usb.mpsse->divisor, 49);
  EXPECT_EQ(transport->Describe(), "FTDI FT232H ftdi:0 interface A (serial FT7TEST1) at 400 kHz");
  EXPECT_EQ(transport->SetClockKhz(0), kInvalidParameter);
}

// The interpreter itself: it sees a start, an address clocked bit by bit and a stop where the
// levels say so, and it refuses a stream that would not work on a real chip.
TEST(MpsseInterpreter, PlaysTheWireAsTheLevelsSayAndRefusesWhatWouldNotWork) {
  RegisterSlave slave(kSlave);
  MpsseInterpreter mpsse(slave);
  ftdi::MpsseI2cCommands commands(4);
  commands.Start();
  commands.WriteByte(kSlave);
  commands.Stop();
  mpsse.Execute(commands.Packet());
  EXPECT_EQ(mpsse.error, "");
  EXPECT_EQ(slave.log, "S6E+ P");
  ASSERT_EQ(mpsse.replies.size(), 1u);
  EXPECT_EQ(mpsse.replies.front() & 0x01, 0) << "the slave's acknowledge, read on SDA";

  // A byte clocked out while SDA is only an input reaches nobody.
  MpsseInterpreter undriven(slave);
  const uint8_t released[] = {ftdi::mpsse::kSetLowPins,
                              0x00,
                              ftdi::mpsse::kScl,
                              ftdi::mpsse::kClockBytesOutFalling,
                              0x00,
                              0x00,
                              0x55};
  undriven.Execute(released);
  EXPECT_EQ(undriven.error, "data clocked out with SDA not driven");

  MpsseInterpreter cut(slave);
  const uint8_t shortCommand[] = {ftdi::mpsse::kSetLowPins, 0x00};
  cut.Execute(shortCommand);
  EXPECT_EQ(cut.error, "command 0x80 cut short by the end of the packet");
}

// The interpreter refuses a line driven high, as it would fight a slave holding it low.
TEST(MpsseInterpreter, RefusesALineDrivenHigh) {
  RegisterSlave slave(kSlave);
  MpsseInterpreter mpsse(slave);
  const uint8_t drivenHigh[] = {ftdi::mpsse::kSetLowPins, ftdi::mpsse::kScl, ftdi::mpsse::kScl};
  mpsse.Execute(drivenHigh);
  EXPECT_EQ(mpsse.error, "SCL or SDA driven high: the lines are open drain, let go to be high");
}

// Start hold, repeated-start set-up and stop set-up at least as long as the mode asks: 4.7 us in
// standard mode, 1.3 us in fast mode, with a pin command taken at its shortest (1/6 us).
TEST(MpsseClock, HoldsStartsAndStopsAsLongAsTheBusModeAsks) {
  constexpr unsigned kPinCommandNanoseconds = 167;
  const std::pair<uint32_t, unsigned> cases[] = {{100, 4700}, {50, 4700}, {400, 1300}, {1000, 500}};
  for (const auto& [kiloHertz, nanoseconds] : cases)
    EXPECT_GE(ftdi::HoldRepeats(kiloHertz) * kPinCommandNanoseconds, nanoseconds) << kiloHertz;
  EXPECT_LT(ftdi::HoldRepeats(400), ftdi::HoldRepeats(100)) << "fewer at a faster clock";
}

// A refused address ends the transfer with a stop; a refused byte is never followed by the
// repeated start at which the controller would carry out the frame.
TEST_F(FtdiTransportTest, NothingButAStopFollowsARefusal) {
  options.retries = 0;
  auto transport = Open();
  ASSERT_TRUE(transport);
  const uint8_t frame[] = {0x10, 0x01, 0x02};
  uint8_t in[2] = {};
  EXPECT_EQ(transport->WriteRead(0x50, frame, in), kI2cNoAck);
  EXPECT_EQ(slave.log, "S50- P");
  slave.log.clear();
  slave.acceptedBytes = 1;
  EXPECT_EQ(transport->WriteRead(kSlave, frame, in), kI2cNoAck);
  EXPECT_EQ(slave.log, "S6E+ W10+ W01- P");
}

TEST(MpsseClock, TakesTheNearestClockTheDivisorGives) {
  EXPECT_EQ(ftdi::ClockDivisor(100), 199);
  EXPECT_EQ(ftdi::ClockDivisor(400), 49);
  EXPECT_EQ(ftdi::ClockKiloHertz(ftdi::ClockDivisor(333)), 333u);
  EXPECT_EQ(ftdi::ClockDivisor(1), 19999);
  EXPECT_EQ(ftdi::ClockDivisor(50000), 0);
}

TEST_F(FtdiTransportTest, ASlaveThatIsNotThereIsNotAcknowledgedAndNotTriedAgain) {
  options.retries = 1;
  auto transport = Open();
  ASSERT_TRUE(transport);
  const uint8_t data[] = {0x00, 0x01};
  EXPECT_EQ(transport->Write(0x50, data), kI2cNoAck);
  // Whether a transfer may run twice is its caller's to know (the protocol's).
  EXPECT_EQ(slave.log, "S50- P");
  EXPECT_EQ(transport->NoAckRetries(), 1u);
}

// Nothing more is clocked into a slave that refused a byte: it may take the bytes after it.
TEST_F(FtdiTransportTest, ARefusedDataByteEndsTheTransferWithAStop) {
  options.retries = 0;
  auto transport = Open();
  ASSERT_TRUE(transport);
  slave.acceptedBytes = 1;
  const uint8_t data[] = {0x10, 0x01, 0x02, 0x03};
  EXPECT_EQ(transport->Write(kSlave, data), kI2cNoAck);
  EXPECT_EQ(slave.log, "S6E+ W10+ W01- P");
}

TEST_F(FtdiTransportTest, WithNoDevicePluggedInSaysSo) {
  usb.devices.clear();
  EXPECT_FALSE(OpenFtdiTransport(options, usb, &failure));
  EXPECT_EQ(failure.code, kFtdiNoDevice);
  EXPECT_EQ(failure.message, "no FTDI device ftdi:0: no FT232H, FT2232H or FT4232H is plugged in");

  usb.devices = {TestFt232h()};
  options.index = 1;
  EXPECT_FALSE(OpenFtdiTransport(options, usb, &failure));
  EXPECT_EQ(failure.code, kFtdiNoDevice);
  EXPECT_THAT(failure.message, HasSubstr("only 1 found"));
  EXPECT_EQ(usb.opens, 0);
}

TEST_F(FtdiTransportTest, AChipWithoutMpsseOnTheInterfaceIsRefused) {
  ftdi::FtdiDevice serial = TestFt232h();
  serial.chip = "FTDI serial chip";
  serial.mpsseInterfaces = 0;
  usb.devices = {serial};
  EXPECT_FALSE(OpenFtdiTransport(options, usb, &failure));
  EXPECT_EQ(failure.code, kFtdiMpsseModeFail);
  EXPECT_THAT(failure.message, HasSubstr("has no MPSSE"));

  usb.devices = {TestFt232h()};
  options.interfaceIndex = 1;
  EXPECT_FALSE(OpenFtdiTransport(options, usb, &failure));
  EXPECT_THAT(failure.message, HasSubstr("no MPSSE on interface B"));
}

TEST_F(FtdiTransportTest, UnpluggedMidTransferFailsAndSaysNoDeviceUntilItIsBack) {
  ReopeningTransport transport(ftdi::FtdiTransportInfo(), "ftdi:0", [&](OpenFailure* failure) {
    return OpenFtdiTransport(options, usb, failure);
  });
  ASSERT_TRUE(transport.IsOpen());
  const uint8_t data[] = {0x10, 0x01};
  usb.unplugAfterWrites = usb.writes;
  EXPECT_EQ(transport.Write(kSlave, data), kFtdiWriteFail);
  EXPECT_FALSE(transport.IsOpen());
  EXPECT_EQ(transport.Describe(),
            "ftdi:0: FTDI FT232H ftdi:0 interface A (serial FT7TEST1) is closed: USB refused a "
            "packet: the adapter was unplugged");
  EXPECT_EQ(transport.Write(kSlave, data), kFtdiNoDevice);
  uint8_t in[1] = {};
  EXPECT_EQ(transport.WriteRead(kSlave, data, in), kFtdiNoDevice);
  EXPECT_THAT(transport.Describe(), HasSubstr("no FTDI device ftdi:0"));

  // Plugged in again: the next transfer opens it afresh.
  usb.devices = {TestFt232h()};
  usb.unplugAfterWrites = -1;
  EXPECT_EQ(transport.Write(kSlave, data), kOk);
  EXPECT_EQ(slave.registers[0x10], 0x01);
  EXPECT_TRUE(transport.IsOpen());
}

TEST_F(FtdiTransportTest, ASilentChipTimesOutInsteadOfHanging) {
  options.timeoutMs = 20;
  auto transport = Open();
  ASSERT_TRUE(transport);
  usb.silent = true;
  const uint8_t data[] = {0x10};
  uint8_t in[1] = {};
  EXPECT_EQ(transport->WriteRead(kSlave, data, in), kFtdiReadTimeout);

  EXPECT_FALSE(OpenFtdiTransport(options, usb, &failure));
  EXPECT_EQ(failure.code, kFtdiReadTimeout);
  EXPECT_THAT(failure.message, HasSubstr("does not answer in MPSSE mode"));
}

TEST_F(FtdiTransportTest, AChipPluggedInLaterIsFoundByTheNextTransfer) {
  usb.devices.clear();
  ReopeningTransport transport(ftdi::FtdiTransportInfo(), "ftdi:0", [&](OpenFailure* failure) {
    return OpenFtdiTransport(options, usb, failure);
  });
  const uint8_t data[] = {0x10, 0x01};
  EXPECT_EQ(transport.Write(kSlave, data), kFtdiNoDevice);
  EXPECT_EQ(transport.Describe(),
            "ftdi:0: no FTDI device ftdi:0: no FT232H, FT2232H or FT4232H is plugged in");
  EXPECT_EQ(transport.SetClockKhz(400), kOk);
  EXPECT_EQ(slave.log, "") << "nothing reached the bus";

  usb.devices = {TestFt232h()};
  EXPECT_EQ(transport.Write(kSlave, data), kOk);
  EXPECT_EQ(slave.registers[0x10], 0x01);
  EXPECT_EQ(usb.mpsse->divisor, 49) << "the clock asked for before it was there";
  EXPECT_THAT(transport.Describe(), HasSubstr("FT232H ftdi:0 interface A"));
}

// This machine's real USB, where no FTDI chip is plugged in: a clear failure, never an answer.
TEST(FtdiTransportOnThisMachine, WithoutADeviceEveryTransferGivesNoDevice) {
  std::string error;
  auto transport = ftdi::CreateFtdiTransport("", &error);
  ASSERT_TRUE(transport) << error;
  const uint8_t data[] = {0x00};
  uint8_t in[1] = {};
  EXPECT_EQ(transport->Write(0x6A, data), kFtdiNoDevice);
  EXPECT_EQ(transport->WriteRead(0x6A, data, in), kFtdiNoDevice);
  EXPECT_THAT(transport->Describe(), testing::StartsWith("ftdi:0: no FTDI device"));
  EXPECT_FALSE(transport->IsOpen());
  EXPECT_FALSE(ftdi::CreateFtdiTransport("interface=C", &error));
  EXPECT_EQ(error, "\"C\" is not a valid interface");
}

}  // namespace
}  // namespace vorlik::commlib::test
