/*
 * Checks that CLxComm binds each operation to the library export of the same name and keeps its
 * binary layout. A table of slots pairs each operation's expected virtual-table position and its
 * missing-library return value with an invoker that calls it with zeroed scalars and the scratch
 * buffer. The tests walk that table against a default object, against the recorder library and
 * against recorder copies that lack one export. kMemberNames, built from the same
 * comm_functions.inc list the recorder uses, gives the order of the pointers in comm.fn, which
 * MemberAt reads by position to count and compare bindings.
 */
#include "common/comm/lx_comm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/code_page.h"
#include "platform/core/dynamic_library.h"

namespace {

// Every export of the recorder returns 0x5A cast to its result type, so a call that reaches an
// export gives this value back through Invoker's int64_t cast.
constexpr int64_t kRecorded = 0x5A;

// Every pointer argument points here, so an operation that touches its buffers reaches real memory
// rather than null; the 8-byte alignment suits any pointee up to that alignment.
alignas(8) unsigned char scratch[1 << 16];

template <typename T>
T Argument() {
  // Pointer parameters get the scratch buffer and every other parameter its value-initialized
  // zero, so one template supplies the arguments for each signature in the table.
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(scratch);
  } else {
    return T{};
  }
}

// Where a virtual operation sits in the virtual table (Itanium C++ ABI: a pointer to a virtual
// member function holds one plus the entry's byte offset).
template <typename Member>
size_t VtableIndex(Member member) {
  // Layout of a pointer to member function in that ABI: for a virtual member, pointer holds one
  // plus the byte offset of its entry, and adjustment shifts this and is not used here.
  struct Representation {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  };
  static_assert(sizeof(Member) == sizeof(Representation));
  Representation r;
  std::memcpy(&r, &member, sizeof r);
  // On a 64-bit build an entry at byte offset 16 is stored as 17, and (17 - 1) / 8 gives index 2,
  // the index expected for Load.
  return (r.pointer - 1) / sizeof(void*);
}

// Wraps any member of CLxComm into one callable type, so the table can hold operations with
// different signatures and compare their results as int64_t.
template <typename Result, typename... Args>
std::function<int64_t(CLxComm&)> Invoker(Result (CLxComm::*member)(Args...)) {
  return [member](CLxComm& comm) {
    return static_cast<int64_t>((comm.*member)(Argument<Args>()...));
  };
}

// slot is the operation's number, missing the value it must return when nothing is bound,
// vtableIndex where the compiler placed it, and invoke a way to call it.
struct Slot {
  int slot;
  const char* name;
  int64_t missing;
  size_t vtableIndex;
  std::function<int64_t(CLxComm&)> invoke;
};

// #Name gives the operation's name, which is also the export it must reach in the recorder.
#define SLOT(number, Name, missing) \
  Slot { number, #Name, missing, VtableIndex(&CLxComm::Name), Invoker(&CLxComm::Name) }

// Built once on first use; slots 3 to 158 give 156 entries, twelve of them ReservedOp ones without
// an export.
const std::vector<Slot>& Slots() {
  static const std::vector<Slot> slots = {
      SLOT(3, Initiallize, 6),
      SLOT(4, GetCommCount, 6),
      SLOT(5, GetCommID, 0),
      SLOT(6, GetCommName, 0),
      SLOT(7, GetAllCommName, 0),
      SLOT(8, GetCommFile, 6),
      SLOT(9, SetCommByIndex, 6),
      SLOT(10, SetCommByID, 6),
      SLOT(11, SetDebugSlave, 6),
      SLOT(12, SetIspSlave, 6),
      SLOT(13, SetIspContinuousSlave, 6),
      SLOT(14, GetDebugSlave, 0),
      SLOT(15, GetIspSlave, 0),
      SLOT(16, GetIspContinuousSlave, 0),
      SLOT(17, SetDebugMode, 6),
      SLOT(18, GetDebugMode, 0),
      SLOT(19, GetI2CPageLength, 0),
      SLOT(20, GetNativePageLength, 0),
      SLOT(21, I2CWrite, 6),
      SLOT(22, I2CRead, 6),
      SLOT(23, I2CWriteByte, 6),
      SLOT(24, I2CCurrentRead, 6),
      SLOT(25, I2CWordWrite, 6),
      SLOT(26, ReservedOp26, 6),
      SLOT(27, ReservedOp27, 6),
      SLOT(28, I2CWordRead, 6),
      SLOT(29, I2CWriteEx, 6),
      SLOT(30, I2CReadEx, 6),
      SLOT(31, I2CCurrentReadEx, 6),
      SLOT(32, I2CWordWriteEx, 6),
      SLOT(33, I2CWordReadEx, 6),
      SLOT(34, ReservedOp34, 6),
      SLOT(35, ReservedOp35, 6),
      SLOT(36, AdjustOption, 6),
      SLOT(37, SetI2CSpeed, 6),
      SLOT(38, GetI2CSpeed, 0),
      SLOT(39, SetAuxMode, 6),
      SLOT(40, SetWaitingMode, 6),
      SLOT(41, GetWaitingMode, 0),
      SLOT(42, ReadReg, 6),
      SLOT(43, WriteReg, 6),
      SLOT(44, ReadRegs, 6),
      SLOT(45, WriteRegs, 6),
      SLOT(46, WriteRegBit, 6),
      SLOT(47, WritePortRegBit, 6),
      SLOT(48, ReadRegEx, 6),
      SLOT(49, WriteRegEx, 6),
      SLOT(50, ReadRegsEx, 6),
      SLOT(51, WriteRegsEx, 6),
      SLOT(52, WriteRegBitEx, 6),
      SLOT(53, WritePortRegBitEx, 6),
      SLOT(54, ReadSysDevice, 6),
      SLOT(55, WriteSysDevice, 6),
      SLOT(56, ReadWordSysDevice, 6),
      SLOT(57, WriteWordSysDevice, 6),
      SLOT(58, ScalerStop, 6),
      SLOT(59, ScalerRun, 6),
      SLOT(60, WriteMcuReg, 6),
      SLOT(61, WriteMcuRegBit, 6),
      SLOT(62, ReadMcuReg, 6),
      SLOT(63, WriteMcuRegs, 6),
      SLOT(64, ReadMcuRegs, 6),
      SLOT(65, WriteContinuousMcuReg, 6),
      SLOT(66, ReadContinuousMcuReg, 6),
      SLOT(67, ReleaseDev, 6),
      SLOT(68, NativeWrite, 6),
      SLOT(69, NativeRead, 6),
      SLOT(70, SetSettingFilePath, 0),
      SLOT(71, GetDeviceHandler, 0),
      SLOT(72, ResetFirmware, 6),
      SLOT(73, EnterIspMode, 6),
      SLOT(74, GetSMBUSDataType, 0),
      SLOT(75, SetSMBUSDataType, 6),
      SLOT(76, GetDeviceCount, 6),
      SLOT(77, RemoveDevice, 6),
      SLOT(78, AutoDetectSlaveAddr, 6),
      SLOT(79, DDCCIWrite, 6),
      SLOT(80, DDCCIRead, 6),
      SLOT(81, SetFTDIGetAck, 6),
      SLOT(82, GetFTDIGetAckStatus, 6),
      SLOT(83, GetUsbDevicePath, 6),
      SLOT(84, SelectUsbByDevicePath, 6),
      SLOT(85, SelectUsbByIndex, 6),
      SLOT(86, I2CMasterInitial, 6),
      SLOT(87, I2CMasterCurrentRead, 6),
      SLOT(88, I2CMasterCurrentReadEx, 6),
      SLOT(89, I2CMasterRead, 6),
      SLOT(90, I2CMasterReadEx, 6),
      SLOT(91, I2CMasterWordRead, 6),
      SLOT(92, I2CMasterWordReadEx, 6),
      SLOT(93, I2CMasterCurrentWrite, 6),
      SLOT(94, I2CMasterCurrentWriteEx, 6),
      SLOT(95, I2CMasterWrite, 6),
      SLOT(96, I2CMasterWriteByte, 6),
      SLOT(97, I2CMasterWriteEx, 6),
      SLOT(98, I2CMasterWordWrite, 6),
      SLOT(99, I2CMasterWordWriteEx, 6),
      SLOT(100, WriteFlashData, 6),
      SLOT(101, ReadFlashData, 6),
      SLOT(102, SetCmdLine, 0),
      SLOT(103, GetSpecialCommType, 0),
      SLOT(104, SetSpecialCommType, 6),
      SLOT(105, Read32BitRegEx, 6),
      SLOT(106, Read32BitReg1Byte, 6),
      SLOT(107, Write32BitReg1Byte, 6),
      SLOT(108, Write32BitRegEx, 6),
      SLOT(109, Read32BitRegsEx, 6),
      SLOT(110, Write32BitRegsEx, 6),
      SLOT(111, ReadDDRRegEx, 6),
      SLOT(112, WriteDDRRegEx, 6),
      SLOT(113, ReadDDRRegsEx, 6),
      SLOT(114, WriteDDRRegsEx, 6),
      SLOT(115, ReadPWM2SPIReg, 6),
      SLOT(116, WritePWM2SPIReg, 6),
      SLOT(117, ReadPWM2SPIDev, 6),
      SLOT(118, WritePWM2SPIDev, 6),
      SLOT(119, ReadPWM2SPIWordReg, 6),
      SLOT(120, WritePWM2SPIWordReg, 6),
      SLOT(121, ReadPWM2SPIWordDev, 6),
      SLOT(122, WritePWM2SPIWordDev, 6),
      SLOT(123, I2CWriteSegment, 6),
      SLOT(124, I2CWriteSegmentEx, 6),
      SLOT(125, I2CReadSegment, 6),
      SLOT(126, I2CReadSegmentEx, 6),
      SLOT(127, ReservedOp127, 6),
      SLOT(128, ReservedOp128, 6),
      SLOT(129, ReservedOp129, 6),
      SLOT(130, ReservedOp130, 6),
      SLOT(131, ReservedOp131, 6),
      SLOT(132, ReservedOp132, 6),
      SLOT(133, AutoEnterIspMode, 6),
      SLOT(134, SetIDevInComm, 0),
      SLOT(135, SendUsbPacket, 6),
      SLOT(136, ReceiveUsbPacket, 6),
      SLOT(137, ReservedOp137, 6),
      SLOT(138, ReservedOp138, 6),
      SLOT(139, ConfigProgramFlash, 6),
      SLOT(140, ReadAuxSniffer, 6),
      SLOT(141, NeedSetMcuDefault, 6),
      SLOT(142, CompleteIspFlowInISPBoard, 6),
      SLOT(143, AuxSnifferStart, 6),
      SLOT(144, GetAuxSnifferConfigPara, 6),
      SLOT(145, SetNewNorvaneUSBMode, 6),
      SLOT(146, SetI2CDebugPort, 6),
      SLOT(147, SetI2CoverAUXDebugPort, 6),
      SLOT(148, ReadDDRCPURegEx, 6),
      SLOT(149, WriteDDRCPURegEx, 6),
      SLOT(150, ReadDDRCPURegsEx, 6),
      SLOT(151, WriteDDRCPURegsEx, 6),
      SLOT(152, CheckSnifferBoardCustomerId, 6),
      SLOT(153, I2CSlaveWrite, 6),
      SLOT(154, I2CSlaveRead, 6),
      SLOT(155, I2CStretchRead, 6),
      SLOT(156, I2CWordSlaveWrite, 6),
      SLOT(157, I2CWordSlaveRead, 6),
      SLOT(158, I2CWordStretchRead, 6),
  };
  return slots;
}

// Each entry of comm_functions.inc, reserved ones included, adds one name, so kMemberNames[k] is
// expected to name position k of comm.fn and the operation of slot k + 3: SetWaitingMode, slot 40,
// sits at 37.
const char* const kMemberNames[] = {
#define VORLIK_COMM_FUNCTION(Result, Name, Params) #Name,
#define VORLIK_COMM_RESERVED(Result, Name, Params) #Name,
#include "common/comm/comm_functions.inc"
#undef VORLIK_COMM_FUNCTION
#undef VORLIK_COMM_RESERVED
};

// True only when the name begins with ReservedOp: rfind from position 0 can match only at the
// start.
bool IsReserved(const std::string& name) { return name.rfind("ReservedOp", 0) == 0; }

// Builds an absolute path in the test folder, because Load refuses a bare file name.
std::wstring RecorderPath(const char* file) {
  return vorlik::platform::Utf8ToWide(std::string(VORLIK_TEST_DIR) + file);
}

// Copies the bytes of the pointer at a position of comm.fn, so a loop can visit every binding
// without naming its member; this needs comm.fn to be a plain run of pointers, which its size
// check below supports.
void* MemberAt(const CLxComm& comm, size_t position) {
  void* pointer;
  std::memcpy(&pointer, reinterpret_cast<const char*>(&comm.fn) + position * sizeof pointer,
              sizeof pointer);
  return pointer;
}

// Counts the bindings that are not null: 0 when nothing is loaded, 144 when every export except
// the reserved positions is bound.
size_t BoundMembers(const CLxComm& comm) {
  size_t bound = 0;
  for (size_t k = 0; k < std::size(kMemberNames); ++k) bound += MemberAt(comm, k) != nullptr;
  return bound;
}

TEST(LxComm, OperationsSitInTheirSlots) {
  // The destructor takes the first slot (two table entries in this ABI), Load and Unload follow.
  EXPECT_EQ(VtableIndex(&CLxComm::Load), 2u);
  EXPECT_EQ(VtableIndex(&CLxComm::Unload), 3u);
  ASSERT_EQ(Slots().size(), 156u);
  // Each operation numbered n must sit at table index n + 1, for example Initiallize, slot 3, at
  // index 4.
  for (const Slot& s : Slots()) EXPECT_EQ(s.vtableIndex, size_t(s.slot) + 1) << s.name;
}

TEST(LxComm, LayoutOfTheDataMembers) {
  CLxComm comm;
  const char* base = reinterpret_cast<const char*>(&comm);
  // The offsets assume 8-byte pointers: the virtual-table pointer fills bytes 0 to 7, the twelve
  // 32-bit reserved words start at 8, module at 56 and fn at 64.
  EXPECT_EQ(reinterpret_cast<const char*>(comm.reserved) - base, 8);
  EXPECT_EQ(reinterpret_cast<const char*>(&comm.module) - base, 8 + 12 * 4);
  EXPECT_EQ(reinterpret_cast<const char*>(&comm.fn) - base, 8 + 12 * 4 + 8);
  EXPECT_EQ(sizeof(CommLibraryFunctions), 156 * sizeof(void*));
  EXPECT_EQ(std::size(kMemberNames), 156u);
  EXPECT_STREQ(kMemberNames[37], "SetWaitingMode");
  EXPECT_STREQ(kMemberNames[55], "ScalerStop");

  // A newly built object must hold exactly these reserved words, no module and no bound function.
  const uint32_t expected[12] = {0x6A00, 0, 0x94, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(comm.reserved[i], expected[i]) << i;
  EXPECT_EQ(comm.module, nullptr);
  EXPECT_EQ(BoundMembers(comm), 0u);
}

TEST(LxComm, WithoutALibraryEveryOperationReturnsItsMissingValue) {
  CLxComm comm;
  // With no library loaded, each operation must fall back to the value its table entry names.
  for (const Slot& s : Slots()) EXPECT_EQ(s.invoke(comm), s.missing) << s.name;
  // These two getters are checked again in their own result types, not only after the int64_t
  // cast.
  EXPECT_EQ(comm.GetWaitingMode(), 0u);
  EXPECT_EQ(comm.GetDebugSlave(), 0);
}

TEST(LxComm, EveryOperationReachesTheExportOfItsName) {
  CLxComm comm;
  ASSERT_EQ(comm.Load(RecorderPath("comm_recorder.so").c_str()), 1);
  // A second handle on the same file gives the test RecorderLastCall; the checks below rely on it
  // reporting the calls made through comm's copy of the library.
  vorlik::platform::DynamicLibrary recorder(std::string(VORLIK_TEST_DIR) + "comm_recorder.so");
  auto lastCall = recorder.As<const char* (*)()>("RecorderLastCall");
  ASSERT_NE(lastCall, nullptr);

  for (const Slot& s : Slots()) {
    // The last name is copied before the call, so the reserved case can compare against the state
    // before this operation.
    std::string before = lastCall();
    int64_t result = s.invoke(comm);
    // A reserved operation has no export to reach, so it must return 6 and leave the last call as
    // it was; any other must return the recorder's value and name its own export, which catches
    // two operations wired to the same function.
    if (IsReserved(s.name)) {
      EXPECT_EQ(result, 6) << s.name;
      EXPECT_EQ(lastCall(), before) << s.name;
    } else {
      EXPECT_EQ(result, kRecorded) << s.name;
      EXPECT_STREQ(lastCall(), s.name);
    }
  }
}

TEST(LxComm, PointersAreBoundInMemberOrder) {
  CLxComm comm;
  ASSERT_EQ(comm.Load(RecorderPath("comm_recorder.so").c_str()), 1);
  ASSERT_NE(comm.module, nullptr);
  for (size_t k = 0; k < std::size(kMemberNames); ++k) {
    // Reserved positions must stay null and every other position must hold the address the loader
    // gives for the same name, so a pointer bound out of order fails at its own name.
    void* expected = IsReserved(kMemberNames[k])
                         ? nullptr
                         : vorlik::platform::FindSymbol(comm.module, kMemberNames[k]);
    EXPECT_EQ(MemberAt(comm, k), expected) << kMemberNames[k];
    if (!IsReserved(kMemberNames[k])) {
      EXPECT_NE(expected, nullptr) << kMemberNames[k];
    }
  }
  // 156 positions less the twelve reserved ones.
  EXPECT_EQ(BoundMembers(comm), 144u);
}

TEST(LxComm, AMissingOptionalExportLeavesOnlyItsOperationUnbound) {
  CLxComm comm;
  // The copy without SendUsbPacket still loads because that export is optional: only its pointer
  // stays null, its operation falls back to 6, and ScalerRun still reaches the library.
  ASSERT_EQ(comm.Load(RecorderPath("comm_recorder_no_send_usb_packet.so").c_str()), 1);
  EXPECT_EQ(BoundMembers(comm), 143u);
  EXPECT_EQ(comm.fn.SendUsbPacket, nullptr);
  EXPECT_EQ(comm.SendUsbPacket(0, scratch, 1, 0, 0), 6);
  EXPECT_EQ(comm.ScalerRun(), kRecorded);
}

// A library from before the bus list cannot list the buses: that is not a machine without any.
TEST(LxComm, ALibraryWithoutTheExtrasGivesNoBusListAndNoDpcd) {
  CLxComm comm;
  ASSERT_EQ(comm.Load(RecorderPath("comm_recorder.so").c_str()), 1);
  // The plain recorder has neither extra, so both report absence instead of an empty list or a
  // read.
  EXPECT_EQ(comm.BusListText(), std::nullopt);
  uint8_t byte = 0;
  std::wstring error;
  EXPECT_EQ(comm.ReadDpcd(L"aux:0", 0, {&byte, 1}, &error), CLxComm::kMissing);
}

TEST(LxComm, AMissingRequiredExportRefusesTheLibrary) {
  CLxComm comm;
  // ScalerRun is required: without it Load returns 0 and keeps neither the module nor any pointer,
  // so the object behaves as if nothing had been loaded.
  EXPECT_EQ(comm.Load(RecorderPath("comm_recorder_no_scaler_run.so").c_str()), 0);
  EXPECT_EQ(comm.module, nullptr);
  EXPECT_EQ(BoundMembers(comm), 0u);
  EXPECT_EQ(comm.ScalerStop(), 6);
}

TEST(LxComm, LoadFailuresAndUnload) {
  CLxComm comm;
  // A missing file, a bare name and a null path each make Load return 0.
  EXPECT_EQ(comm.Load(RecorderPath("no_such_library.so").c_str()), 0);
  EXPECT_EQ(comm.Load(L"comm_recorder.so"), 0);  // never resolved against the working folder
  EXPECT_EQ(comm.Load(nullptr), 0);

  ASSERT_EQ(comm.Load(RecorderPath("comm_recorder.so").c_str()), 1);
  // A second load replaces the first library.
  ASSERT_EQ(comm.Load(RecorderPath("comm_recorder_no_send_usb_packet.so").c_str()), 1);
  // The replacement's missing SendUsbPacket shows that its pointers, not the first library's, are
  // now bound.
  EXPECT_EQ(comm.fn.SendUsbPacket, nullptr);

  // Unload clears the module and every pointer, so operations fall back to their missing values.
  comm.Unload();
  EXPECT_EQ(comm.module, nullptr);
  EXPECT_EQ(BoundMembers(comm), 0u);
  EXPECT_EQ(comm.GetCommID(), 0);
  comm.Unload();  // nothing loaded: nothing happens
  EXPECT_EQ(comm.module, nullptr);
}

}  // namespace
