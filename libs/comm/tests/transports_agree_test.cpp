// The same register read, write and Read All through the simulated monitor's own transport, the
// i2c-dev transport over its kernel double and the ftdi transport over its MPSSE interpreter, each
// double driving a simulated monitor of its own: the results are identical, and the two real
// transports put the very same conditions and bytes on the wire.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/comm/lx_comm.h"
#include "libs/comm/protocol/vorlik/vorlik_protocol.h"
#include "libs/comm/simulator/sim_slave_bus.h"
#include "libs/comm/tests/temporary_folder.h"
#include "libs/comm/tests/transport_doubles/fake_sysfs.h"
#include "libs/comm/tests/transport_doubles/i2c_dev_kernel_double.h"
#include "libs/comm/tests/transport_doubles/mpsse_interpreter.h"
#include "libs/comm/transports/ftdi/ftdi_transport.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_transport.h"
#include "libs/comm/transports/sim/sim_transport.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::commlib::test {
namespace {

// The chip number picks both the built-in description read in SetUp and the simulated monitor that
// each transport drives, so the two stay matched.
constexpr int kChip = 65;

// Passes every condition on to the monitor and keeps a fingerprint of the sequence.
class FingerprintBus : public I2cSlaveBus {
 public:
  // Holds the monitor by reference, so the monitor must outlive it. Each override calls the
  // monitor first and then mixes in the monitor's answer, so a refusal also changes the
  // fingerprint.
  explicit FingerprintBus(I2cSlaveBus& inner) : inner_(inner) {}
  bool Start(uint8_t address) override {
    const bool acknowledged = inner_.Start(address);
    Mix('S', address, acknowledged);
    return acknowledged;
  }
  bool WriteByte(uint8_t byte) override {
    const bool acknowledged = inner_.WriteByte(byte);
    Mix('W', byte, acknowledged);
    return acknowledged;
  }
  uint8_t ReadByte(bool masterAcknowledges) override {
    const uint8_t byte = inner_.ReadByte(masterAcknowledges);
    Mix('R', byte, masterAcknowledges);
    return byte;
  }
  void Stop() override {
    inner_.Stop();
    Mix('P', 0, false);
  }

  // Two buses that see the same conditions in the same order end with equal fingerprints and
  // counts, provided both start from this same value.
  uint64_t fingerprint = 14695981039346656037ull;
  uint64_t conditions = 0;

 private:
  // Folds in the kind, the byte and the flag in that order, each by an xor followed by a multiply,
  // so swapping two conditions or changing one acknowledgement gives a different value. A stop
  // mixes in a zero byte and a false flag.
  void Mix(char kind, uint8_t byte, bool flag) {
    for (const uint8_t part : {static_cast<uint8_t>(kind), byte, static_cast<uint8_t>(flag)}) {
      fingerprint ^= part;
      fingerprint *= 1099511628211ull;
    }
    ++conditions;
  }
  I2cSlaveBus& inner_;
};

// The register tool's calls of a Read All, onto a controller protocol as the library's exports
// map them.
class ProtocolComm : public CLxComm {
 public:
  // Holds the protocol by reference. Every call steps through addresses (the last argument is
  // true), and only the low byte of a written value, mask or bit set is passed on.
  explicit ProtocolComm(ControllerProtocol& protocol) : protocol_(protocol) {}
  int32_t GetCommID() override { return 4; }
  int32_t GetDebugMode() override { return 3; }
  int32_t ReleaseDev() override { return 0; }
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    return protocol_.ReadRegisters(RegisterSpace::Wide, address, {value, 1}, true);
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    const uint8_t byte = static_cast<uint8_t>(value);
    return protocol_.WriteRegisters(RegisterSpace::Wide, address, {&byte, 1}, true);
  }
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override {
    return protocol_.WriteRegisterBits(RegisterSpace::Wide, address, static_cast<uint8_t>(keepMask),
                                       static_cast<uint8_t>(setBits));
  }
  int32_t WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                            uint32_t setBits) override {
    return protocol_.WritePortBits(RegisterSpace::Wide, address, dataAddress,
                                   static_cast<uint8_t>(keepMask), static_cast<uint8_t>(setBits));
  }
  int32_t ReadMcuReg(uint32_t address, uint8_t* value) override {
    return protocol_.ReadRegisters(RegisterSpace::Mcu, address, {value, 1}, true);
  }
  int32_t ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer,
                               uint32_t) override {
    return protocol_.ReadRegisters(RegisterSpace::Mcu, address, {buffer, length}, true);
  }

 private:
  ControllerProtocol& protocol_;
};

class NoProgress : public regdesk::ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// Each result starts at -1, so a step that never ran stays visible. registers has 16 entries, and
// that sets how many bytes the first read asks for from 0x0000.
struct Outcome {
  int32_t notAFrame = -1;
  int32_t stop = -1;
  int32_t read = -1;
  std::vector<uint8_t> registers = std::vector<uint8_t>(16);
  int32_t write = -1;
  int32_t readBack = -1;
  uint8_t written = 0;
  int32_t bits = -1;
  uint8_t afterBits = 0;
  int32_t readAll = -1;
  std::string dump;
};

// Each step depends on the state the earlier steps left in the monitor: the write to 0x0010 is
// read back, the bit write then changes that same register, and Read All follows. Every transport
// must therefore be given a monitor fresh from reset, or the results would differ.
Outcome Exercise(ByteTransport& transport, const regdesk::ScalerInfo& info) {
  Outcome outcome;
  VorlikProtocol protocol(transport);
  // A controller refuses, at its first byte, a message that does not begin with an opcode.
  const uint8_t notAFrame[] = {0xEE, 0x00, 0x10, 0x5A};
  // Sent on the transport directly rather than through the protocol, so what is compared is the
  // monitor's answer to raw bytes.
  outcome.notAFrame = transport.Write(0x6A, notAFrame);
  outcome.stop = protocol.ScalerStop();
  outcome.read = protocol.ReadRegisters(RegisterSpace::Wide, 0x0000, outcome.registers, true);
  const uint8_t value = 0x5A;
  outcome.write = protocol.WriteRegisters(RegisterSpace::Wide, 0x0010, {&value, 1}, true);
  outcome.readBack =
      protocol.ReadRegisters(RegisterSpace::Wide, 0x0010, {&outcome.written, 1}, true);
  // The mask keeps the high nibble of 0x5A and the bits set 0x03: (0x5A & 0xF0) | 0x03 = 0x53, the
  // value expected in afterBits.
  outcome.bits = protocol.WriteRegisterBits(RegisterSpace::Wide, 0x0010, 0xF0, 0x03);
  protocol.ReadRegisters(RegisterSpace::Wide, 0x0010, {&outcome.afterBits, 1}, true);

  ProtocolComm comm(protocol);
  NoProgress sink;
  regdesk::OperationControl control;
  // Read All reaches the registers through ProtocolComm, so its transfers run over the same
  // protocol and transport as the steps above.
  const regdesk::RegisterAccess access(info, {}, comm);
  // A 1 for each page selects every page.
  const std::vector<uint8_t> everyPage(regdesk::kPageCount, 1);
  std::vector<uint8_t> image(regdesk::kImageSize);
  outcome.readAll =
      regdesk::ReadAll(access, everyPage, std::span<uint8_t, regdesk::kImageSize>(image),
                       {sink, control}, outcome.dump);
  return outcome;
}

class TransportsAgreeTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VORLIK_SIM_STATE", "none", 1);
    platform::ScriptedPrompt prompt;
    info_ = regdesk::ScalerRegistry(regdesk::BuiltInResources()).ReadBuiltIn(kChip, prompt);
    ASSERT_TRUE(info_);
  }

  // A fresh simulated monitor, at its reset state, for a double to drive.
  std::unique_ptr<sim::SimSlaveBus> Monitor() {
    std::string error;
    sim::SimMonitorSetup setup;
    setup.chip = kChip;
    setup.keepState = false;
    auto monitor = sim::MakeSimMonitorBus(setup, &error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; callers check the pointer themselves.
    EXPECT_TRUE(monitor) << error;
    return monitor;
  }

  std::optional<regdesk::ScalerInfo> info_;
};

TEST_F(TransportsAgreeTest, ReadWriteAndReadAllGiveTheSameThroughEveryTransport) {
  std::string error;
  // This run on the simulator's own transport is the reference that both real transports are
  // compared against.
  auto simTransport = sim::CreateSimTransport(std::to_string(kChip), &error);
  ASSERT_TRUE(simTransport) << error;
  const Outcome sim = Exercise(*simTransport, *info_);

  auto i2cMonitor = Monitor();
  ASSERT_TRUE(i2cMonitor);
  // Sits between the kernel double and the monitor, counting and hashing every condition the
  // i2c-dev transport causes.
  FingerprintBus i2cWire(*i2cMonitor);
  TemporaryFolder folder;
  FakeSysfs sysfs(folder / "root");
  // The adapter number here must match i2cOptions.bus below.
  sysfs.AddAdapter(3, "CP2112 SMBus Bridge on hidraw0", "pci0000:00/0000:00:14.0/usb1/1-2");
  I2cDevKernelDouble kernel(i2cWire);
  i2c_dev::I2cDevOptions i2cOptions;
  i2cOptions.bus = 3;
  i2cOptions.root = sysfs.root();
  OpenFailure failure;
  auto i2cTransport = i2c_dev::OpenI2cDevTransport(i2cOptions, kernel, &failure);
  ASSERT_TRUE(i2cTransport) << failure.message;
  const Outcome i2c = Exercise(*i2cTransport, *info_);

  auto ftdiMonitor = Monitor();
  ASSERT_TRUE(ftdiMonitor);
  FingerprintBus ftdiWire(*ftdiMonitor);
  FtdiUsbDouble usb(ftdiWire);
  usb.devices = {TestFt232h()};
  auto ftdiTransport = ftdi::OpenFtdiTransport({}, usb, &failure);
  ASSERT_TRUE(ftdiTransport) << failure.message;
  const Outcome ftdi = Exercise(*ftdiTransport, *info_);
  EXPECT_EQ(usb.mpsse->error, "") << "the command stream broke a rule";

  // What the simulated monitor answers on its own transport.
  EXPECT_EQ(sim.notAFrame, kI2cNoAck);
  EXPECT_EQ(sim.stop, kOk);
  EXPECT_EQ(sim.read, kOk);
  EXPECT_EQ(sim.write, kOk);
  EXPECT_EQ(sim.readBack, kOk);
  EXPECT_EQ(sim.written, 0x5A);
  EXPECT_EQ(sim.bits, kOk);
  EXPECT_EQ(sim.afterBits, 0x53);
  EXPECT_EQ(sim.readAll, kOk);
  // rfind starting at position 0 only tests whether the dump begins with the header.
  EXPECT_EQ(sim.dump.rfind(regdesk::ReadAllHeader(kChip), 0), 0u);
  EXPECT_GT(sim.dump.size(), 10000u);

  // Each real transport must match the simulator field by field, and SCOPED_TRACE names the one
  // that failed.
  for (const auto& [name, outcome] : {std::pair{"i2c-dev", &i2c}, std::pair{"ftdi", &ftdi}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(outcome->notAFrame, sim.notAFrame);
    EXPECT_EQ(outcome->stop, sim.stop);
    EXPECT_EQ(outcome->read, sim.read);
    EXPECT_EQ(outcome->registers, sim.registers);
    EXPECT_EQ(outcome->write, sim.write);
    EXPECT_EQ(outcome->readBack, sim.readBack);
    EXPECT_EQ(outcome->written, sim.written);
    EXPECT_EQ(outcome->bits, sim.bits);
    EXPECT_EQ(outcome->afterBits, sim.afterBits);
    EXPECT_EQ(outcome->readAll, sim.readAll);
    // Compared with == inside EXPECT_TRUE, so a failure prints the short message rather than two
    // texts of over 10,000 characters.
    EXPECT_TRUE(outcome->dump == sim.dump) << "the Read All texts differ";
  }
  // More than 10,000 conditions shows that Read All really went over the wire. Equal counts and
  // fingerprints mean both buses saw the same sequence of conditions, bytes and acknowledgements.
  EXPECT_GT(i2cWire.conditions, 10000u);
  EXPECT_EQ(ftdiWire.conditions, i2cWire.conditions);
  EXPECT_EQ(ftdiWire.fingerprint, i2cWire.fingerprint);
}

// The i2c-dev transport over its kernel double, driving a simulated monitor of its own.
class I2cDevOnMonitorTest : public TransportsAgreeTest {
 protected:
  void SetUp() override {
    TransportsAgreeTest::SetUp();
    monitor_ = Monitor();
    ASSERT_TRUE(monitor_);
    // The kernel double drives the monitor without a FingerprintBus in between. The fixture keeps
    // it so that tests can read and set its counters.
    kernel_ = std::make_unique<I2cDevKernelDouble>(*monitor_);
    sysfs_.AddAdapter(3, "CP2112 SMBus Bridge on hidraw0", "pci0000:00/0000:00:14.0/usb1/1-2");
    i2c_dev::I2cDevOptions options;
    options.bus = 3;
    options.root = sysfs_.root();
    OpenFailure failure;
    transport_ = i2c_dev::OpenI2cDevTransport(options, *kernel_, &failure);
    ASSERT_TRUE(transport_) << failure.message;
    protocol_ = std::make_unique<VorlikProtocol>(*transport_);
    ASSERT_EQ(protocol_->ScalerStop(), kOk);
  }
  // The protocol was built on the transport, so it is released first. The transport goes next,
  // before the kernel double and monitor it uses, which the members destroy afterwards.
  void TearDown() override {
    protocol_.reset();
    transport_.reset();
  }

  TemporaryFolder folder_;
  FakeSysfs sysfs_{folder_ / "root"};
  std::unique_ptr<sim::SimSlaveBus> monitor_;
  std::unique_ptr<I2cDevKernelDouble> kernel_;
  std::unique_ptr<ByteTransport> transport_;
  std::unique_ptr<VorlikProtocol> protocol_;
};

// Longer than one i2c-dev message takes: split into frames that go on where the last ended, so
// the bytes are those the simulated monitor's own transport (one frame) gives.
TEST_F(I2cDevOnMonitorTest, TransfersLongerThanAMessageAreSplitAndAgreeWithTheSimulator) {
  std::string error;
  auto simTransport = sim::CreateSimTransport(std::to_string(kChip), &error);
  ASSERT_TRUE(simTransport) << error;
  VorlikProtocol sim(*simTransport);
  ASSERT_EQ(sim.ScalerStop(), kOk);

  // Cutting i * 7 to a byte gives neighbouring bytes different values (…, 252, then 3 at index
  // 37), so a frame that resumed at the wrong offset would not match.
  std::vector<uint8_t> data(9000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> viaI2c(9000), viaSim(9000);
  // Each of them two frames on i2c-dev: 8192 bytes per message.
  const std::function<int32_t(VorlikProtocol&, std::vector<uint8_t>&)> operations[] = {
      [&](VorlikProtocol& p, std::vector<uint8_t>&) {
        return p.WriteRegisters(RegisterSpace::Wide, 0xF000, data, true);
      },
      [&](VorlikProtocol& p, std::vector<uint8_t>& into) {
        return p.ReadRegisters(RegisterSpace::Wide, 0xF000, into, true);
      },
      // One address read 9000 times: every frame asks that address again.
      [&](VorlikProtocol& p, std::vector<uint8_t>& into) {
        return p.ReadRegisters(RegisterSpace::Wide, 0x0000, into, false);
      },
  };
  for (const auto& operation : operations) {
    // transfers is a running total, so the count for each operation is taken as a difference.
    const int before = kernel_->transfers;
    ASSERT_EQ(operation(*protocol_, viaI2c), kOk);
    EXPECT_EQ(kernel_->transfers - before, 2);
    ASSERT_EQ(operation(sim, viaSim), kOk);
    EXPECT_TRUE(viaI2c == viaSim);
  }
  // Checks every message the kernel double received during the whole test, not only those of the
  // last operation.
  for (const std::vector<i2c_msg>& messages : kernel_->messageArrays)
    for (const i2c_msg& message : messages) EXPECT_LE(message.len, i2c_dev::kMaxMessageBytes);
}

// A refused transfer is tried again only when running its frame twice does no harm.
TEST_F(I2cDevOnMonitorTest, OnlyFramesSafeToRepeatAreTriedAgainAfterARefusal) {
  // Each case gives the number of kernel transfers and the result it must end with after two
  // refusals in a row.
  struct Case {
    const char* name;
    std::function<int32_t()> operation;
    int transfers;  // 1 + the retries (2 by default) when repeated
    int32_t result;
  };
  uint8_t byte = 0;
  uint8_t block[4] = {};
  uint32_t word = 0;
  const Case cases[] = {
      {"stepping read", [&] { return protocol_->ReadRegisters(RegisterSpace::Wide, 0x10, block, true); }, 3, kOk},
      {"stepping write", [&] { return protocol_->WriteRegisters(RegisterSpace::Wide, 0x10, block, true); }, 3, kOk},
      {"bit write", [&] { return protocol_->WriteRegisterBits(RegisterSpace::Wide, 0x10, 0xF0, 1); }, 3, kOk},
      {"one-address read (a port's data)", [&] { return protocol_->ReadRegisters(RegisterSpace::Wide, 0x10, block, false); }, 1, kI2cNoAck},
      {"one-address write", [&] { return protocol_->WriteRegisters(RegisterSpace::Wide, 0x10, block, false); }, 1, kI2cNoAck},
      {"port bit write", [&] { return protocol_->WritePortBits(RegisterSpace::Paged, 0x40, 0x41, 0xF0, 5); }, 1, kI2cNoAck},
      {"32-bit stepping read", [&] { return protocol_->Read32(0x10000000, {&word, 1}, true); }, 3, kOk},
      {"firmware reset", [&] { return protocol_->ResetFirmware(); }, 1, kI2cNoAck},
      {"write through the I2C master", [&] { return protocol_->I2cWrite(I2cPath::ControllerMaster, 0xA0, {&byte, 1}); }, 1, kI2cNoAck},
      {"plain write on the host's bus", [&] { return protocol_->I2cWrite(I2cPath::HostBus, 0xA0, {&byte, 1}); }, 1, kI2cNoAck},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every case, because the count is checked as an absolute value and an earlier case
    // must not have used up the two failing transfers.
    kernel_->transfers = 0;
    kernel_->transferError = ENXIO;
    kernel_->failingTransfers = 2;
    // After two refusals, a frame that may be repeated succeeds on its third transfer. A frame
    // that may not be repeated is reported as kI2cNoAck after its first.
    EXPECT_EQ(c.operation(), c.result);
    EXPECT_EQ(kernel_->transfers, c.transfers);
  }
}

}  // namespace
}  // namespace vorlik::commlib::test
