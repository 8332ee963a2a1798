// The simulated monitor as the wire sees it: one or two simulated controllers, each answering the
// register protocol (protocol/vorlik/wire_format.h) at its three slave addresses, and the
// monitor's EEPROM at 0xA0. Transports drive it a condition or a byte at a time, as their bus
// would: the simulated transport (sim_transport.h), and the test doubles of the real transports,
// which replay what those put on the wire against it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "libs/comm/bus/i2c_slave_bus.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/state_file.h"

namespace vorlik::commlib::sim {

// A controller's slave addresses (8-bit bus form): debug, ISP, continuous ISP.
using ControllerSlaves = std::array<uint8_t, 3>;
inline constexpr ControllerSlaves kFirstControllerSlaves{0x6A, 0x94, 0x96};
// Where a two-chip monitor's second controller answers.
inline constexpr ControllerSlaves kSecondControllerSlaves{0x6E, 0x98, 0x9A};

struct SimMonitorSetup {
  int chip = 65;       // IC type of the controller at kFirstControllerSlaves
  int secondChip = 0;  // IC type of a second controller at kSecondControllerSlaves; 0: none
  // The second controller sits on the first one's I2C master bus instead, answering at the first
  // one's addresses until it is given others through that master (its bus-interface registers);
  // the first controller passes on the host's transfers to addresses that are not its own.
  bool secondBehindMaster = false;
  // Keep the registers between processes in the state file (state_file.h); off, nothing is kept.
  bool keepState = true;
  // The controller's USB and mailbox handshakes never clear their busy bit.
  bool busyBitStuck = false;
  // The controller answers "Read fail!" to a stepping read of more than one 8/16-bit register.
  bool blockReadsRefused = false;
};

class SimSlaveBus final : public I2cSlaveBus {
 public:
  bool Start(uint8_t addressByte) override;
  bool WriteByte(uint8_t byte) override;
  uint8_t ReadByte(bool masterAcknowledges) override;
  void Stop() override;
  // The bytes of one message at once, as the bytes one at a time: how many the slave
  // acknowledged (it refuses the rest), and the bytes it sends.
  size_t WriteBytes(std::span<const uint8_t> bytes);
  void ReadBytes(std::span<uint8_t> bytes);

  // Switches the monitor off and on: every controller back at its reset state, nothing kept.
  int32_t PowerCycle();

  // The controllers, the first one first (its EEPROM is the one at 0xA0).
  SimDevice& Device(size_t controller) { return controllers_[controller]->device; }

 private:
  friend std::unique_ptr<SimSlaveBus> MakeSimMonitorBus(const SimMonitorSetup&, std::string*);

  struct Controller {
    Controller(ChipModel model, std::string statePath, ControllerSlaves at)
        : device(std::move(model)), state(std::move(statePath)), slaves(at), resetSlaves(at) {}
    SimDevice device;
    StateFile state;
    ControllerSlaves slaves;
    ControllerSlaves resetSlaves;
    bool behindMaster = false;  // on the first controller's I2C master bus
    // The bus-interface registers, reached as plain I2C through another controller's master:
    // at the ISP slave directly, at the debug slave through its data, mask and commit registers.
    std::array<uint8_t, 256> ispRegisters{};
    std::array<uint8_t, 256> debugPort{};
    uint8_t ispPointer = 0;
    uint8_t debugPointer = 0;
  };
  static constexpr int kNoTarget = -1;
  static constexpr int kEepromTarget = -2;

  int TargetAt(uint8_t slave) const;
  // Ends the write phase of a transfer: a controller's frame is carried out, bytes for the
  // EEPROM are stored.
  void FinishWrite();
  void Execute(Controller& controller);
  int32_t RunFrame(SimDevice& device);
  // A master frame of the first controller to a controller on its master bus: carried out there,
  // true. False for any other frame.
  bool RunOnMasterBus(Controller& master);
  int32_t BusInterfaceWrite(Controller& controller, uint8_t slave, std::span<const uint8_t> bytes);
  int32_t BusInterfaceRead(Controller& controller, uint8_t slave,
                           std::span<const uint8_t> subAddress, std::span<uint8_t> buffer);
  static void SetIspRegister(Controller& controller, uint8_t index, uint8_t value);
  static void SetConfiguration(Controller& controller, uint8_t index, uint8_t value);
  static void ResetBusInterface(Controller& controller);
  Controller* BehindMasterAt(uint8_t slave);
  template <typename Operation>
  int32_t OnEeprom(Operation&& operation);

  std::vector<std::unique_ptr<Controller>> controllers_;
  int target_ = kNoTarget;
  bool reading_ = false;
  bool writePending_ = false;    // bytes came since the start
  std::vector<uint8_t> frame_;   // what the master wrote since the start
  std::vector<uint8_t> answer_;  // status and data of the last frame
  size_t answerRead_ = 0;
  std::vector<uint32_t> words_;  // 32-bit data of the frame being carried out
};

// The simulated monitor's bus; null, with the reason in *error, for an IC type without a model or
// a second controller of the first one's type (their kept states would be one).
std::unique_ptr<SimSlaveBus> MakeSimMonitorBus(const SimMonitorSetup& setup,
                                               std::string* error = nullptr);

}  // namespace vorlik::commlib::sim
