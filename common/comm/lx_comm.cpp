/*
 * Loads the communication library at run time and forwards each CLxComm method to the export of
 * the same name. Load opens the library and fills the fn table from a fixed list of names: a
 * missing required name unloads everything and fails, while a missing optional name leaves a null
 * pointer. Every forwarding method tests its pointer and, when it is unset, returns kMissing, or 0
 * for getters and a few setters. The comm_extras.h functions are not stored in fn; they are looked
 * up by name on each call. Unload closes the library and clears fn, and Load calls Unload first.
 */
#include "common/comm/lx_comm.h"

#include <cstring>
#include <iterator>
#include <string>

#include "platform/core/code_page.h"
#include "platform/core/dynamic_library.h"

namespace {

// One row of the lookup table: the exported name, the address of the fn member to fill, and
// whether its absence refuses the library. `member` is a void* so that one loop can fill pointers
// of many different signatures.
struct Binding {
  const char* name;
  void* member;  // address of the pointer member that receives the function
  bool required;
};

}  // namespace

CLxComm::CLxComm() : reserved{0x6A00, 0, 0x94, 0, 0, 0, 0, 0, 0, 0, 0, 0} {}

CLxComm::~CLxComm() = default;

// Returns 1 when the library opens and every required export is found. It returns 0 for a null
// path, a library that will not open, or a missing required export. Because any earlier library is
// unloaded first, a failed Load leaves nothing loaded, and every wrapper then returns its
// fallback.
int32_t CLxComm::Load(const wchar_t* path) {
  Unload();
  // A null path leaves the object unloaded; it is not an error beyond the 0 result.
  if (!path) return 0;
  // OpenLibrary is handed the path converted from wide characters to UTF-8.
  module = vorlik::platform::OpenLibrary(vorlik::platform::WideToUtf8(path));
  if (!module) return 0;

  // Looked up in this order; the first missing required function refuses the whole library.
  const Binding bindings[] = {
      {"GetI2CPageLength", reinterpret_cast<void**>(&fn.GetI2CPageLength), true},
      {"GetNativePageLength", reinterpret_cast<void**>(&fn.GetNativePageLength), true},
      {"I2CWrite", reinterpret_cast<void**>(&fn.I2CWrite), true},
      {"I2CRead", reinterpret_cast<void**>(&fn.I2CRead), true},
      {"I2CWriteByte", reinterpret_cast<void**>(&fn.I2CWriteByte), true},
      {"I2CCurrentRead", reinterpret_cast<void**>(&fn.I2CCurrentRead), true},
      {"I2CWordWrite", reinterpret_cast<void**>(&fn.I2CWordWrite), true},
      {"I2CWordRead", reinterpret_cast<void**>(&fn.I2CWordRead), true},
      {"I2CWriteEx", reinterpret_cast<void**>(&fn.I2CWriteEx), true},
      {"I2CReadEx", reinterpret_cast<void**>(&fn.I2CReadEx), true},
      {"I2CCurrentReadEx", reinterpret_cast<void**>(&fn.I2CCurrentReadEx), true},
      {"I2CWordWriteEx", reinterpret_cast<void**>(&fn.I2CWordWriteEx), true},
      {"I2CWordReadEx", reinterpret_cast<void**>(&fn.I2CWordReadEx), true},
      {"AdjustOption", reinterpret_cast<void**>(&fn.AdjustOption), true},
      {"SetI2CSpeed", reinterpret_cast<void**>(&fn.SetI2CSpeed), true},
      {"GetI2CSpeed", reinterpret_cast<void**>(&fn.GetI2CSpeed), true},
      {"SetAuxMode", reinterpret_cast<void**>(&fn.SetAuxMode), true},
      {"SetWaitingMode", reinterpret_cast<void**>(&fn.SetWaitingMode), true},
      {"GetWaitingMode", reinterpret_cast<void**>(&fn.GetWaitingMode), true},
      {"Initiallize", reinterpret_cast<void**>(&fn.Initiallize), true},
      {"GetCommCount", reinterpret_cast<void**>(&fn.GetCommCount), true},
      {"GetCommID", reinterpret_cast<void**>(&fn.GetCommID), true},
      {"GetCommName", reinterpret_cast<void**>(&fn.GetCommName), true},
      {"GetAllCommName", reinterpret_cast<void**>(&fn.GetAllCommName), true},
      {"SetCommByIndex", reinterpret_cast<void**>(&fn.SetCommByIndex), true},
      {"SetCommByID", reinterpret_cast<void**>(&fn.SetCommByID), true},
      {"GetCommFile", reinterpret_cast<void**>(&fn.GetCommFile), true},
      {"SetDebugSlave", reinterpret_cast<void**>(&fn.SetDebugSlave), true},
      {"SetIspSlave", reinterpret_cast<void**>(&fn.SetIspSlave), true},
      {"SetIspContinuousSlave", reinterpret_cast<void**>(&fn.SetIspContinuousSlave), true},
      {"GetDebugSlave", reinterpret_cast<void**>(&fn.GetDebugSlave), true},
      {"GetIspSlave", reinterpret_cast<void**>(&fn.GetIspSlave), true},
      {"GetIspContinuousSlave", reinterpret_cast<void**>(&fn.GetIspContinuousSlave), true},
      {"SetDebugMode", reinterpret_cast<void**>(&fn.SetDebugMode), true},
      {"GetDebugMode", reinterpret_cast<void**>(&fn.GetDebugMode), true},
      {"ReadReg", reinterpret_cast<void**>(&fn.ReadReg), true},
      {"WriteReg", reinterpret_cast<void**>(&fn.WriteReg), true},
      {"ReadRegs", reinterpret_cast<void**>(&fn.ReadRegs), true},
      {"WriteRegs", reinterpret_cast<void**>(&fn.WriteRegs), true},
      {"WriteRegBit", reinterpret_cast<void**>(&fn.WriteRegBit), true},
      {"WritePortRegBit", reinterpret_cast<void**>(&fn.WritePortRegBit), true},
      {"ReadRegEx", reinterpret_cast<void**>(&fn.ReadRegEx), true},
      {"WriteRegEx", reinterpret_cast<void**>(&fn.WriteRegEx), true},
      {"ReadRegsEx", reinterpret_cast<void**>(&fn.ReadRegsEx), true},
      {"WriteRegsEx", reinterpret_cast<void**>(&fn.WriteRegsEx), true},
      {"WriteRegBitEx", reinterpret_cast<void**>(&fn.WriteRegBitEx), true},
      {"WritePortRegBitEx", reinterpret_cast<void**>(&fn.WritePortRegBitEx), true},
      {"ReadSysDevice", reinterpret_cast<void**>(&fn.ReadSysDevice), true},
      {"WriteSysDevice", reinterpret_cast<void**>(&fn.WriteSysDevice), true},
      {"ReadWordSysDevice", reinterpret_cast<void**>(&fn.ReadWordSysDevice), true},
      {"WriteWordSysDevice", reinterpret_cast<void**>(&fn.WriteWordSysDevice), true},
      {"ScalerStop", reinterpret_cast<void**>(&fn.ScalerStop), true},
      {"ScalerRun", reinterpret_cast<void**>(&fn.ScalerRun), true},
      {"WriteMcuReg", reinterpret_cast<void**>(&fn.WriteMcuReg), true},
      {"WriteMcuRegBit", reinterpret_cast<void**>(&fn.WriteMcuRegBit), true},
      {"ReadMcuReg", reinterpret_cast<void**>(&fn.ReadMcuReg), true},
      {"WriteMcuRegs", reinterpret_cast<void**>(&fn.WriteMcuRegs), true},
      {"ReadMcuRegs", reinterpret_cast<void**>(&fn.ReadMcuRegs), true},
      {"WriteContinuousMcuReg", reinterpret_cast<void**>(&fn.WriteContinuousMcuReg), true},
      {"ReadContinuousMcuReg", reinterpret_cast<void**>(&fn.ReadContinuousMcuReg), true},
      {"ReleaseDev", reinterpret_cast<void**>(&fn.ReleaseDev), true},
      {"NativeWrite", reinterpret_cast<void**>(&fn.NativeWrite), true},
      {"NativeRead", reinterpret_cast<void**>(&fn.NativeRead), true},
      {"SetSettingFilePath", reinterpret_cast<void**>(&fn.SetSettingFilePath), true},
      {"GetDeviceHandler", reinterpret_cast<void**>(&fn.GetDeviceHandler), true},
      {"ResetFirmware", reinterpret_cast<void**>(&fn.ResetFirmware), true},
      {"EnterIspMode", reinterpret_cast<void**>(&fn.EnterIspMode), true},
      {"GetSMBUSDataType", reinterpret_cast<void**>(&fn.GetSMBUSDataType), true},
      {"SetSMBUSDataType", reinterpret_cast<void**>(&fn.SetSMBUSDataType), true},
      {"GetDeviceCount", reinterpret_cast<void**>(&fn.GetDeviceCount), true},
      {"RemoveDevice", reinterpret_cast<void**>(&fn.RemoveDevice), true},
      {"AutoDetectSlaveAddr", reinterpret_cast<void**>(&fn.AutoDetectSlaveAddr), true},
      {"DDCCIWrite", reinterpret_cast<void**>(&fn.DDCCIWrite), true},
      {"DDCCIRead", reinterpret_cast<void**>(&fn.DDCCIRead), true},
      {"SetFTDIGetAck", reinterpret_cast<void**>(&fn.SetFTDIGetAck), true},
      {"GetFTDIGetAckStatus", reinterpret_cast<void**>(&fn.GetFTDIGetAckStatus), true},
      {"I2CMasterInitial", reinterpret_cast<void**>(&fn.I2CMasterInitial), true},
      {"I2CMasterCurrentRead", reinterpret_cast<void**>(&fn.I2CMasterCurrentRead), true},
      {"I2CMasterCurrentReadEx", reinterpret_cast<void**>(&fn.I2CMasterCurrentReadEx), true},
      {"I2CMasterRead", reinterpret_cast<void**>(&fn.I2CMasterRead), true},
      {"I2CMasterReadEx", reinterpret_cast<void**>(&fn.I2CMasterReadEx), true},
      {"I2CMasterWordRead", reinterpret_cast<void**>(&fn.I2CMasterWordRead), true},
      {"I2CMasterWordReadEx", reinterpret_cast<void**>(&fn.I2CMasterWordReadEx), true},
      {"I2CMasterCurrentWrite", reinterpret_cast<void**>(&fn.I2CMasterCurrentWrite), true},
      {"I2CMasterCurrentWriteEx", reinterpret_cast<void**>(&fn.I2CMasterCurrentWriteEx), true},
      {"I2CMasterWrite", reinterpret_cast<void**>(&fn.I2CMasterWrite), true},
      {"I2CMasterWriteByte", reinterpret_cast<void**>(&fn.I2CMasterWriteByte), true},
      {"I2CMasterWriteEx", reinterpret_cast<void**>(&fn.I2CMasterWriteEx), true},
      {"I2CMasterWordWrite", reinterpret_cast<void**>(&fn.I2CMasterWordWrite), true},
      {"I2CMasterWordWriteEx", reinterpret_cast<void**>(&fn.I2CMasterWordWriteEx), true},
      {"GetUsbDevicePath", reinterpret_cast<void**>(&fn.GetUsbDevicePath), true},
      {"SelectUsbByDevicePath", reinterpret_cast<void**>(&fn.SelectUsbByDevicePath), true},
      {"SelectUsbByIndex", reinterpret_cast<void**>(&fn.SelectUsbByIndex), true},
      {"ReadFlashData", reinterpret_cast<void**>(&fn.ReadFlashData), true},
      {"WriteFlashData", reinterpret_cast<void**>(&fn.WriteFlashData), true},
      {"SetCmdLine", reinterpret_cast<void**>(&fn.SetCmdLine), true},
      {"Read32BitRegEx", reinterpret_cast<void**>(&fn.Read32BitRegEx), true},
      {"Write32BitRegEx", reinterpret_cast<void**>(&fn.Write32BitRegEx), true},
      {"Read32BitRegsEx", reinterpret_cast<void**>(&fn.Read32BitRegsEx), true},
      {"Write32BitRegsEx", reinterpret_cast<void**>(&fn.Write32BitRegsEx), true},
      {"ReadDDRRegEx", reinterpret_cast<void**>(&fn.ReadDDRRegEx), true},
      {"WriteDDRRegEx", reinterpret_cast<void**>(&fn.WriteDDRRegEx), true},
      {"ReadDDRRegsEx", reinterpret_cast<void**>(&fn.ReadDDRRegsEx), true},
      {"WriteDDRRegsEx", reinterpret_cast<void**>(&fn.WriteDDRRegsEx), true},
      {"ReadPWM2SPIReg", reinterpret_cast<void**>(&fn.ReadPWM2SPIReg), true},
      {"WritePWM2SPIReg", reinterpret_cast<void**>(&fn.WritePWM2SPIReg), true},
      {"ReadPWM2SPIDev", reinterpret_cast<void**>(&fn.ReadPWM2SPIDev), true},
      {"WritePWM2SPIDev", reinterpret_cast<void**>(&fn.WritePWM2SPIDev), true},
      {"ReadPWM2SPIWordReg", reinterpret_cast<void**>(&fn.ReadPWM2SPIWordReg), true},
      {"WritePWM2SPIWordReg", reinterpret_cast<void**>(&fn.WritePWM2SPIWordReg), true},
      {"ReadPWM2SPIWordDev", reinterpret_cast<void**>(&fn.ReadPWM2SPIWordDev), true},
      {"WritePWM2SPIWordDev", reinterpret_cast<void**>(&fn.WritePWM2SPIWordDev), true},
      {"I2CWriteSegment", reinterpret_cast<void**>(&fn.I2CWriteSegment), true},
      {"I2CWriteSegmentEx", reinterpret_cast<void**>(&fn.I2CWriteSegmentEx), true},
      {"I2CReadSegment", reinterpret_cast<void**>(&fn.I2CReadSegment), true},
      {"I2CReadSegmentEx", reinterpret_cast<void**>(&fn.I2CReadSegmentEx), true},
      {"AutoEnterIspMode", reinterpret_cast<void**>(&fn.AutoEnterIspMode), true},
      {"SetSpecialCommType", reinterpret_cast<void**>(&fn.SetSpecialCommType), true},
      {"GetSpecialCommType", reinterpret_cast<void**>(&fn.GetSpecialCommType), true},
      {"SetIDevInComm", reinterpret_cast<void**>(&fn.SetIDevInComm), true},
      {"SendUsbPacket", reinterpret_cast<void**>(&fn.SendUsbPacket), false},
      {"ReceiveUsbPacket", reinterpret_cast<void**>(&fn.ReceiveUsbPacket), false},
      {"ConfigProgramFlash", reinterpret_cast<void**>(&fn.ConfigProgramFlash), true},
      {"ReadAuxSniffer", reinterpret_cast<void**>(&fn.ReadAuxSniffer), true},
      {"NeedSetMcuDefault", reinterpret_cast<void**>(&fn.NeedSetMcuDefault), true},
      {"CompleteIspFlowInISPBoard", reinterpret_cast<void**>(&fn.CompleteIspFlowInISPBoard), true},
      {"AuxSnifferStart", reinterpret_cast<void**>(&fn.AuxSnifferStart), true},
      {"GetAuxSnifferConfigPara", reinterpret_cast<void**>(&fn.GetAuxSnifferConfigPara), true},
      {"SetNewNorvaneUSBMode", reinterpret_cast<void**>(&fn.SetNewNorvaneUSBMode), true},
      {"SetI2CDebugPort", reinterpret_cast<void**>(&fn.SetI2CDebugPort), false},
      {"SetI2CoverAUXDebugPort", reinterpret_cast<void**>(&fn.SetI2CoverAUXDebugPort), false},
      {"ReadDDRCPURegEx", reinterpret_cast<void**>(&fn.ReadDDRCPURegEx), false},
      {"WriteDDRCPURegEx", reinterpret_cast<void**>(&fn.WriteDDRCPURegEx), false},
      {"ReadDDRCPURegsEx", reinterpret_cast<void**>(&fn.ReadDDRCPURegsEx), false},
      {"WriteDDRCPURegsEx", reinterpret_cast<void**>(&fn.WriteDDRCPURegsEx), false},
      {"CheckSnifferBoardCustomerId", reinterpret_cast<void**>(&fn.CheckSnifferBoardCustomerId), false},
      {"I2CSlaveWrite", reinterpret_cast<void**>(&fn.I2CSlaveWrite), false},
      {"I2CSlaveRead", reinterpret_cast<void**>(&fn.I2CSlaveRead), false},
      {"Read32BitReg1Byte", reinterpret_cast<void**>(&fn.Read32BitReg1Byte), false},
      {"I2CStretchRead", reinterpret_cast<void**>(&fn.I2CStretchRead), false},
      {"Write32BitReg1Byte", reinterpret_cast<void**>(&fn.Write32BitReg1Byte), false},
      {"I2CWordSlaveWrite", reinterpret_cast<void**>(&fn.I2CWordSlaveWrite), false},
      {"I2CWordSlaveRead", reinterpret_cast<void**>(&fn.I2CWordSlaveRead), false},
      {"I2CWordStretchRead", reinterpret_cast<void**>(&fn.I2CWordStretchRead), false},
  };
  // Ties the table length to kBoundFunctionCount, so adding or dropping a row without changing
  // that constant stops the build.
  static_assert(std::size(bindings) == kBoundFunctionCount);
  // The loop stops at the first missing required export; rows after it are never looked up.
  for (const Binding& binding : bindings) {
    void* symbol = vorlik::platform::FindSymbol(module, binding.name);
    // Unload closes the library and resets fn, so pointers already filled in earlier rows are also
    // dropped and no partial table remains.
    if (!symbol && binding.required) {
      Unload();
      return 0;
    }
    // The address is written as raw bytes through the member's address, because `member` is an
    // untyped pointer to a function-pointer field. This relies on a function pointer having the
    // size of a void*. A missing optional export stores null here, and its wrapper turns that into
    // kMissing.
    std::memcpy(binding.member, &symbol, sizeof symbol);
  }
  return 1;
}

// Looks GetCmdLineError up on each call. It returns an empty string when the export is absent or
// returns anything but 0, so "no reason" and "could not ask" look alike.
std::wstring CLxComm::CmdLineError() const {
  auto function = reinterpret_cast<GetCmdLineErrorFunction>(
      vorlik::platform::FindSymbol(module, kGetCmdLineErrorName));
  // The buffer is zero-filled, so it holds a terminated string even if the library writes nothing.
  // The library cuts longer text to these 520 characters.
  wchar_t text[520] = {};
  if (!function || function(text, std::size(text)) != 0) return {};
  return text;
}

// Either out-pointer may be null. For example, a library returning kConnectionNotOpen (1) gives
// *open false, *result 1, and a text naming the connection and the reason. A library returning 0
// gives *open true.
std::wstring CLxComm::ConnectionText(bool* open, int32_t* result) const {
  auto function = reinterpret_cast<GetConnectionTextFunction>(
      vorlik::platform::FindSymbol(module, kGetConnectionTextName));
  wchar_t text[520] = {};
  // Without the export, the answer is kConnectionNotMade and the returned text stays empty.
  const int32_t answer = function ? function(text, std::size(text)) : kConnectionNotMade;
  if (open) *open = answer == 0;
  if (result) *result = answer;
  return text;
}

// True only when the export exists and returns exactly 1. A missing export, or any other value,
// reads as a real bus.
bool CLxComm::IsSimulatedConnection() const {
  auto function = reinterpret_cast<IsSimulatedConnectionFunction>(
      vorlik::platform::FindSymbol(module, kIsSimulatedConnectionName));
  return function && function() == 1;
}

namespace {

// The text of a library function that reports the characters it needs and copies only when they
// fit (GetTransportDescriptions, GetBusList); nothing without the function or when it misbehaves.
std::optional<std::wstring> SizedText(void* module, const char* name) {
  // Both exports read through here share this signature; the static_asserts at the call sites hold
  // the named types to it.
  auto function = reinterpret_cast<uint32_t (*)(wchar_t*, uint32_t)>(
      vorlik::platform::FindSymbol(module, name));
  if (!function) return std::nullopt;
  // The first call, with no buffer and size 0, asks for the count of characters including the
  // terminator, and the string is sized to that count. For example, for "ab" the call returns 3,
  // the second call fills "ab\0", and pop_back leaves "ab".
  std::wstring text(function(nullptr, 0), L'\0');
  // A count of 0 cannot include a terminator, and a second answer above the first means the text
  // grew between the calls. Both give nullopt rather than a cut text.
  if (text.empty() || function(text.data(), static_cast<uint32_t>(text.size())) > text.size())
    return std::nullopt;
  // Removes the terminator the library wrote inside the string; std::wstring keeps its own
  // terminator beyond size().
  text.pop_back();  // the terminator
  return text;
}

}  // namespace

std::wstring CLxComm::TransportDescriptions() const {
  // If the named type in comm_extras.h changes, the build stops here, before SizedText can call
  // the export through a mismatched signature.
  static_assert(std::is_same_v<GetTransportDescriptionsFunction, uint32_t (*)(wchar_t*, uint32_t)>);
  // A missing export and a failed read both come back as an empty string, with no way to tell them
  // apart.
  return SizedText(module, kGetTransportDescriptionsName).value_or(std::wstring());
}

std::optional<std::wstring> CLxComm::BusListText() const {
  static_assert(std::is_same_v<GetBusListFunction, uint32_t (*)(wchar_t*, uint32_t)>);
  // Unlike TransportDescriptions, this keeps nullopt, so a caller can tell "no list could be had"
  // from a list that is present.
  return SizedText(module, kGetBusListName);
}

// `error` may be null. The channel is passed as a zero-terminated wide string, and the span size
// is narrowed to 32 bits on the way.
int32_t CLxComm::ReadDpcd(const std::wstring& channel, uint32_t address, std::span<uint8_t> bytes,
                          std::wstring* error) const {
  auto function = reinterpret_cast<ReadDpcdFunction>(
      vorlik::platform::FindSymbol(module, kReadDpcdName));
  // kMissing when the library has no ReadDpcd. In that case `error` is left untouched and `bytes`
  // is not written.
  if (!function) return kMissing;
  wchar_t text[520] = {};
  const int32_t result = function(channel.c_str(), address, bytes.data(),
                                  static_cast<uint32_t>(bytes.size()), text, std::size(text));
  // The text is copied whatever the result, so after a success `error` holds whatever the library
  // wrote into the zero-filled buffer.
  if (error) *error = text;
  return result;
}

// Collects every kept transfer above `after` in batches. Each pass grows the vector by kBatch,
// lets the library fill the new tail, then shrinks it to the count delivered. For example, 600
// waiting transfers arrive as 256, 256 and 88, and the result holds 600. With exactly 256 waiting,
// a second pass returns 0 and ends the loop.
std::vector<CommTransfer> CLxComm::ReadTraffic(uint64_t after) const {
  auto function = reinterpret_cast<ReadTrafficFunction>(
      vorlik::platform::FindSymbol(module, kReadTrafficName));
  std::vector<CommTransfer> transfers;
  if (!function) return transfers;
  // Bounds each library call, so the vector never holds more than one unfilled batch beyond the
  // transfers already received.
  constexpr uint32_t kBatch = 256;
  for (;;) {
    const size_t at = transfers.size();
    transfers.resize(at + kBatch);
    const uint32_t count = function(transfers.data() + at, kBatch, after);
    transfers.resize(at + count);
    // A short batch means the record has nothing more above `after`; a full batch may have more
    // behind it.
    if (count < kBatch) return transfers;
    // The last transfer received becomes the new threshold. count equals kBatch here, so back()
    // exists. Because the record is a ring, sequences may jump where older transfers were dropped.
    after = transfers.back().sequence;
  }
}

// Does nothing when the export is absent, so the record's state cannot be confirmed from here. The
// method is const because it changes only the library's state.
void CLxComm::KeepTraffic(bool keep) const {
  if (auto function = reinterpret_cast<KeepTrafficFunction>(
          vorlik::platform::FindSymbol(module, kKeepTrafficName)))
    function(keep ? 1 : 0);
}

void CLxComm::Unload() {
  // Without a library there is nothing to close and fn is left as it is.
  if (!module) return;
  vorlik::platform::CloseLibrary(module);
  module = nullptr;
  // Clearing fn after closing leaves no pointer into the unmapped library, so later calls return
  // their fallbacks instead of jumping there.
  fn = {};
}

// Pattern of the wrappers that follow: call through fn when the pointer is set; otherwise return
// kMissing, or 0 where the code says so. The pointer is unset before Load, after Unload, or for an
// optional export the library lacks.
int32_t CLxComm::Initiallize() {
  return fn.Initiallize ? fn.Initiallize() : kMissing;
}

// kMissing rather than 0 when absent, so a caller treating the result as a count must check for it
// first.
int32_t CLxComm::GetCommCount() {
  return fn.GetCommCount ? fn.GetCommCount() : kMissing;
}

// Returns 0 when absent. No comm type listed in comm_ids.h has id 0, so 0 names no type.
int32_t CLxComm::GetCommID() {
  return fn.GetCommID ? fn.GetCommID() : 0;
}

// `index` counts in the library's listing order, the order kCommTypeNames follows. The caller
// sizes `name`; no length is passed here.
int32_t CLxComm::GetCommName(uint32_t index, wchar_t* name) {
  return fn.GetCommName ? fn.GetCommName(index, name) : 0;
}

// Returns 0 when absent, as GetCommName does, rather than kMissing; the caller sizes `names`.
int32_t CLxComm::GetAllCommName(wchar_t* names) {
  return fn.GetAllCommName ? fn.GetAllCommName(names) : 0;
}

// Unlike the two name getters above, this returns kMissing when absent.
int32_t CLxComm::GetCommFile(wchar_t* names) {
  return fn.GetCommFile ? fn.GetCommFile(names) : kMissing;
}

// Selects by position in the library's list; SetCommByID below selects by the identifiers of
// comm_ids.h.
int32_t CLxComm::SetCommByIndex(uint32_t index) {
  return fn.SetCommByIndex ? fn.SetCommByIndex(index) : kMissing;
}

// `commId` takes the comm_ids.h values, for example kCommAux (1) or kCommFtdiUsb (4).
int32_t CLxComm::SetCommByID(uint32_t commId) {
  return fn.SetCommByID ? fn.SetCommByID(commId) : kMissing;
}

// The slave setters forward the value unchanged; no range check is made here.
int32_t CLxComm::SetDebugSlave(uint32_t slave) {
  return fn.SetDebugSlave ? fn.SetDebugSlave(slave) : kMissing;
}

int32_t CLxComm::SetIspSlave(uint32_t slave) {
  return fn.SetIspSlave ? fn.SetIspSlave(slave) : kMissing;
}

int32_t CLxComm::SetIspContinuousSlave(uint32_t slave) {
  return fn.SetIspContinuousSlave ? fn.SetIspContinuousSlave(slave) : kMissing;
}

// A slave getter returns 0 when absent, which cannot be told apart from a slave set to 0.
uint8_t CLxComm::GetDebugSlave() {
  return fn.GetDebugSlave ? fn.GetDebugSlave() : 0;
}

uint8_t CLxComm::GetIspSlave() {
  return fn.GetIspSlave ? fn.GetIspSlave() : 0;
}

uint8_t CLxComm::GetIspContinuousSlave() {
  return fn.GetIspContinuousSlave ? fn.GetIspContinuousSlave() : 0;
}

// `mode` takes the comm_ids.h values, such as kDebugModeIsp (2) or kDebugModeXdata (3).
int32_t CLxComm::SetDebugMode(uint32_t mode) {
  return fn.SetDebugMode ? fn.SetDebugMode(mode) : kMissing;
}

// 0 when absent, a value that matches neither listed debug mode.
int32_t CLxComm::GetDebugMode() {
  return fn.GetDebugMode ? fn.GetDebugMode() : 0;
}

// 0 when absent. A caller that splits transfers into pages of this length must treat 0 as having
// no length.
int32_t CLxComm::GetI2CPageLength() {
  return fn.GetI2CPageLength ? fn.GetI2CPageLength() : 0;
}

int32_t CLxComm::GetNativePageLength() {
  return fn.GetNativePageLength ? fn.GetNativePageLength() : 0;
}

// `data` and `length` go through unchanged; the buffer must hold `length` bytes, which nothing
// here checks.
int32_t CLxComm::I2CWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CWrite ? fn.I2CWrite(slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::I2CRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CRead ? fn.I2CRead(slave, subAddress, length, buffer) : kMissing;
}

int32_t CLxComm::I2CWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value) {
  return fn.I2CWriteByte ? fn.I2CWriteByte(slave, subAddress, value) : kMissing;
}

// Takes no sub-address, unlike I2CRead; the library writes `length` bytes into `buffer`.
int32_t CLxComm::I2CCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer) {
  return fn.I2CCurrentRead ? fn.I2CCurrentRead(slave, length, buffer) : kMissing;
}

int32_t CLxComm::I2CWordWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CWordWrite ? fn.I2CWordWrite(slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::ReservedOp26(uint32_t slave, uint32_t subAddress, uint32_t third, uint32_t length, const uint8_t* data) {
  return fn.ReservedOp26 ? fn.ReservedOp26(slave, subAddress, third, length, data) : kMissing;
}

int32_t CLxComm::ReservedOp27(uint32_t slave, uint32_t subAddress, uint32_t third, uint32_t length, uint8_t* buffer) {
  return fn.ReservedOp27 ? fn.ReservedOp27(slave, subAddress, third, length, buffer) : kMissing;
}

int32_t CLxComm::I2CWordRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CWordRead ? fn.I2CWordRead(slave, subAddress, length, buffer) : kMissing;
}

// The Ex forms add `subLength` next to `subAddress`; both are forwarded as given.
int32_t CLxComm::I2CWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.I2CWriteEx ? fn.I2CWriteEx(slave, subAddress, subLength, length, data) : kMissing;
}

int32_t CLxComm::I2CReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.I2CReadEx ? fn.I2CReadEx(slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::I2CCurrentReadEx(uint32_t slave, uint32_t length, uint8_t* buffer) {
  return fn.I2CCurrentReadEx ? fn.I2CCurrentReadEx(slave, length, buffer) : kMissing;
}

int32_t CLxComm::I2CWordWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.I2CWordWriteEx ? fn.I2CWordWriteEx(slave, subAddress, subLength, length, data) : kMissing;
}

int32_t CLxComm::I2CWordReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.I2CWordReadEx ? fn.I2CWordReadEx(slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::ReservedOp34(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4, uint32_t word5) {
  return fn.ReservedOp34 ? fn.ReservedOp34(word0, word1, word2, word3, word4, word5) : kMissing;
}

int32_t CLxComm::ReservedOp35(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4, uint32_t word5) {
  return fn.ReservedOp35 ? fn.ReservedOp35(word0, word1, word2, word3, word4, word5) : kMissing;
}

int32_t CLxComm::AdjustOption() {
  return fn.AdjustOption ? fn.AdjustOption() : kMissing;
}

// The speed is forwarded unconverted; GetI2CSpeed below returns 0 when absent.
int32_t CLxComm::SetI2CSpeed(uint32_t speed) {
  return fn.SetI2CSpeed ? fn.SetI2CSpeed(speed) : kMissing;
}

int32_t CLxComm::GetI2CSpeed() {
  return fn.GetI2CSpeed ? fn.GetI2CSpeed() : 0;
}

int32_t CLxComm::SetAuxMode(uint32_t mode, uint32_t option) {
  return fn.SetAuxMode ? fn.SetAuxMode(mode, option) : kMissing;
}

int32_t CLxComm::SetWaitingMode(uint32_t mode, uint32_t time) {
  return fn.SetWaitingMode ? fn.SetWaitingMode(mode, time) : kMissing;
}

// The only wrapper with a 64-bit result; 0 when absent.
uint64_t CLxComm::GetWaitingMode() {
  return fn.GetWaitingMode ? fn.GetWaitingMode() : 0;
}

// On kMissing, `*value` is left as the caller set it.
int32_t CLxComm::ReadReg(uint32_t address, uint8_t* value) {
  return fn.ReadReg ? fn.ReadReg(address, value) : kMissing;
}

int32_t CLxComm::WriteReg(uint32_t address, uint32_t value) {
  return fn.WriteReg ? fn.WriteReg(address, value) : kMissing;
}

// `autoIncrement` is passed through as given, and `buffer` must hold `length` bytes.
int32_t CLxComm::ReadRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t autoIncrement) {
  return fn.ReadRegs ? fn.ReadRegs(address, length, buffer, autoIncrement) : kMissing;
}

int32_t CLxComm::WriteRegs(uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement) {
  return fn.WriteRegs ? fn.WriteRegs(address, length, data, autoIncrement) : kMissing;
}

// `keepMask` and `setBits` go through untouched; how they combine with the register is up to the
// library.
int32_t CLxComm::WriteRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return fn.WriteRegBit ? fn.WriteRegBit(address, keepMask, setBits) : kMissing;
}

int32_t CLxComm::WritePortRegBit(uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits) {
  return fn.WritePortRegBit ? fn.WritePortRegBit(address, dataAddress, keepMask, setBits) : kMissing;
}

// The Ex register operations mirror the ones above with the same arguments and the same kMissing
// fallback.
int32_t CLxComm::ReadRegEx(uint32_t address, uint8_t* value) {
  return fn.ReadRegEx ? fn.ReadRegEx(address, value) : kMissing;
}

int32_t CLxComm::WriteRegEx(uint32_t address, uint32_t value) {
  return fn.WriteRegEx ? fn.WriteRegEx(address, value) : kMissing;
}

int32_t CLxComm::ReadRegsEx(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t autoIncrement) {
  return fn.ReadRegsEx ? fn.ReadRegsEx(address, length, buffer, autoIncrement) : kMissing;
}

int32_t CLxComm::WriteRegsEx(uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement) {
  return fn.WriteRegsEx ? fn.WriteRegsEx(address, length, data, autoIncrement) : kMissing;
}

int32_t CLxComm::WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return fn.WriteRegBitEx ? fn.WriteRegBitEx(address, keepMask, setBits) : kMissing;
}

int32_t CLxComm::WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits) {
  return fn.WritePortRegBitEx ? fn.WritePortRegBitEx(address, dataAddress, keepMask, setBits) : kMissing;
}

// The sysdevice operations take the slave and sub-address form of the Ex I2C calls.
int32_t CLxComm::ReadSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.ReadSysDevice ? fn.ReadSysDevice(slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::WriteSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.WriteSysDevice ? fn.WriteSysDevice(slave, subAddress, subLength, length, data) : kMissing;
}

int32_t CLxComm::ReadWordSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.ReadWordSysDevice ? fn.ReadWordSysDevice(slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::WriteWordSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.WriteWordSysDevice ? fn.WriteWordSysDevice(slave, subAddress, subLength, length, data) : kMissing;
}

int32_t CLxComm::ScalerStop() {
  return fn.ScalerStop ? fn.ScalerStop() : kMissing;
}

int32_t CLxComm::ScalerRun() {
  return fn.ScalerRun ? fn.ScalerRun() : kMissing;
}

// The address goes through without the kMcuPage check of comm_ids.h; any conversion to the
// low-byte offset is left to the caller and the library.
int32_t CLxComm::WriteMcuReg(uint32_t address, uint32_t value) {
  return fn.WriteMcuReg ? fn.WriteMcuReg(address, value) : kMissing;
}

int32_t CLxComm::WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits) {
  return fn.WriteMcuRegBit ? fn.WriteMcuRegBit(address, keepMask, setBits) : kMissing;
}

int32_t CLxComm::ReadMcuReg(uint32_t address, uint8_t* value) {
  return fn.ReadMcuReg ? fn.ReadMcuReg(address, value) : kMissing;
}

int32_t CLxComm::WriteMcuRegs(uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag) {
  return fn.WriteMcuRegs ? fn.WriteMcuRegs(address, length, data, flag) : kMissing;
}

int32_t CLxComm::ReadMcuRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t flag) {
  return fn.ReadMcuRegs ? fn.ReadMcuRegs(address, length, buffer, flag) : kMissing;
}

int32_t CLxComm::WriteContinuousMcuReg(uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag) {
  return fn.WriteContinuousMcuReg ? fn.WriteContinuousMcuReg(address, length, data, flag) : kMissing;
}

int32_t CLxComm::ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t flag) {
  return fn.ReadContinuousMcuReg ? fn.ReadContinuousMcuReg(address, length, buffer, flag) : kMissing;
}

// kMissing when absent, like the other operations without arguments.
int32_t CLxComm::ReleaseDev() {
  return fn.ReleaseDev ? fn.ReleaseDev() : kMissing;
}

int32_t CLxComm::NativeWrite(uint32_t address, uint32_t length, const uint8_t* data) {
  return fn.NativeWrite ? fn.NativeWrite(address, length, data) : kMissing;
}

int32_t CLxComm::NativeRead(uint32_t address, uint32_t length, uint8_t* buffer) {
  return fn.NativeRead ? fn.NativeRead(address, length, buffer) : kMissing;
}

// Returns 0 when absent, as SetCmdLine and SetIDevInComm do, unlike most setters, which return
// kMissing.
int32_t CLxComm::SetSettingFilePath(const wchar_t* path) {
  return fn.SetSettingFilePath ? fn.SetSettingFilePath(path) : 0;
}

// 0 when absent.
int32_t CLxComm::GetDeviceHandler() {
  return fn.GetDeviceHandler ? fn.GetDeviceHandler() : 0;
}

int32_t CLxComm::ResetFirmware() {
  return fn.ResetFirmware ? fn.ResetFirmware() : kMissing;
}

// `retries` is forwarded as given; AutoEnterIspMode below takes the same argument.
int32_t CLxComm::EnterIspMode(uint32_t retries) {
  return fn.EnterIspMode ? fn.EnterIspMode(retries) : kMissing;
}

int32_t CLxComm::GetSMBUSDataType() {
  return fn.GetSMBUSDataType ? fn.GetSMBUSDataType() : 0;
}

int32_t CLxComm::SetSMBUSDataType(uint32_t type) {
  return fn.SetSMBUSDataType ? fn.SetSMBUSDataType(type) : kMissing;
}

// Returns kMissing, not 0, when absent, so a count read from it must be checked first.
int32_t CLxComm::GetDeviceCount() {
  return fn.GetDeviceCount ? fn.GetDeviceCount() : kMissing;
}

int32_t CLxComm::RemoveDevice() {
  return fn.RemoveDevice ? fn.RemoveDevice() : kMissing;
}

int32_t CLxComm::AutoDetectSlaveAddr() {
  return fn.AutoDetectSlaveAddr ? fn.AutoDetectSlaveAddr() : kMissing;
}

// The DDC/CI pair takes a slave, a length, a buffer and a flag, with no sub-address.
int32_t CLxComm::DDCCIWrite(uint32_t slave, uint32_t length, const uint8_t* data, uint32_t flag) {
  return fn.DDCCIWrite ? fn.DDCCIWrite(slave, length, data, flag) : kMissing;
}

int32_t CLxComm::DDCCIRead(uint32_t slave, uint32_t length, uint8_t* buffer, uint32_t flag) {
  return fn.DDCCIRead ? fn.DDCCIRead(slave, length, buffer, flag) : kMissing;
}

int32_t CLxComm::SetFTDIGetAck(uint32_t enable) {
  return fn.SetFTDIGetAck ? fn.SetFTDIGetAck(enable) : kMissing;
}

int32_t CLxComm::GetFTDIGetAckStatus() {
  return fn.GetFTDIGetAckStatus ? fn.GetFTDIGetAckStatus() : kMissing;
}

// `index` selects the device; the caller sizes `path`.
int32_t CLxComm::GetUsbDevicePath(uint32_t index, wchar_t* path) {
  return fn.GetUsbDevicePath ? fn.GetUsbDevicePath(index, path) : kMissing;
}

int32_t CLxComm::SelectUsbByDevicePath(const wchar_t* path) {
  return fn.SelectUsbByDevicePath ? fn.SelectUsbByDevicePath(path) : kMissing;
}

int32_t CLxComm::SelectUsbByIndex(uint32_t index) {
  return fn.SelectUsbByIndex ? fn.SelectUsbByIndex(index) : kMissing;
}

// Forwards `mode` unchanged; the master operations below keep the slave and sub-address layout of
// the plain I2C calls.
int32_t CLxComm::I2CMasterInitial(uint32_t mode) {
  return fn.I2CMasterInitial ? fn.I2CMasterInitial(mode) : kMissing;
}

int32_t CLxComm::I2CMasterCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer) {
  return fn.I2CMasterCurrentRead ? fn.I2CMasterCurrentRead(slave, length, buffer) : kMissing;
}

int32_t CLxComm::I2CMasterCurrentReadEx(uint32_t slave, uint32_t length, uint8_t* buffer) {
  return fn.I2CMasterCurrentReadEx ? fn.I2CMasterCurrentReadEx(slave, length, buffer) : kMissing;
}

int32_t CLxComm::I2CMasterRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CMasterRead ? fn.I2CMasterRead(slave, subAddress, length, buffer) : kMissing;
}

int32_t CLxComm::I2CMasterReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.I2CMasterReadEx ? fn.I2CMasterReadEx(slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::I2CMasterWordRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CMasterWordRead ? fn.I2CMasterWordRead(slave, subAddress, length, buffer) : kMissing;
}

int32_t CLxComm::I2CMasterWordReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.I2CMasterWordReadEx ? fn.I2CMasterWordReadEx(slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::I2CMasterCurrentWrite(uint32_t slave, uint32_t length, const uint8_t* data) {
  return fn.I2CMasterCurrentWrite ? fn.I2CMasterCurrentWrite(slave, length, data) : kMissing;
}

int32_t CLxComm::I2CMasterCurrentWriteEx(uint32_t slave, uint32_t length, const uint8_t* data) {
  return fn.I2CMasterCurrentWriteEx ? fn.I2CMasterCurrentWriteEx(slave, length, data) : kMissing;
}

int32_t CLxComm::I2CMasterWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CMasterWrite ? fn.I2CMasterWrite(slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::I2CMasterWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value) {
  return fn.I2CMasterWriteByte ? fn.I2CMasterWriteByte(slave, subAddress, value) : kMissing;
}

int32_t CLxComm::I2CMasterWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.I2CMasterWriteEx ? fn.I2CMasterWriteEx(slave, subAddress, subLength, length, data) : kMissing;
}

int32_t CLxComm::I2CMasterWordWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CMasterWordWrite ? fn.I2CMasterWordWrite(slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::I2CMasterWordWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.I2CMasterWordWriteEx ? fn.I2CMasterWordWriteEx(slave, subAddress, subLength, length, data) : kMissing;
}

// Flash reads and writes take an address, a length and a buffer of `length` bytes.
int32_t CLxComm::WriteFlashData(uint32_t address, uint32_t length, const uint8_t* data) {
  return fn.WriteFlashData ? fn.WriteFlashData(address, length, data) : kMissing;
}

int32_t CLxComm::ReadFlashData(uint32_t address, uint32_t length, uint8_t* buffer) {
  return fn.ReadFlashData ? fn.ReadFlashData(address, length, buffer) : kMissing;
}

// Returns 0 when absent. CmdLineError reports why the connection last given here opens no device.
int32_t CLxComm::SetCmdLine(const wchar_t* commandLine) {
  return fn.SetCmdLine ? fn.SetCmdLine(commandLine) : 0;
}

// 0 when absent; SetSpecialCommType returns kMissing.
int32_t CLxComm::GetSpecialCommType() {
  return fn.GetSpecialCommType ? fn.GetSpecialCommType() : 0;
}

int32_t CLxComm::SetSpecialCommType(uint32_t type) {
  return fn.SetSpecialCommType ? fn.SetSpecialCommType(type) : kMissing;
}

// The 32-bit register calls pass `uint32_t` values, unlike the byte-wide ReadRegEx.
int32_t CLxComm::Read32BitRegEx(uint32_t address, uint32_t* value) {
  return fn.Read32BitRegEx ? fn.Read32BitRegEx(address, value) : kMissing;
}

// An optional export: it can return kMissing even after a successful Load.
int32_t CLxComm::Read32BitReg1Byte(uint32_t address, uint8_t* value) {
  return fn.Read32BitReg1Byte ? fn.Read32BitReg1Byte(address, value) : kMissing;
}

int32_t CLxComm::Write32BitReg1Byte(uint32_t address, uint32_t value) {
  return fn.Write32BitReg1Byte ? fn.Write32BitReg1Byte(address, value) : kMissing;
}

int32_t CLxComm::Write32BitRegEx(uint32_t address, uint32_t value) {
  return fn.Write32BitRegEx ? fn.Write32BitRegEx(address, value) : kMissing;
}

// `buffer` is typed `uint32_t*`, and `count` is forwarded as given.
int32_t CLxComm::Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer, uint32_t flag) {
  return fn.Read32BitRegsEx ? fn.Read32BitRegsEx(address, count, buffer, flag) : kMissing;
}

int32_t CLxComm::Write32BitRegsEx(uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag) {
  return fn.Write32BitRegsEx ? fn.Write32BitRegsEx(address, count, data, flag) : kMissing;
}

// The DDR calls take the same argument shapes as the 32-bit register calls.
int32_t CLxComm::ReadDDRRegEx(uint32_t address, uint32_t* value) {
  return fn.ReadDDRRegEx ? fn.ReadDDRRegEx(address, value) : kMissing;
}

int32_t CLxComm::WriteDDRRegEx(uint32_t address, uint32_t value) {
  return fn.WriteDDRRegEx ? fn.WriteDDRRegEx(address, value) : kMissing;
}

int32_t CLxComm::ReadDDRRegsEx(uint32_t address, uint32_t count, uint32_t* buffer, uint32_t flag) {
  return fn.ReadDDRRegsEx ? fn.ReadDDRRegsEx(address, count, buffer, flag) : kMissing;
}

int32_t CLxComm::WriteDDRRegsEx(uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag) {
  return fn.WriteDDRRegsEx ? fn.WriteDDRRegsEx(address, count, data, flag) : kMissing;
}

// The PWM2SPI calls take a slave, an address, a length and a byte buffer; the Word forms keep the
// same layout.
int32_t CLxComm::ReadPWM2SPIReg(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer) {
  return fn.ReadPWM2SPIReg ? fn.ReadPWM2SPIReg(slave, address, length, buffer) : kMissing;
}

int32_t CLxComm::WritePWM2SPIReg(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data) {
  return fn.WritePWM2SPIReg ? fn.WritePWM2SPIReg(slave, address, length, data) : kMissing;
}

int32_t CLxComm::ReadPWM2SPIDev(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer) {
  return fn.ReadPWM2SPIDev ? fn.ReadPWM2SPIDev(slave, address, length, buffer) : kMissing;
}

int32_t CLxComm::WritePWM2SPIDev(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data) {
  return fn.WritePWM2SPIDev ? fn.WritePWM2SPIDev(slave, address, length, data) : kMissing;
}

int32_t CLxComm::ReadPWM2SPIWordReg(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer) {
  return fn.ReadPWM2SPIWordReg ? fn.ReadPWM2SPIWordReg(slave, address, length, buffer) : kMissing;
}

int32_t CLxComm::WritePWM2SPIWordReg(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data) {
  return fn.WritePWM2SPIWordReg ? fn.WritePWM2SPIWordReg(slave, address, length, data) : kMissing;
}

int32_t CLxComm::ReadPWM2SPIWordDev(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer) {
  return fn.ReadPWM2SPIWordDev ? fn.ReadPWM2SPIWordDev(slave, address, length, buffer) : kMissing;
}

int32_t CLxComm::WritePWM2SPIWordDev(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data) {
  return fn.WritePWM2SPIWordDev ? fn.WritePWM2SPIWordDev(slave, address, length, data) : kMissing;
}

// The segment calls pass a segment slave and segment value ahead of the usual slave and
// sub-address.
int32_t CLxComm::I2CWriteSegment(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CWriteSegment ? fn.I2CWriteSegment(segmentSlave, segment, slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::I2CWriteSegmentEx(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data) {
  return fn.I2CWriteSegmentEx ? fn.I2CWriteSegmentEx(segmentSlave, segment, slave, subAddress, subLength, length, data) : kMissing;
}

int32_t CLxComm::I2CReadSegment(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CReadSegment ? fn.I2CReadSegment(segmentSlave, segment, slave, subAddress, length, buffer) : kMissing;
}

int32_t CLxComm::I2CReadSegmentEx(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer) {
  return fn.I2CReadSegmentEx ? fn.I2CReadSegmentEx(segmentSlave, segment, slave, subAddress, subLength, length, buffer) : kMissing;
}

int32_t CLxComm::ReservedOp127(uint32_t word0, uint32_t word1) {
  return fn.ReservedOp127 ? fn.ReservedOp127(word0, word1) : kMissing;
}

int32_t CLxComm::ReservedOp128(uint32_t word0) {
  return fn.ReservedOp128 ? fn.ReservedOp128(word0) : kMissing;
}

int32_t CLxComm::ReservedOp129(uint32_t word0) {
  return fn.ReservedOp129 ? fn.ReservedOp129(word0) : kMissing;
}

int32_t CLxComm::ReservedOp130(uint32_t word0) {
  return fn.ReservedOp130 ? fn.ReservedOp130(word0) : kMissing;
}

int32_t CLxComm::ReservedOp131(uint32_t word0) {
  return fn.ReservedOp131 ? fn.ReservedOp131(word0) : kMissing;
}

int32_t CLxComm::ReservedOp132(uint32_t word0, uint32_t word1) {
  return fn.ReservedOp132 ? fn.ReservedOp132(word0, word1) : kMissing;
}

int32_t CLxComm::AutoEnterIspMode(uint32_t retries) {
  return fn.AutoEnterIspMode ? fn.AutoEnterIspMode(retries) : kMissing;
}

// 0 when absent.
int32_t CLxComm::SetIDevInComm(uint32_t device) {
  return fn.SetIDevInComm ? fn.SetIDevInComm(device) : 0;
}

// An optional export; its argument order puts `data` before `length`, unlike the I2C calls.
int32_t CLxComm::SendUsbPacket(uint32_t endpoint, const uint8_t* data, uint32_t length, uint32_t timeout, uint32_t flag) {
  return fn.SendUsbPacket ? fn.SendUsbPacket(endpoint, data, length, timeout, flag) : kMissing;
}

// Also optional, so it returns kMissing when the library lacks it even after Load succeeded.
int32_t CLxComm::ReceiveUsbPacket(uint32_t endpoint, uint8_t* buffer, uint32_t length, uint32_t timeout, uint32_t flag) {
  return fn.ReceiveUsbPacket ? fn.ReceiveUsbPacket(endpoint, buffer, length, timeout, flag) : kMissing;
}

int32_t CLxComm::ReservedOp137(uint32_t word0, uint32_t word1) {
  return fn.ReservedOp137 ? fn.ReservedOp137(word0, word1) : kMissing;
}

int32_t CLxComm::ReservedOp138(uint32_t word0) {
  return fn.ReservedOp138 ? fn.ReservedOp138(word0) : kMissing;
}

int32_t CLxComm::ConfigProgramFlash(uint32_t config) {
  return fn.ConfigProgramFlash ? fn.ConfigProgramFlash(config) : kMissing;
}

// The buffer comes before the length here, as in GetAuxSnifferConfigPara.
int32_t CLxComm::ReadAuxSniffer(uint8_t* buffer, uint32_t length) {
  return fn.ReadAuxSniffer ? fn.ReadAuxSniffer(buffer, length) : kMissing;
}

int32_t CLxComm::NeedSetMcuDefault() {
  return fn.NeedSetMcuDefault ? fn.NeedSetMcuDefault() : kMissing;
}

int32_t CLxComm::CompleteIspFlowInISPBoard() {
  return fn.CompleteIspFlowInISPBoard ? fn.CompleteIspFlowInISPBoard() : kMissing;
}

int32_t CLxComm::AuxSnifferStart() {
  return fn.AuxSnifferStart ? fn.AuxSnifferStart() : kMissing;
}

int32_t CLxComm::GetAuxSnifferConfigPara(uint8_t* buffer, uint32_t length) {
  return fn.GetAuxSnifferConfigPara ? fn.GetAuxSnifferConfigPara(buffer, length) : kMissing;
}

// `mode` is forwarded as given.
int32_t CLxComm::SetNewNorvaneUSBMode(uint32_t mode) {
  return fn.SetNewNorvaneUSBMode ? fn.SetNewNorvaneUSBMode(mode) : kMissing;
}

// Optional, as are the calls that follow from here to the end of the table; each returns kMissing
// when the library lacks it.
int32_t CLxComm::SetI2CDebugPort(uint32_t port, uint32_t option) {
  return fn.SetI2CDebugPort ? fn.SetI2CDebugPort(port, option) : kMissing;
}

int32_t CLxComm::SetI2CoverAUXDebugPort() {
  return fn.SetI2CoverAUXDebugPort ? fn.SetI2CoverAUXDebugPort() : kMissing;
}

// `cpu` leads the usual address and value arguments.
int32_t CLxComm::ReadDDRCPURegEx(uint32_t cpu, uint32_t address, uint32_t* value) {
  return fn.ReadDDRCPURegEx ? fn.ReadDDRCPURegEx(cpu, address, value) : kMissing;
}

int32_t CLxComm::WriteDDRCPURegEx(uint32_t cpu, uint32_t address, uint32_t value) {
  return fn.WriteDDRCPURegEx ? fn.WriteDDRCPURegEx(cpu, address, value) : kMissing;
}

int32_t CLxComm::ReadDDRCPURegsEx(uint32_t cpu, uint32_t address, uint32_t count, uint32_t* buffer, uint32_t flag) {
  return fn.ReadDDRCPURegsEx ? fn.ReadDDRCPURegsEx(cpu, address, count, buffer, flag) : kMissing;
}

int32_t CLxComm::WriteDDRCPURegsEx(uint32_t cpu, uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag) {
  return fn.WriteDDRCPURegsEx ? fn.WriteDDRCPURegsEx(cpu, address, count, data, flag) : kMissing;
}

// The caller sizes `customerId`, which must hold `length` bytes.
int32_t CLxComm::CheckSnifferBoardCustomerId(const uint8_t* customerId, uint32_t length) {
  return fn.CheckSnifferBoardCustomerId ? fn.CheckSnifferBoardCustomerId(customerId, length) : kMissing;
}

// Optional; it keeps the slave, sub-address, length and buffer layout of I2CWrite.
int32_t CLxComm::I2CSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CSlaveWrite ? fn.I2CSlaveWrite(slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::I2CSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CSlaveRead ? fn.I2CSlaveRead(slave, subAddress, length, buffer) : kMissing;
}

int32_t CLxComm::I2CStretchRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CStretchRead ? fn.I2CStretchRead(slave, subAddress, length, buffer) : kMissing;
}

int32_t CLxComm::I2CWordSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data) {
  return fn.I2CWordSlaveWrite ? fn.I2CWordSlaveWrite(slave, subAddress, length, data) : kMissing;
}

int32_t CLxComm::I2CWordSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CWordSlaveRead ? fn.I2CWordSlaveRead(slave, subAddress, length, buffer) : kMissing;
}

// Optional, like the other Stretch and Slave calls.
int32_t CLxComm::I2CWordStretchRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer) {
  return fn.I2CWordStretchRead ? fn.I2CWordStretchRead(slave, subAddress, length, buffer) : kMissing;
}
