// The library's one object: the settings the host makes (comm type, slave addresses, modes), the
// bus the selected comm type's connection names, and the controller protocol spoken over it.
// The library gets no context pointer, and the host calls it from its window thread and from
// worker threads, so one mutex serialises everything.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/comm/comm_extras.h"
#include "common/comm/comm_ids.h"
#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/bus/result_codes.h"
#include "libs/comm/comm_library.h"
#include "libs/comm/comm_type_entries.h"
#include "libs/comm/protocol/controller_protocol.h"
#include "libs/comm/traffic/recording_transport.h"
#include "libs/comm/traffic/traffic_ring.h"

namespace vorlik::commlib {

// No bus moves more in one call; a wild length must not make the library walk far past the
// caller's buffer.
inline constexpr uint32_t kMaxTransferLength = 0x10000;
inline constexpr int32_t kPageLength = 16;
inline constexpr uint32_t kMaxSubAddressLength = 4;

enum class SlaveRole { Debug, Isp, IspContinuous };
// Where a controller answers (debug, ISP, continuous ISP; 8-bit bus form): the first one of a
// monitor, and the second one of a two-chip monitor.
inline constexpr std::array<uint8_t, 3> kFirstControllerSlaves{0x6A, 0x94, 0x96};
inline constexpr std::array<uint8_t, 3> kSecondControllerSlaves{0x6E, 0x98, 0x9A};

class CommLibrary {
 public:
  static constexpr uint32_t kIspMode = comm::kDebugModeIsp;
  static constexpr uint32_t kXdataMode = comm::kDebugModeXdata;

  // Settings (library_state.cpp).
  int32_t CommId();
  int32_t SelectCommById(uint32_t id);
  int32_t SelectCommByIndex(uint32_t index);
  // Fills one entry of kCommNameEntryLength characters per comm type.
  int32_t CommNames(wchar_t* entries);
  int32_t CommName(uint32_t index, wchar_t* entry);
  int32_t SetSlave(SlaveRole role, uint32_t address);
  uint8_t Slave(SlaveRole role);
  int32_t SetDebugMode(uint32_t mode);
  int32_t DebugMode();
  int32_t SetI2cSpeed(uint32_t speed);
  int32_t I2cSpeed();
  int32_t SetWaitingMode(uint32_t mode, uint32_t time);
  uint64_t WaitingMode();  // mode in the low word, time in the high word
  int32_t SetSpecialCommType(uint32_t type);
  int32_t SpecialCommType();
  int32_t SetSettingFilePath(const wchar_t* path);
  // Reads the connections of the settings file last given again (AdjustOption).
  int32_t ReloadSettings();
  int32_t SetCommandLine(const wchar_t* commandLine);
  // Why the connection last set opens no device ("no simulated model of chip 77"); empty when
  // it opens one. Copied, cut to fit and zero-terminated, into `text` of `size` characters.
  int32_t ConnectionError(wchar_t* text, uint32_t size);
  // What the selected comm type is connected to, or its connection and why it cannot be opened;
  // copied as ConnectionError copies. kOk when open, else kCommTypeNotSupported.
  int32_t ConnectionText(wchar_t* text, uint32_t size);
  bool IsSimulatedConnection();
  uint32_t ReadTraffic(CommTransfer* transfers, uint32_t capacity, uint64_t after);
  void KeepTraffic(bool keep) { traffic_.Keep(keep); }
  int32_t DeviceCount();
  // Native DPCD bytes of the DP AUX channel that `channel` ("aux:N") names, opened read-only for
  // the read, under the library's lock; kConnectionNotMade when it names no AUX channel. The
  // reason of a failure in *error.
  int32_t ReadDpcd(std::string_view channel, uint32_t address, std::span<uint8_t> bytes,
                   std::string* error);

  // Device operations (library_device.cpp). Values are bytes widened to 32-bit words: only their
  // low byte counts. Addresses outside their space and unusable buffers give 0x0B02.
  int32_t ScalerStop();
  int32_t ScalerRun();
  int32_t EnterIspMode(uint32_t retries);
  int32_t ResetFirmware();
  // Keeps the slave addresses at which the controller's identification can be read: those set,
  // else the first controller's, else the second controller's. When none answers the addresses
  // set stay and the bus's answer is given.
  int32_t AutoDetectSlaveAddresses();
  int32_t ReadRegisters(RegisterSpace space, uint32_t address, uint32_t length, uint8_t* buffer,
                        bool autoIncrement);
  int32_t WriteRegisters(RegisterSpace space, uint32_t address, uint32_t length,
                         const uint8_t* data, bool autoIncrement);
  int32_t WriteRegisterBits(RegisterSpace space, uint32_t address, uint32_t keepMask,
                            uint32_t setBits);
  int32_t WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress,
                        uint32_t keepMask, uint32_t setBits);
  int32_t Read32(uint32_t address, uint32_t count, uint32_t* buffer, bool autoIncrement);
  int32_t Write32(uint32_t address, uint32_t count, const uint32_t* data, bool autoIncrement);
  // One byte of a 32-bit register, by byte address (little-endian within the word).
  int32_t Read32Byte(uint32_t address, uint8_t* value);
  int32_t Write32Byte(uint32_t address, uint32_t value);
  int32_t I2cMasterInitial(uint32_t mode);
  // subLength bytes of subAddress, most significant first, lead the transfer; 0 reads or writes
  // at the slave's current address.
  int32_t I2cWrite(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t subLength,
                   uint32_t length, const uint8_t* data);
  int32_t I2cRead(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t subLength,
                  uint32_t length, uint8_t* buffer);

 private:
  // The connection of the selected comm type: the command line's, else the settings file's for
  // the comm type, else the settings file's for all, else kDefaultConnection.
  const std::string& SelectedConnection() const;
  // The protocol over the bus of the selected connection, opened when first needed; null when
  // the connection names nothing that can be opened. Called with the mutex held.
  ControllerProtocol* CurrentProtocol();
  ControllerAddressing Addressing() const;

  template <typename Operation>
  int32_t OnDevice(Operation&& operation) {
    const std::lock_guard lock(mutex_);
    ControllerProtocol* protocol = CurrentProtocol();
    if (!protocol) return kCommTypeNotSupported;
    protocol->SetAddressing(Addressing());
    return operation(*protocol);
  }

  std::mutex mutex_;
  uint32_t commId_ = kDefaultCommId;
  std::array<uint8_t, 3> slaves_ = kFirstControllerSlaves;  // by SlaveRole
  uint32_t debugMode_ = kXdataMode;
  uint32_t i2cSpeed_ = 100;
  bool i2cSpeedSet_ = false;  // the host asked for a speed: every bus opened gets it
  std::array<uint32_t, 2> waitingMode_{0, 0};
  uint32_t specialCommType_ = 0;
  std::optional<std::string> settingsFile_;
  std::string settingsConnection_ = kDefaultConnection;
  std::map<uint32_t, std::string> commConnections_;  // by comm type id, from the settings file
  std::optional<std::string> commandLineConnection_;
  std::unique_ptr<ByteTransport> transport_;
  std::unique_ptr<RecordingTransport> recording_;
  std::unique_ptr<ControllerProtocol> protocol_;
  std::optional<std::string> openedConnection_;  // what transport_ was opened for
  std::string connectionError_;                  // why the opened connection opens no device
  TrafficRing traffic_;
  bool traceToStderr_ = false;
};

CommLibrary& Library();

}  // namespace vorlik::commlib
