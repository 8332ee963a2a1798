// CLxComm: the one table of device operations that every deliverable shares. Each operation
// forwards to the function of the same name in the communication library, or returns its
// "missing" value when the library does not provide it, so no call ever reaches a null function.
//
// Plug-ins are built separately and use this object through its virtual table and, for a few
// functions, through the function pointers directly: the order of the virtual operations, the
// reserved words, the module handle and the order of the pointers are fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/comm/comm_extras.h"

// The library's functions, as pointers, in their fixed order.
struct CommLibraryFunctions {
// Each VORLIK_COMM_FUNCTION entry of comm_functions.inc becomes a member pointer named like the
// library function, with the entry's parenthesized parameter list as its signature. The members
// therefore appear in exactly the order the include file lists them, and that order is the layout
// plug-ins read.
#define VORLIK_COMM_FUNCTION(Result, Name, Params) Result(*Name) Params;
// Reserved entries expand to the same kind of pointer, so each still takes a slot in the struct.
// Dropping or changing this expansion would shift every later pointer, and plug-ins reading fn
// directly would pick up the wrong function.
#define VORLIK_COMM_RESERVED(Result, Name, Params) Result(*Name) Params;
#include "common/comm/comm_functions.inc"
#undef VORLIK_COMM_FUNCTION
#undef VORLIK_COMM_RESERVED
};


// Holds the loaded library's handle and its pointer table, and exposes each library function as a
// virtual operation. The trailing numbers count the virtual declarations in order, starting with
// the destructor at 0. Because plug-ins index this virtual table, inserting, removing or
// reordering a virtual declaration moves every later operation for them. Load must succeed before
// any operation reaches the library; until then each operation falls back to its missing value.
class CLxComm {
 public:
  // Result code "DLL is not initialized": what an operation returns when its function is missing.
  static constexpr int32_t kMissing = 6;
  // Number of library functions that Load requires; a single absent one among them makes the whole
  // load fail.
  static constexpr int kRequiredFunctionCount = 127;
  // Number of pointers Load fills in fn. The 17 bound beyond the required ones (144 − 127) may be
  // absent without failing the load, and their operations then return kMissing.
  static constexpr int kBoundFunctionCount = 144;

  CLxComm();
  // With copy construction and assignment deleted and no move declared, the object can be neither
  // copied nor moved, so a single instance holds the module handle and the pointer table.
  CLxComm(const CLxComm&) = delete;
  CLxComm& operator=(const CLxComm&) = delete;

  // Virtual and first in declaration order, so deleting through a CLxComm pointer runs the right
  // destructor, and its place in the table comes before every operation.
  virtual ~CLxComm();  // 0
  // Loads the library at an absolute path and binds its functions; 1 when every required
  // function was found, else 0 with nothing bound.
  virtual int32_t Load(const wchar_t* path);  // 1
  virtual void Unload();                      // 2
  virtual int32_t Initiallize();  // 3
  virtual int32_t GetCommCount();  // 4
  virtual int32_t GetCommID();  // 5
  // No buffer size is passed here, nor to GetAllCommName and GetCommFile, so the caller's buffer
  // must be large enough for whatever the library writes into it.
  virtual int32_t GetCommName(uint32_t index, wchar_t* name);  // 6
  virtual int32_t GetAllCommName(wchar_t* names);  // 7
  virtual int32_t GetCommFile(wchar_t* names);  // 8
  virtual int32_t SetCommByIndex(uint32_t index);  // 9
  virtual int32_t SetCommByID(uint32_t commId);  // 10
  // The slave setters take a uint32_t but the matching getters return uint8_t, so at most the low
  // byte of a value set here can be read back.
  virtual int32_t SetDebugSlave(uint32_t slave);  // 11
  virtual int32_t SetIspSlave(uint32_t slave);  // 12
  virtual int32_t SetIspContinuousSlave(uint32_t slave);  // 13
  virtual uint8_t GetDebugSlave();  // 14
  virtual uint8_t GetIspSlave();  // 15
  virtual uint8_t GetIspContinuousSlave();  // 16
  virtual int32_t SetDebugMode(uint32_t mode);  // 17
  virtual int32_t GetDebugMode();  // 18
  virtual int32_t GetI2CPageLength();  // 19
  virtual int32_t GetNativePageLength();  // 20
  virtual int32_t I2CWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 21
  virtual int32_t I2CRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 22
  virtual int32_t I2CWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value);  // 23
  virtual int32_t I2CCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer);  // 24
  virtual int32_t I2CWordWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 25
  // Reserved operations take plain words and are kept for their positions in the virtual table;
  // removing one would move every later operation for plug-ins.
  virtual int32_t ReservedOp26(uint32_t slave, uint32_t subAddress, uint32_t third, uint32_t length, const uint8_t* data);  // 26
  virtual int32_t ReservedOp27(uint32_t slave, uint32_t subAddress, uint32_t third, uint32_t length, uint8_t* buffer);  // 27
  virtual int32_t I2CWordRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 28
  virtual int32_t I2CWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 29
  virtual int32_t I2CReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 30
  virtual int32_t I2CCurrentReadEx(uint32_t slave, uint32_t length, uint8_t* buffer);  // 31
  virtual int32_t I2CWordWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 32
  virtual int32_t I2CWordReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 33
  // Six plain words each. Like the other reserved operations, these stay declared exactly as they
  // are so that later positions do not move.
  virtual int32_t ReservedOp34(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4, uint32_t word5);  // 34
  virtual int32_t ReservedOp35(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4, uint32_t word5);  // 35
  virtual int32_t AdjustOption();  // 36
  virtual int32_t SetI2CSpeed(uint32_t speed);  // 37
  virtual int32_t GetI2CSpeed();  // 38
  virtual int32_t SetAuxMode(uint32_t mode, uint32_t option);  // 39
  virtual int32_t SetWaitingMode(uint32_t mode, uint32_t time);  // 40
  // The only operation that returns 64 bits; storing its result in an int32_t, as the other
  // results are, would drop the upper half.
  virtual uint64_t GetWaitingMode();  // 41
  // ReadReg fills one byte through value, while WriteReg takes the value as uint32_t. The Ex and
  // Mcu variants keep the same shapes.
  virtual int32_t ReadReg(uint32_t address, uint8_t* value);  // 42
  virtual int32_t WriteReg(uint32_t address, uint32_t value);  // 43
  virtual int32_t ReadRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t autoIncrement);  // 44
  virtual int32_t WriteRegs(uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement);  // 45
  virtual int32_t WriteRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits);  // 46
  virtual int32_t WritePortRegBit(uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits);  // 47
  virtual int32_t ReadRegEx(uint32_t address, uint8_t* value);  // 48
  virtual int32_t WriteRegEx(uint32_t address, uint32_t value);  // 49
  virtual int32_t ReadRegsEx(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t autoIncrement);  // 50
  virtual int32_t WriteRegsEx(uint32_t address, uint32_t length, const uint8_t* data, uint32_t autoIncrement);  // 51
  virtual int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits);  // 52
  virtual int32_t WritePortRegBitEx(uint32_t address, uint32_t dataAddress, uint32_t keepMask, uint32_t setBits);  // 53
  virtual int32_t ReadSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 54
  virtual int32_t WriteSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 55
  virtual int32_t ReadWordSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 56
  virtual int32_t WriteWordSysDevice(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 57
  virtual int32_t ScalerStop();  // 58
  virtual int32_t ScalerRun();  // 59
  virtual int32_t WriteMcuReg(uint32_t address, uint32_t value);  // 60
  virtual int32_t WriteMcuRegBit(uint32_t address, uint32_t keepMask, uint32_t setBits);  // 61
  virtual int32_t ReadMcuReg(uint32_t address, uint8_t* value);  // 62
  virtual int32_t WriteMcuRegs(uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag);  // 63
  virtual int32_t ReadMcuRegs(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t flag);  // 64
  virtual int32_t WriteContinuousMcuReg(uint32_t address, uint32_t length, const uint8_t* data, uint32_t flag);  // 65
  virtual int32_t ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer, uint32_t flag);  // 66
  virtual int32_t ReleaseDev();  // 67
  virtual int32_t NativeWrite(uint32_t address, uint32_t length, const uint8_t* data);  // 68
  virtual int32_t NativeRead(uint32_t address, uint32_t length, uint8_t* buffer);  // 69
  virtual int32_t SetSettingFilePath(const wchar_t* path);  // 70
  virtual int32_t GetDeviceHandler();  // 71
  virtual int32_t ResetFirmware();  // 72
  virtual int32_t EnterIspMode(uint32_t retries);  // 73
  virtual int32_t GetSMBUSDataType();  // 74
  virtual int32_t SetSMBUSDataType(uint32_t type);  // 75
  virtual int32_t GetDeviceCount();  // 76
  virtual int32_t RemoveDevice();  // 77
  virtual int32_t AutoDetectSlaveAddr();  // 78
  virtual int32_t DDCCIWrite(uint32_t slave, uint32_t length, const uint8_t* data, uint32_t flag);  // 79
  virtual int32_t DDCCIRead(uint32_t slave, uint32_t length, uint8_t* buffer, uint32_t flag);  // 80
  virtual int32_t SetFTDIGetAck(uint32_t enable);  // 81
  virtual int32_t GetFTDIGetAckStatus();  // 82
  // As with GetCommName, no size is passed, so the path buffer must hold whatever the library
  // writes for that index.
  virtual int32_t GetUsbDevicePath(uint32_t index, wchar_t* path);  // 83
  virtual int32_t SelectUsbByDevicePath(const wchar_t* path);  // 84
  virtual int32_t SelectUsbByIndex(uint32_t index);  // 85
  virtual int32_t I2CMasterInitial(uint32_t mode);  // 86
  virtual int32_t I2CMasterCurrentRead(uint32_t slave, uint32_t length, uint8_t* buffer);  // 87
  virtual int32_t I2CMasterCurrentReadEx(uint32_t slave, uint32_t length, uint8_t* buffer);  // 88
  virtual int32_t I2CMasterRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 89
  virtual int32_t I2CMasterReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 90
  virtual int32_t I2CMasterWordRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 91
  virtual int32_t I2CMasterWordReadEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 92
  virtual int32_t I2CMasterCurrentWrite(uint32_t slave, uint32_t length, const uint8_t* data);  // 93
  virtual int32_t I2CMasterCurrentWriteEx(uint32_t slave, uint32_t length, const uint8_t* data);  // 94
  virtual int32_t I2CMasterWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 95
  virtual int32_t I2CMasterWriteByte(uint32_t slave, uint32_t subAddress, uint32_t value);  // 96
  virtual int32_t I2CMasterWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 97
  virtual int32_t I2CMasterWordWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 98
  virtual int32_t I2CMasterWordWriteEx(uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 99
  virtual int32_t WriteFlashData(uint32_t address, uint32_t length, const uint8_t* data);  // 100
  virtual int32_t ReadFlashData(uint32_t address, uint32_t length, uint8_t* buffer);  // 101
  // CmdLineError reports on the last command line given here, so call it right after this one,
  // before another SetCmdLine replaces what it describes.
  virtual int32_t SetCmdLine(const wchar_t* commandLine);  // 102
  virtual int32_t GetSpecialCommType();  // 103
  virtual int32_t SetSpecialCommType(uint32_t type);  // 104
  // This operation fills a 32-bit word, while Read32BitReg1Byte below fills a single byte, so the
  // pointer passed must match the width of the operation chosen.
  virtual int32_t Read32BitRegEx(uint32_t address, uint32_t* value);  // 105
  virtual int32_t Read32BitReg1Byte(uint32_t address, uint8_t* value);  // 106
  virtual int32_t Write32BitReg1Byte(uint32_t address, uint32_t value);  // 107
  virtual int32_t Write32BitRegEx(uint32_t address, uint32_t value);  // 108
  // Here buffer and data are arrays of 32-bit words, unlike the byte arrays of ReadRegsEx and
  // WriteRegsEx. The DDR and DDR CPU operations use the same word arrays.
  virtual int32_t Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer, uint32_t flag);  // 109
  virtual int32_t Write32BitRegsEx(uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag);  // 110
  virtual int32_t ReadDDRRegEx(uint32_t address, uint32_t* value);  // 111
  virtual int32_t WriteDDRRegEx(uint32_t address, uint32_t value);  // 112
  virtual int32_t ReadDDRRegsEx(uint32_t address, uint32_t count, uint32_t* buffer, uint32_t flag);  // 113
  virtual int32_t WriteDDRRegsEx(uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag);  // 114
  virtual int32_t ReadPWM2SPIReg(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer);  // 115
  virtual int32_t WritePWM2SPIReg(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data);  // 116
  virtual int32_t ReadPWM2SPIDev(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer);  // 117
  virtual int32_t WritePWM2SPIDev(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data);  // 118
  virtual int32_t ReadPWM2SPIWordReg(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer);  // 119
  virtual int32_t WritePWM2SPIWordReg(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data);  // 120
  virtual int32_t ReadPWM2SPIWordDev(uint32_t slave, uint32_t address, uint32_t length, uint8_t* buffer);  // 121
  virtual int32_t WritePWM2SPIWordDev(uint32_t slave, uint32_t address, uint32_t length, const uint8_t* data);  // 122
  virtual int32_t I2CWriteSegment(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 123
  virtual int32_t I2CWriteSegmentEx(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, const uint8_t* data);  // 124
  virtual int32_t I2CReadSegment(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 125
  virtual int32_t I2CReadSegmentEx(uint32_t segmentSlave, uint32_t segment, uint32_t slave, uint32_t subAddress, uint32_t subLength, uint32_t length, uint8_t* buffer);  // 126
  // These reserved operations take one or two words. Their parameter lists stay as declared,
  // because separately built plug-ins pass arguments by these exact signatures.
  virtual int32_t ReservedOp127(uint32_t word0, uint32_t word1);  // 127
  virtual int32_t ReservedOp128(uint32_t word0);  // 128
  virtual int32_t ReservedOp129(uint32_t word0);  // 129
  virtual int32_t ReservedOp130(uint32_t word0);  // 130
  virtual int32_t ReservedOp131(uint32_t word0);  // 131
  virtual int32_t ReservedOp132(uint32_t word0, uint32_t word1);  // 132
  virtual int32_t AutoEnterIspMode(uint32_t retries);  // 133
  virtual int32_t SetIDevInComm(uint32_t device);  // 134
  // Unlike most operations, the buffer comes before its length here, as it also does in
  // ReadAuxSniffer, GetAuxSnifferConfigPara and CheckSnifferBoardCustomerId.
  virtual int32_t SendUsbPacket(uint32_t endpoint, const uint8_t* data, uint32_t length, uint32_t timeout, uint32_t flag);  // 135
  virtual int32_t ReceiveUsbPacket(uint32_t endpoint, uint8_t* buffer, uint32_t length, uint32_t timeout, uint32_t flag);  // 136
  virtual int32_t ReservedOp137(uint32_t word0, uint32_t word1);  // 137
  virtual int32_t ReservedOp138(uint32_t word0);  // 138
  virtual int32_t ConfigProgramFlash(uint32_t config);  // 139
  virtual int32_t ReadAuxSniffer(uint8_t* buffer, uint32_t length);  // 140
  virtual int32_t NeedSetMcuDefault();  // 141
  virtual int32_t CompleteIspFlowInISPBoard();  // 142
  virtual int32_t AuxSnifferStart();  // 143
  virtual int32_t GetAuxSnifferConfigPara(uint8_t* buffer, uint32_t length);  // 144
  virtual int32_t SetNewNorvaneUSBMode(uint32_t mode);  // 145
  virtual int32_t SetI2CDebugPort(uint32_t port, uint32_t option);  // 146
  virtual int32_t SetI2CoverAUXDebugPort();  // 147
  virtual int32_t ReadDDRCPURegEx(uint32_t cpu, uint32_t address, uint32_t* value);  // 148
  virtual int32_t WriteDDRCPURegEx(uint32_t cpu, uint32_t address, uint32_t value);  // 149
  virtual int32_t ReadDDRCPURegsEx(uint32_t cpu, uint32_t address, uint32_t count, uint32_t* buffer, uint32_t flag);  // 150
  virtual int32_t WriteDDRCPURegsEx(uint32_t cpu, uint32_t address, uint32_t count, const uint32_t* data, uint32_t flag);  // 151
  virtual int32_t CheckSnifferBoardCustomerId(const uint8_t* customerId, uint32_t length);  // 152
  virtual int32_t I2CSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 153
  virtual int32_t I2CSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 154
  virtual int32_t I2CStretchRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 155
  virtual int32_t I2CWordSlaveWrite(uint32_t slave, uint32_t subAddress, uint32_t length, const uint8_t* data);  // 156
  virtual int32_t I2CWordSlaveRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 157
  // Last virtual operation. A new one belongs after it, because appending leaves every existing
  // position where separately built plug-ins expect it.
  virtual int32_t I2CWordStretchRead(uint32_t slave, uint32_t subAddress, uint32_t length, uint8_t* buffer);  // 158

  // Why the library refused the connection last given to SetCmdLine, from its one function
  // beyond the table (GetCmdLineError, looked up by name so the table stays as it is); empty
  // when it did not refuse or cannot say.
  std::wstring CmdLineError() const;
  // The library's other functions beyond the table (comm_extras.h). ConnectionText is empty,
  // IsSimulatedConnection false, TransportDescriptions and ReadTraffic empty when the library
  // lacks them; *open tells whether the connection is open (false too without the function),
  // *result what GetConnectionText returned (kConnectionNotMade without the function).
  std::wstring ConnectionText(bool* open = nullptr, int32_t* result = nullptr) const;
  // These accessors are not virtual, like the other members declared after the operations, so they
  // add no position to the virtual table and do not move any operation plug-ins call.
  bool IsSimulatedConnection() const;
  std::wstring TransportDescriptions() const;
  // KeepTraffic, below, asks the library to keep or drop the record of transfers read here.
  std::vector<CommTransfer> ReadTraffic(uint64_t after) const;
  // Asks the library to keep its record of transfers or not (nothing without the function).
  void KeepTraffic(bool keep) const;
  // Every real bus of this machine (found_buses.h decodes it); nothing without GetBusList, so
  // that a library that cannot list is not taken for a machine without buses.
  std::optional<std::wstring> BusListText() const;
  // Native DPCD bytes (ReadDpcd); the reason of a failure in *error. kMissing without the
  // function.
  int32_t ReadDpcd(const std::wstring& channel, uint32_t address, std::span<uint8_t> bytes,
                   std::wstring* error) const;

  // Not used by this system; kept because separately built deliverables see them.
  uint32_t reserved[12];
  // Null until Load succeeds. It sits right after reserved at an offset plug-ins rely on, so no
  // data member may be added above it and reserved must not be resized.
  void* module = nullptr;
  // Braced initialization sets every pointer to null before Load, so on an unloaded object each
  // operation takes its missing path. Plug-ins that call a pointer here directly bypass that path
  // and must check it for null themselves.
  CommLibraryFunctions fn{};
};
