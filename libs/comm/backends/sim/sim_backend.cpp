/*
 * Implements the simulated monitor backend. Every register, port, 32-bit and I2C call first
 * charges its byte count to BusTiming, which may delay it or return the configured fault. Only
 * when that succeeds does the matching SimDevice call run, inside a StateFile transaction that
 * shares the state with other processes. Firmware control calls change no device state and only
 * cost one byte of bus time. CreateSimBackend turns a parameter string into a chip model, timing
 * settings and a busy-bit flag, all owned by the backend.
 */
#include "sim_backend.h"

#include <tuple>
#include <utility>

#include "bus_timing.h"
#include "chip_model.h"
#include "connection_string.h"
#include "sim_device.h"
#include "state_file.h"

namespace vorlik::commlib::sim {

namespace {

// Indexed in step with kFaults: the name at each position selects the entry at the same position,
// so both arrays must keep one order and length.
constexpr std::string_view kFaultNames[] = {"none", "nack", "busy", "busy-bit"};
// By name: how the bus fails, and whether the controller's handshakes stay busy.
constexpr std::pair<BusFault, bool> kFaults[] = {{BusFault::None, false},
                                                 {BusFault::NoAck, false},
                                                 {BusFault::StuckBusy, false},
                                                 {BusFault::None, true}};

// The first entry is the one a bare first field sets, so "sim:45" means chip=45. Keys left out
// take the default shown, and integers outside the last two bounds are refused.
constexpr ParameterInfo kParameters[] = {
    {"chip", "IC type of the controller the monitor plays", ParameterKind::Integer, "65", 1, 255},
    {"delay-us", "bus time per byte transferred, in microseconds", ParameterKind::Integer, "0", 0,
     1'000'000},
    {"bus-khz", "a clocked I2C bus of this speed, each transfer framed (0: per byte, see delay-us)",
     ParameterKind::Integer, "0", 0, 3'400},
    {"fault",
     "none; nack: nothing answers; busy: the controller stays busy; busy-bit: the USB and mailbox "
     "handshakes never clear their busy bit",
     ParameterKind::Choice, "none", 0, 0, kFaultNames},
    {"timeout-ms", "how long a transfer waits for a busy controller", ParameterKind::Integer, "100",
     0, 60'000},
};

constexpr BackendInfo kInfo{"sim", "Simulated monitor", kParameters};

class SimBackend final : public Backend {
 public:
  // stateFile_ reads model.icType before device_ takes the model by move. This holds only because
  // the members are declared, and so initialised, as timing_, stateFile_, device_.
  SimBackend(ChipModel model, BusTiming timing, bool busyBitStuck)
      : timing_(timing), stateFile_(StateFileLocation(model.icType)), device_(std::move(model)) {
    device_.SetBusyBitStuck(busyBitStuck);
  }

  const BackendInfo& Info() const override { return kInfo; }

  // The controller's firmware is not simulated: stopping, running and resetting it only cost a
  // transfer.
  int32_t ScalerStop() override { return timing_.Transfer(1); }
  int32_t ScalerRun() override { return timing_.Transfer(1); }
  int32_t EnterIspMode(uint32_t) override { return timing_.Transfer(1); }
  int32_t ResetFirmware() override { return timing_.Transfer(1); }

  int32_t ReadRegisters(RegisterSpace space, uint32_t address, std::span<uint8_t> buffer,
                        bool autoIncrement) override {
    return Run(buffer.size(), [&](SimDevice& device) {
      return device.Read(space, address, buffer, autoIncrement);
    });
  }
  int32_t WriteRegisters(RegisterSpace space, uint32_t address, std::span<const uint8_t> data,
                         bool autoIncrement) override {
    return Run(data.size(), [&](SimDevice& device) {
      return device.Write(space, address, data, autoIncrement);
    });
  }
  int32_t WriteRegisterBits(RegisterSpace space, uint32_t address, uint8_t keepMask,
                            uint8_t setBits) override {
    return Run(kBitWriteBytes, [&](SimDevice& device) {
      return device.WriteBits(space, address, keepMask, setBits);
    });
  }
  int32_t WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress, uint8_t keepMask,
                        uint8_t setBits) override {
    return Run(kPortBitWriteBytes, [&](SimDevice& device) {
      return device.WritePortBits(space, address, dataAddress, keepMask, setBits);
    });
  }

  int32_t Read32(uint32_t address, std::span<uint32_t> buffer, bool autoIncrement) override {
    // Charged by byte size, so reading two 32-bit words costs 8 bytes of bus time.
    return Run(buffer.size_bytes(), [&](SimDevice& device) {
      return device.Read32(address, buffer, autoIncrement);
    });
  }
  int32_t Write32(uint32_t address, std::span<const uint32_t> data, bool autoIncrement) override {
    return Run(data.size_bytes(), [&](SimDevice& device) {
      return device.Write32(address, data, autoIncrement);
    });
  }
  int32_t Write32Bits(uint32_t address, uint32_t keepMask, uint32_t setBits) override {
    return Run(kBitWriteBytes * sizeof(uint32_t),
               [&](SimDevice& device) { return device.Write32Bits(address, keepMask, setBits); });
  }

  // Opening the controller's master changes no simulated state, so it only costs one byte of bus
  // time.
  int32_t I2cMasterInitial(uint32_t) override { return timing_.Transfer(1); }
  // The EEPROM sits on the adapter's bus and behind the controller's master alike.
  int32_t I2cWrite(I2cPath, uint8_t slave, std::span<const uint8_t> bytes) override {
    return Run(bytes.size(), [&](SimDevice& device) { return device.I2cWrite(slave, bytes); });
  }
  int32_t I2cRead(I2cPath, uint8_t slave, std::span<const uint8_t> subAddress,
                  std::span<uint8_t> buffer) override {
    // Both phases count: a 1-byte sub-address followed by a 16-byte read costs 17 bytes.
    return Run(subAddress.size() + buffer.size(),
               [&](SimDevice& device) { return device.I2cRead(slave, subAddress, buffer); });
  }

  int32_t PowerCycle() override { return stateFile_.PowerCycle(device_); }

 private:
  template <typename Operation>
  int32_t Run(size_t bytes, Operation&& operation) {
    // When timing reports a fault the operation never runs, so neither the device nor the state
    // file changes.
    if (const int32_t fault = timing_.Transfer(bytes); fault != kOk) return fault;
    // Transact brings the device up to date with the file under the lock, and writes it back only
    // if the operation changed it.
    return stateFile_.Transact(device_, operation);
  }

  BusTiming timing_;
  StateFile stateFile_;
  SimDevice device_;
};

}  // namespace

const BackendInfo& SimBackendInfo() {
  return kInfo;
}

std::unique_ptr<Backend> CreateSimBackend(std::string_view parameters, std::string* error) {
  // On failure ParseParameters has already put the reason in *error.
  const std::optional<ParameterValues> values = ParseParameters(parameters, kParameters, error);
  if (!values) return nullptr;
  const uint32_t chip = IntegerParameter(*values, "chip");
  // The chip value is limited to 1..255 by its declaration, but not every value in that range has
  // a built-in model.
  std::optional<ChipModel> model = BuiltInChipModel(static_cast<int>(chip));
  if (!model) {
    if (error) *error = "no simulated model of chip " + std::to_string(chip);
    return nullptr;
  }
  BusTiming timing;
  timing.microsecondsPerByte = IntegerParameter(*values, "delay-us");
  timing.clockKilohertz = IntegerParameter(*values, "bus-khz");
  timing.timeoutMilliseconds = IntegerParameter(*values, "timeout-ms");
  // at cannot throw here, because ParseParameters gives every declared key a value, "none" by
  // default.
  const std::string& fault = values->at("fault");
  bool busyBitStuck = false;
  // ParseParameters accepts only names from kFaultNames, so exactly one entry matches. For
  // "busy-bit" the bus fault stays None and only busyBitStuck becomes true.
  for (size_t i = 0; i < std::size(kFaultNames); ++i)
    if (fault == kFaultNames[i]) std::tie(timing.fault, busyBitStuck) = kFaults[i];
  return std::make_unique<SimBackend>(std::move(*model), timing, busyBitStuck);
}

}  // namespace vorlik::commlib::sim
