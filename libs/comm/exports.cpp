// The extern "C" layer: each export hands its arguments to the library object.
#include "libs/comm/exports.h"

#include "common/comm/lx_comm.h"
#include "libs/comm/comm_type_entries.h"
#include "libs/comm/library_state.h"
#include "libs/comm/transports/bus_list.h"
#include "libs/comm/transports/ftdi/ftdi_usb.h"
#include "libs/comm/transports/transport_descriptions.h"
#include "platform/core/code_page.h"

// The host binds these functions by name into pointers of exactly these types.
#define VORLIK_COMM_FUNCTION(Result, Name, Params) \
  static_assert(std::is_same_v<decltype(&::Name), decltype(CommLibraryFunctions::Name)>);
// Reserved slots expand to nothing, so only the listed functions get the type check above.
#define VORLIK_COMM_RESERVED(Result, Name, Params)
#include "common/comm/comm_functions.inc"
#undef VORLIK_COMM_FUNCTION
#undef VORLIK_COMM_RESERVED

using vorlik::commlib::Guarded;
using vorlik::commlib::I2cPath;
using vorlik::commlib::Library;
using vorlik::commlib::RegisterSpace;
using vorlik::commlib::SlaveRole;
namespace commlib = vorlik::commlib;

namespace comm = vorlik::comm;

namespace {

// Copies `text`, zero-terminated, when `size` characters hold it; returns the characters it
// needs, terminator included.
uint32_t CopySizedText(const std::string& text, wchar_t* out, uint32_t size) {
  // The count below is in wide characters after conversion, not in UTF-8 bytes.
  const std::wstring wide = vorlik::platform::Utf8ToWide(text);
  // Copies only when the text and its terminator both fit: size must exceed the length, so "abc"
  // needs size 4. Otherwise nothing is written, and a null out just measures.
  if (out && size > wide.size()) wide.copy(out, wide.size()), out[wide.size()] = L'\0';
  // The needed size is returned either way, so a caller can ask with size 0, allocate that many
  // characters and ask again.
  return static_cast<uint32_t>(wide.size() + 1);
}

// Copies `text`, cut to fit and zero-terminated.
void CopyCutText(const std::string& text, wchar_t* out, uint32_t size) {
  // Guards size - 1 below: with size 0 it would wrap around, and a null buffer has nowhere to
  // write.
  if (!out || size == 0) return;
  // Keeps at most size - 1 characters, so "abcdef" into size 4 becomes "abc" and a terminator.
  const std::wstring wide = vorlik::platform::Utf8ToWide(text).substr(0, size - 1);
  wide.copy(out, wide.size());
  out[wide.size()] = L'\0';
}

// Sub-address lengths of the plain, "Word" and current-address I2C functions.
constexpr uint32_t kByteSubAddress = 1;
// Two sub-address bytes for the "Word" functions.
constexpr uint32_t kWordSubAddress = 2;
// The current-address functions pass 0 as the sub-address too; with this length it is not sent.
constexpr uint32_t kNoSubAddress = 0;

}  // namespace

// Library settings.

int32_t Initiallize() {
  // Does nothing and reports success; the other exports reach the library through Library()
  // directly.
  return commlib::kOk;
}
// The options are the comm types' connections in the settings file (comm_library.h): the library
// applies them as they are now.
int32_t AdjustOption() {
  // The host gets ReloadSettings' code, 0 when the settings applied.
  return Guarded([] { return Library().ReloadSettings(); });
}
int32_t GetI2CPageLength() {
  // Both page lengths are the same kPageLength.
  return commlib::kPageLength;
}
int32_t GetNativePageLength() {
  return commlib::kPageLength;
}
int32_t GetCommCount() {
  // Taken straight from the table's size, without Guarded or Library().
  return static_cast<int32_t>(commlib::CommTypes().size());
}
int32_t GetAllCommName(wchar_t* names) {
  // Guarded returns the lambda's result, here the code of filling the caller's name entries.
  return Guarded([&] { return Library().CommNames(names); });
}
int32_t GetCommFile(wchar_t* names) {
  // Fills the same names as GetAllCommName.
  return Guarded([&] { return Library().CommNames(names); });
}
int32_t GetCommName(uint32_t index, wchar_t* name) {
  // index counts in the table's listing order.
  return Guarded([&] { return Library().CommName(index, name); });
}
int32_t GetCommID() {
  // Reports the selected type's id as SetCommByID takes it.
  return Guarded([] { return Library().CommId(); });
}
int32_t SetCommByIndex(uint32_t index) {
  // Selection by listing position; SetCommByID selects by id instead.
  return Guarded([&] { return Library().SelectCommByIndex(index); });
}
int32_t SetCommByID(uint32_t commId) {
  return Guarded([&] { return Library().SelectCommById(commId); });
}
int32_t SetDebugSlave(uint32_t slave) {
  // The three slave setters differ only in the SlaveRole they pass.
  return Guarded([&] { return Library().SetSlave(SlaveRole::Debug, slave); });
}
int32_t SetIspSlave(uint32_t slave) {
  return Guarded([&] { return Library().SetSlave(SlaveRole::Isp, slave); });
}
int32_t SetIspContinuousSlave(uint32_t slave) {
  return Guarded([&] { return Library().SetSlave(SlaveRole::IspContinuous, slave); });
}
uint8_t GetDebugSlave() {
  // The getters return uint8_t, so each slave address comes back as one byte.
  return Guarded([] { return Library().Slave(SlaveRole::Debug); });
}
uint8_t GetIspSlave() {
  return Guarded([] { return Library().Slave(SlaveRole::Isp); });
}
uint8_t GetIspContinuousSlave() {
  return Guarded([] { return Library().Slave(SlaveRole::IspContinuous); });
}
int32_t SetDebugMode(uint32_t mode) {
  // mode is passed to the library as given.
  return Guarded([&] { return Library().SetDebugMode(mode); });
}
int32_t GetDebugMode() {
  return Guarded([] { return Library().DebugMode(); });
}
int32_t SetI2CSpeed(uint32_t speed) {
  // The library keeps the speed for buses opened later as well as the open one.
  return Guarded([&] { return Library().SetI2cSpeed(speed); });
}
int32_t GetI2CSpeed() {
  return Guarded([] { return Library().I2cSpeed(); });
}
int32_t SetWaitingMode(uint32_t mode, uint32_t time) {
  // Mode and time are set together.
  return Guarded([&] { return Library().SetWaitingMode(mode, time); });
}
uint64_t GetWaitingMode() {
  // Unlike the other getters this returns 64 bits, as the library's WaitingMode gives them.
  return Guarded([] { return Library().WaitingMode(); });
}
int32_t SetSpecialCommType(uint32_t type) {
  // type is passed to the library unchanged.
  return Guarded([&] { return Library().SetSpecialCommType(type); });
}
int32_t GetSpecialCommType() {
  return Guarded([] { return Library().SpecialCommType(); });
}
int32_t SetSettingFilePath(const wchar_t* path) {
  // The path names the settings file whose "Comm" section holds the connections.
  return Guarded([&] { return Library().SetSettingFilePath(path); });
}
int32_t SetCmdLine(const wchar_t* commandLine) {
  // The words and their order of application are those listed in comm_library.h.
  return Guarded([&] { return Library().SetCommandLine(commandLine); });
}
int32_t GetCmdLineError(wchar_t* text, uint32_t size) {
  // Copies the library's connection error into the caller's buffer of size characters.
  return Guarded([&] { return Library().ConnectionError(text, size); });
}
// The exports from here on each carry their own static_assert that their address has exactly the
// pointer type the host binds.
static_assert(std::is_same_v<decltype(&::GetCmdLineError), GetCmdLineErrorFunction>);
int32_t GetConnectionText(wchar_t* text, uint32_t size) {
  // Copies the description of the current connection, with why it is not open when it is not.
  return Guarded([&] { return Library().ConnectionText(text, size); });
}
static_assert(std::is_same_v<decltype(&::GetConnectionText), GetConnectionTextFunction>);
int32_t IsSimulatedConnection() {
  // The bool becomes 1 or 0 for the C caller.
  return Guarded([] { return Library().IsSimulatedConnection() ? 1 : 0; });
}
static_assert(std::is_same_v<decltype(&::IsSimulatedConnection), IsSimulatedConnectionFunction>);
uint32_t GetTransportDescriptions(wchar_t* text, uint32_t size) {
  // Returns the characters needed, terminator included, and copies only when size holds them all.
  return Guarded([&] { return CopySizedText(commlib::DescribeTransports(), text, size); });
}
static_assert(
    std::is_same_v<decltype(&::GetTransportDescriptions), GetTransportDescriptionsFunction>);
uint32_t GetBusList(wchar_t* text, uint32_t size) {
  return Guarded([&] {
    // Scans the running system from "/" with the libftdi USB access, encodes the list with
    // EncodeBusList and returns it like the transport descriptions.
    return CopySizedText(
        comm::EncodeBusList(commlib::FindBuses("/", commlib::ftdi::LibFtdiUsb())), text, size);
  });
}
static_assert(std::is_same_v<decltype(&::GetBusList), GetBusListFunction>);
int32_t ReadDpcd(const wchar_t* channel, uint32_t address, uint8_t* bytes, uint32_t count,
                 wchar_t* error, uint32_t size) {
  return Guarded([&] {
    // Refuses a null channel, or a null buffer with a nonzero count, with 0x0B02 before the
    // library is reached; count 0 with null bytes passes.
    if (!channel || (count != 0 && !bytes)) return commlib::kInvalidParameter;
    std::string reason;
    // The wide channel name is turned into UTF-8, and the buffer and count become one span.
    const int32_t result = Library().ReadDpcd(vorlik::platform::WideToUtf8(channel), address,
                                              {bytes, count}, &reason);
    // The reason is copied whatever the result, cut to size; a null error or size 0 writes
    // nothing.
    CopyCutText(reason, error, size);
    return result;
  });
}
static_assert(std::is_same_v<decltype(&::ReadDpcd), ReadDpcdFunction>);
uint32_t ReadTraffic(CommTransfer* transfers, uint32_t capacity, uint64_t after) {
  // The count returned is how many transfers the library put into the caller's array of capacity
  // entries.
  return Guarded([&] { return Library().ReadTraffic(transfers, capacity, after); });
}
static_assert(std::is_same_v<decltype(&::ReadTraffic), ReadTrafficFunction>);
void KeepTraffic(int32_t keep) {
  // Guarded wants a result, so this void export gives kOk and drops it.
  Guarded([&] {
    // Any nonzero keep turns keeping on.
    Library().KeepTraffic(keep != 0);
    return commlib::kOk;
  });
}
static_assert(std::is_same_v<decltype(&::KeepTraffic), KeepTrafficFunction>);
int32_t GetDeviceCount() {
  // The library's count is returned as is.
  return Guarded([] { return Library().DeviceCount(); });
}
// Nothing is held open between calls, so there is nothing to release or forget.
int32_t ReleaseDev() {
  return commlib::kOk;
}
int32_t RemoveDevice() {
  // Returns success with nothing to do, like ReleaseDev.
  return commlib::kOk;
}
int32_t AutoDetectSlaveAddr() {
  // The library's result code is returned unchanged.
  return Guarded([] { return Library().AutoDetectSlaveAddresses(); });
}

// Controller commands.

int32_t ScalerStop() {
  // The controller commands below pass straight to the library and return its code.
  return Guarded([] { return Library().ScalerStop(); });
}
int32_t ScalerRun() {
  return Guarded([] { return Library().ScalerRun(); });
}
int32_t ResetFirmware() {
  return Guarded([] { return Library().ResetFirmware(); });
}
int32_t EnterIspMode(uint32_t retries) {
  // retries is passed on unchanged.
  return Guarded([&] { return Library().EnterIspMode(retries); });
}
int32_t AutoEnterIspMode(uint32_t retries) {
  // The same library call as EnterIspMode.
  return Guarded([&] { return Library().EnterIspMode(retries); });
}

// 8-bit (paged), 16-bit and MCU registers.

namespace {

int32_t Read(RegisterSpace space, uint32_t address, uint32_t length, uint8_t* buffer,
             bool autoIncrement) {
  // Every 8-bit, 16-bit and MCU read funnels here, with only the RegisterSpace telling them apart.
  return Guarded(
      [&] { return Library().ReadRegisters(space, address, length, buffer, autoIncrement); });
}

int32_t Write(RegisterSpace space, uint32_t address, uint32_t length, const uint8_t* data,
              bool autoIncrement) {
  // The write counterpart of Read, used by the block and single-register writes.
  return Guarded(
      [&] { return Library().WriteRegisters(space, address, length, data, autoIncrement); });
}

int32_t WriteOne(RegisterSpace space, uint32_t address, uint32_t value) {
  // Only the low byte of value is written, so 0x1234 writes 0x34.
  const uint8_t byte = static_cast<uint8_t>(value);
  // One byte with auto-increment on, the same form as the single-register reads.
  return Write(space, address, 1, &byte, true);
}

int32_t WriteBits(RegisterSpace space, uint32_t address, uint32_t keepMask, uint32_t setBits) {
  // keepMask and setBits reach the library unchanged.
  return Guarded([&] { return Library().WriteRegisterBits(space, address, keepMask, setBits); });
}

int32_t WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                      uint32_t setBits) {
  // Both the address and the data address go to the library with the masks.
  return Guarded(
      [&] { return Library().WritePortBits(space, address, dataAddress, keepMask, setBits); });
}

}  // namespace

int32_t ReadReg(uint32_t address, uint8_t* value) {
  // The plain names use the Paged space.
  return Read(RegisterSpace::Paged, address, 1, value, true);
}
int32_t WriteReg(uint32_t address, uint32_t value) {
  return WriteOne(RegisterSpace::Paged, address, value);
}
int32_t ReadRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t autoIncrement) {
  // Any nonzero autoIncrement counts as on.
  return Read(RegisterSpace::Paged, address, length, buffer, autoIncrement != 0);
}
int32_t WriteRegs(uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement) {
  return Write(RegisterSpace::Paged, address, length, data, autoIncrement != 0);
}
int32_t WriteRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return WriteBits(RegisterSpace::Paged, address, keepMask, setBits);
}
int32_t WritePortRegBit(uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits) {
  return WritePortBits(RegisterSpace::Paged, address, dataAddress, keepMask, setBits);
}
int32_t ReadRegEx(uint32_t address, uint8_t* value) {
  // The "Ex" names use the Wide space.
  return Read(RegisterSpace::Wide, address, 1, value, true);
}
int32_t WriteRegEx(uint32_t address, uint32_t value) {
  return WriteOne(RegisterSpace::Wide, address, value);
}
int32_t ReadRegsEx(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t autoIncrement) {
  // Block read in the Wide space, with the flag handled as for the paged ones.
  return Read(RegisterSpace::Wide, address, length, buffer, autoIncrement != 0);
}
int32_t WriteRegsEx(uint32_t address, uint32_t length, const uint8_t* data,
                    uint32_t autoIncrement) {
  return Write(RegisterSpace::Wide, address, length, data, autoIncrement != 0);
}
int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  // Bit write in the Wide space.
  return WriteBits(RegisterSpace::Wide, address, keepMask, setBits);
}
int32_t WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask,
                          uint32_t setBits) {
  return WritePortBits(RegisterSpace::Wide, address, dataAddress, keepMask, setBits);
}
int32_t ReadMcuReg(uint32_t address, uint8_t* value) {
  // The "Mcu" names use the Mcu space.
  return Read(RegisterSpace::Mcu, address, 1, value, true);
}
int32_t WriteMcuReg(uint32_t address, uint32_t value) {
  return WriteOne(RegisterSpace::Mcu, address, value);
}
int32_t WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  // Bit write in the Mcu space.
  return WriteBits(RegisterSpace::Mcu, address, keepMask, setBits);
}
// The flag of the MCU block transfers is their auto-increment flag; the "continuous" ones always
// step on.
int32_t ReadMcuRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t flag) {
  return Read(RegisterSpace::Mcu, address, length, buffer, flag != 0);
}
int32_t WriteMcuRegs(uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag) {
  return Write(RegisterSpace::Mcu, address, length, data, flag != 0);
}
int32_t ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t) {
  // The last argument is unnamed and ignored, so auto-increment is always on.
  return Read(RegisterSpace::Mcu, address, length, buffer, true);
}
int32_t WriteContinuousMcuReg(uint32_t address, uint32_t length, const uint8_t* data, uint32_t) {
  return Write(RegisterSpace::Mcu, address, length, data, true);
}

// 32-bit registers.

int32_t Read32BitRegEx(uint32_t address, uint32_t* value) {
  // One word: count 1 and auto-increment on, with value serving as a one-word buffer.
  return Guarded([&] { return Library().Read32(address, 1, value, true); });
}
int32_t Write32BitRegEx(uint32_t address, uint32_t value) {
  // value is passed by address as a one-word array.
  return Guarded([&] { return Library().Write32(address, 1, &value, true); });
}
// The fourth word is the auto-increment flag, as for the 8-bit block transfers.
int32_t Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer,
                        uint32_t autoIncrement) {
  // count is in 32-bit words, matching the count of 1 for a single register above.
  return Guarded([&] { return Library().Read32(address, count, buffer, autoIncrement != 0); });
}
int32_t Write32BitRegsEx(uint32_t address, uint32_t count, const uint32_t* data,
                         uint32_t autoIncrement) {
  return Guarded([&] { return Library().Write32(address, count, data, autoIncrement != 0); });
}
int32_t Read32BitReg1Byte(uint32_t address, uint8_t* value) {
  // One byte of a 32-bit register, through the library's own Read32Byte.
  return Guarded([&] { return Library().Read32Byte(address, value); });
}
int32_t Write32BitReg1Byte(uint32_t address, uint32_t value) {
  // Only the library's Write32Byte is involved, so the value reaches it whole.
  return Guarded([&] { return Library().Write32Byte(address, value); });
}

// I2C: the adapter's own bus and the controller's I2C master.

namespace {

int32_t I2cWrite(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t subLength,
                 uint32_t length, const uint8_t* data) {
  // Both I2C paths share these helpers; path picks the adapter's own bus or the controller's
  // master.
  return Guarded(
      [&] { return Library().I2cWrite(path, slave, subAddress, subLength, length, data); });
}

int32_t I2cRead(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t subLength,
                uint32_t length, uint8_t* buffer) {
  // The read counterpart, filling length bytes of buffer.
  return Guarded(
      [&] { return Library().I2cRead(path, slave, subAddress, subLength, length, buffer); });
}

int32_t I2cWriteByte(I2cPath path, uint32_t slave, uint32_t subAddress, uint32_t value) {
  // The low byte only, as one data byte after a one-byte sub-address.
  const uint8_t byte = static_cast<uint8_t>(value);
  return I2cWrite(path, slave, subAddress, kByteSubAddress, 1, &byte);
}

constexpr I2cPath kHost = I2cPath::HostBus;
// Short names for the two paths the exports below choose between.
constexpr I2cPath kMaster = I2cPath::ControllerMaster;

}  // namespace

int32_t I2CWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  // The plain exports use a one-byte sub-address.
  return I2cWrite(kHost, slave, subAddress, kByteSubAddress, length, data);
}
int32_t I2CRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return I2cRead(kHost, slave, subAddress, kByteSubAddress, length, buffer);
}
int32_t I2CWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value) {
  return I2cWriteByte(kHost, slave, subAddress, value);
}
int32_t I2CCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer) {
  // A current-address read sends no sub-address: 0 with length 0.
  return I2cRead(kHost, slave, 0, kNoSubAddress, length, buffer);
}
int32_t I2CCurrentReadEx(uint32_t slave, uint32_t length, uint8_t* buffer) {
  // The same call as I2CCurrentRead.
  return I2cRead(kHost, slave, 0, kNoSubAddress, length, buffer);
}
int32_t I2CWordWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  // The "Word" exports use a two-byte sub-address.
  return I2cWrite(kHost, slave, subAddress, kWordSubAddress, length, data);
}
int32_t I2CWordRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return I2cRead(kHost, slave, subAddress, kWordSubAddress, length, buffer);
}
int32_t I2CWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length,
                   const uint8_t* data) {
  // The "Ex" exports pass the caller's sub-address length as given.
  return I2cWrite(kHost, slave, subAddress, subLength, length, data);
}
int32_t I2CReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length,
                  uint8_t* buffer) {
  return I2cRead(kHost, slave, subAddress, subLength, length, buffer);
}
int32_t I2CWordWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length,
                       const uint8_t* data) {
  // The same call as I2CWriteEx, since subLength comes from the caller.
  return I2cWrite(kHost, slave, subAddress, subLength, length, data);
}
int32_t I2CWordReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length,
                      uint8_t* buffer) {
  // The same call as I2CReadEx.
  return I2cRead(kHost, slave, subAddress, subLength, length, buffer);
}
int32_t I2CSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  // The "Slave" exports are the same calls as the plain ones.
  return I2cWrite(kHost, slave, subAddress, kByteSubAddress, length, data);
}
int32_t I2CSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return I2cRead(kHost, slave, subAddress, kByteSubAddress, length, buffer);
}
int32_t I2CWordSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length,
                          const uint8_t* data) {
  // The same call as I2CWordWrite.
  return I2cWrite(kHost, slave, subAddress, kWordSubAddress, length, data);
}
int32_t I2CWordSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return I2cRead(kHost, slave, subAddress, kWordSubAddress, length, buffer);
}
// A transport waits for a slave that stretches the clock, so a stretching read is a plain one.
int32_t I2CStretchRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return I2cRead(kHost, slave, subAddress, kByteSubAddress, length, buffer);
}
int32_t I2CWordStretchRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  // The word form of the stretching read is likewise a plain word read.
  return I2cRead(kHost, slave, subAddress, kWordSubAddress, length, buffer);
}

int32_t I2CMasterInitial(uint32_t mode) {
  // mode is passed to the library as given.
  return Guarded([&] { return Library().I2cMasterInitial(mode); });
}
int32_t I2CMasterCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer) {
  // The controller's master reads from the current address, sending no sub-address.
  return I2cRead(kMaster, slave, 0, kNoSubAddress, length, buffer);
}
int32_t I2CMasterCurrentReadEx(uint32_t slave, uint32_t length, uint8_t* buffer) {
  // The same call as I2CMasterCurrentRead.
  return I2cRead(kMaster, slave, 0, kNoSubAddress, length, buffer);
}
int32_t I2CMasterRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  // Master read with a one-byte sub-address.
  return I2cRead(kMaster, slave, subAddress, kByteSubAddress, length, buffer);
}
int32_t I2CMasterReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length,
                        uint8_t* buffer) {
  // The caller's sub-address length is passed as given.
  return I2cRead(kMaster, slave, subAddress, subLength, length, buffer);
}
int32_t I2CMasterWordRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  // Master read with a two-byte sub-address.
  return I2cRead(kMaster, slave, subAddress, kWordSubAddress, length, buffer);
}
int32_t I2CMasterWordReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength,
                            uint32_t length, uint8_t* buffer) {
  // The same call as I2CMasterReadEx.
  return I2cRead(kMaster, slave, subAddress, subLength, length, buffer);
}
int32_t I2CMasterCurrentWrite(uint32_t slave, uint32_t length, const uint8_t* data) {
  // Master write with no sub-address: only the data bytes follow the slave address.
  return I2cWrite(kMaster, slave, 0, kNoSubAddress, length, data);
}
int32_t I2CMasterCurrentWriteEx(uint32_t slave, uint32_t length, const uint8_t* data) {
  // The same call as I2CMasterCurrentWrite.
  return I2cWrite(kMaster, slave, 0, kNoSubAddress, length, data);
}
int32_t I2CMasterWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  // Master write with a one-byte sub-address.
  return I2cWrite(kMaster, slave, subAddress, kByteSubAddress, length, data);
}
int32_t I2CMasterWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value) {
  // Writes the low byte of value after a one-byte sub-address.
  return I2cWriteByte(kMaster, slave, subAddress, value);
}
int32_t I2CMasterWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length,
                         const uint8_t* data) {
  // The caller's sub-address length is passed as given.
  return I2cWrite(kMaster, slave, subAddress, subLength, length, data);
}
int32_t I2CMasterWordWrite(uint32_t slave, uint32_t subAddress, uint32_t length,
                           const uint8_t* data) {
  // Master write with a two-byte sub-address.
  return I2cWrite(kMaster, slave, subAddress, kWordSubAddress, length, data);
}
int32_t I2CMasterWordWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength,
                             uint32_t length, const uint8_t* data) {
  // The same call as I2CMasterWriteEx.
  return I2cWrite(kMaster, slave, subAddress, subLength, length, data);
}
