// The simulated controller's register spaces as the host reaches them through Comm.so.
#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "common/comm/ic_types.h"
#include "libs/comm/tests/comm_test_support.h"

namespace vorlik::commlib::test {
namespace {

uint8_t ReadWide(CLxComm& comm, uint32_t address) {
  uint8_t value = 0x5A;
  EXPECT_EQ(comm.ReadRegEx(address, &value), 0) << address;
  return value;
}

uint8_t ReadPaged(CLxComm& comm, uint32_t address) {
  uint8_t value = 0x5A;
  EXPECT_EQ(comm.ReadReg(address, &value), 0) << address;
  return value;
}

TEST_F(CommLibraryTest, EightBitAddressesReachTheSelectedPage) {
  // A chip without a description: every register is a plain read-write byte.
  ASSERT_EQ(comm.SetCmdLine(L"sim:12 sim-reset"), 0);
  ASSERT_EQ(comm.WriteReg(0x9F, 0x12), 0);
  ASSERT_EQ(comm.WriteReg(0x34, 0xAB), 0);
  EXPECT_EQ(ReadWide(comm, 0x1234), 0xAB);
  EXPECT_EQ(ReadWide(comm, 0x0034), 0x00);

  ASSERT_EQ(comm.WriteRegEx(0x1256, 0xCD), 0);
  EXPECT_EQ(ReadPaged(comm, 0x56), 0xCD);
  ASSERT_EQ(comm.WriteReg(0x9F, 0x00), 0);
  EXPECT_EQ(ReadPaged(comm, 0x56), 0x00);
}

TEST_F(CommLibraryTest, OffsetNineFOfEveryPageIsThePageSelectRegister) {
  // A chip without a description: every register is a plain read-write byte.
  ASSERT_EQ(comm.SetCmdLine(L"sim:12 sim-reset"), 0);
  ASSERT_EQ(comm.WriteRegEx(0x339F, 0x07), 0);
  EXPECT_EQ(ReadPaged(comm, 0x9F), 0x07);
  for (const uint32_t address : {0x009Fu, 0x079Fu, 0x559Fu, 0xFF9Fu})
    EXPECT_EQ(ReadWide(comm, address), 0x07);
  // Selected through page 7 itself, page 0x20 is then where 8-bit addresses go.
  ASSERT_EQ(comm.WriteReg(0x9F, 0x20), 0);
  ASSERT_EQ(comm.WriteReg(0x10, 0x99), 0);
  EXPECT_EQ(ReadWide(comm, 0x2010), 0x99);
  EXPECT_EQ(ReadWide(comm, 0x0710), 0x00);
}

TEST_F(CommLibraryTest, IdentificationRegistersNameTheChipPlayedAndAreReadOnly) {
  for (const int chip : {65, 45, 42, 74}) {
    const std::wstring connection = L"sim:" + std::to_wstring(chip);
    ASSERT_EQ(comm.SetCmdLine(connection.c_str()), 0) << chip;
    const uint8_t id0 = ReadWide(comm, 0x0000);
    const uint8_t id1 = ReadWide(comm, 0x000F);
    EXPECT_EQ(comm::IdentifyIcType(id0, id1), chip);

    EXPECT_EQ(comm.WriteRegEx(0x0000, id0 ^ 0xFF), 0);
    EXPECT_EQ(comm.WriteReg(0x0F, id1 ^ 0xFF), 0);
    EXPECT_EQ(comm.WriteRegBitEx(0x000F, 0x00, 0x00), 0);
    EXPECT_EQ(ReadWide(comm, 0x0000), id0);
    EXPECT_EQ(ReadWide(comm, 0x000F), id1);
  }
}

TEST_F(CommLibraryTest, BlockTransfersWithAndWithoutAutoIncrement) {
  // A chip without a description: every register is a plain read-write byte.
  ASSERT_EQ(comm.SetCmdLine(L"sim:12 sim-reset"), 0);
  const std::array<uint8_t, 4> data{0x11, 0x22, 0x33, 0x44};
  std::array<uint8_t, 4> read{};
  ASSERT_EQ(comm.WriteRegsEx(0x2000, 4, data.data(), 1), 0);
  ASSERT_EQ(comm.ReadRegsEx(0x2000, 4, read.data(), 1), 0);
  EXPECT_EQ(read, data);

  // Without auto-increment every byte goes to the same register: the last one stays.
  ASSERT_EQ(comm.WriteRegsEx(0x2100, 4, data.data(), 0), 0);
  EXPECT_EQ(ReadWide(comm, 0x2100), 0x44);
  EXPECT_EQ(ReadWide(comm, 0x2101), 0x00);
  ASSERT_EQ(comm.ReadRegsEx(0x2100, 4, read.data(), 0), 0);
  EXPECT_EQ(read, (std::array<uint8_t, 4>{0x44, 0x44, 0x44, 0x44}));

  // The 8-bit address counter wraps inside the page.
  ASSERT_EQ(comm.WriteReg(0x9F, 0x30), 0);
  ASSERT_EQ(comm.WriteRegs(0xFE, 3, data.data(), 1), 0);
  EXPECT_EQ(ReadWide(comm, 0x30FE), 0x11);
  EXPECT_EQ(ReadWide(comm, 0x30FF), 0x22);
  EXPECT_EQ(ReadWide(comm, 0x3000), 0x33);
  ASSERT_EQ(comm.ReadRegs(0xFE, 3, read.data(), 1), 0);
  EXPECT_EQ((std::vector<uint8_t>(read.begin(), read.begin() + 3)),
            (std::vector<uint8_t>{0x11, 0x22, 0x33}));
}

TEST_F(CommLibraryTest, BitWritesKeepTheMaskedBitsAndSetTheOthers) {
  struct Case {
    uint8_t old;
    uint32_t keepMask;
    uint32_t setBits;
    uint8_t expected;
  };
  const Case cases[] = {
      {0xFF, 0xBF, 0x00, 0xBF},        // clear one bit
      {0x00, 0xFF, 0x40, 0x40},        // set one bit
      {0xA5, 0xF0, 0x0C, 0xAC},        // replace a field
      {0xA5, 0x00, 0x00, 0x00},        // clear everything
      {0xAB, 0xFFFFFF0F, 0x30, 0x3B},  // a widened mask counts by its low byte
  };
  const uint32_t plain = RegistersKeepingWrites(comm, 0x0040, 1);
  const uint32_t mcu = RegistersKeepingWrites(comm, 0xFF40, 1);
  ASSERT_LT(plain, 0x0100u) << "reached as an 8-bit address of page 0 too";
  const std::pair<const char*, std::function<int32_t(uint32_t, uint32_t)>> writers[] = {
      {"WriteRegBit",
       [&](uint32_t keep, uint32_t set) { return comm.WriteRegBit(plain, keep, set); }},
      {"WriteRegBitEx",
       [&](uint32_t keep, uint32_t set) { return comm.WriteRegBitEx(plain, keep, set); }},
      {"WriteMcuRegBit",
       [&](uint32_t keep, uint32_t set) { return comm.WriteMcuRegBit(mcu & 0xFF, keep, set); }},
  };
  const uint32_t registerOf[] = {plain, plain, mcu};
  for (size_t w = 0; w < std::size(writers); ++w) {
    for (const Case& c : cases) {
      ASSERT_EQ(comm.WriteRegEx(registerOf[w], c.old), 0);
      EXPECT_EQ(writers[w].second(c.keepMask, c.setBits), 0);
      EXPECT_EQ(ReadWide(comm, registerOf[w]), c.expected)
          << writers[w].first << " old " << int{c.old} << " keep " << c.keepMask;
    }
  }
}

TEST_F(CommLibraryTest, PortBitWriteChangesTheDataRegisterAtTheSelectedIndex) {
  // A chip without a description: every register is a plain read-write byte.
  ASSERT_EQ(comm.SetCmdLine(L"sim:12 sim-reset"), 0);
  // Registers that are no port's: the index register is left as it was.
  ASSERT_EQ(comm.WriteRegEx(0x3000, 0x42), 0);
  ASSERT_EQ(comm.WriteRegEx(0x3001, 0xAB), 0);
  ASSERT_EQ(comm.WritePortRegBitEx(0x3000, 0x3001, 0xF0, 0x05), 0);
  EXPECT_EQ(ReadWide(comm, 0x3000), 0x42);
  EXPECT_EQ(ReadWide(comm, 0x3001), 0xA5);

  ASSERT_EQ(comm.WriteReg(0x9F, 0x31), 0);
  ASSERT_EQ(comm.WriteReg(0x10, 0x07), 0);
  ASSERT_EQ(comm.WritePortRegBit(0x10, 0x11, 0x00, 0x80), 0);
  EXPECT_EQ(ReadWide(comm, 0x3110), 0x07);
  EXPECT_EQ(ReadWide(comm, 0x3111), 0x80);
  EXPECT_EQ(comm.WritePortRegBit(0x10, 0x100, 0x00, 0x80), kInvalid) << "an 8-bit data address";
}

TEST_F(CommLibraryTest, McuRegistersArePageFFOfTheRegisterMap) {
  // A chip without a generated model: its MCU registers are plain read-write bytes.
  ASSERT_EQ(comm.SetCmdLine(L"sim:12 sim-reset"), 0);
  ASSERT_EQ(comm.WriteMcuReg(0x10, 0x3C), 0);
  EXPECT_EQ(ReadWide(comm, 0xFF10), 0x3C);
  ASSERT_EQ(comm.WriteRegEx(0xFF20, 0xC3), 0);
  uint8_t value = 0;
  ASSERT_EQ(comm.ReadMcuReg(0x20, &value), 0);
  EXPECT_EQ(value, 0xC3);

  std::vector<uint8_t> pattern(0x100);
  std::iota(pattern.begin(), pattern.end(), uint8_t{0x80});
  pattern[0x9F] = 0;  // the page-select register shows through at 0x9F of this page too
  ASSERT_EQ(comm.WriteContinuousMcuReg(0, 0x100, pattern.data(), 0), 0);
  std::vector<uint8_t> viaMcu(0x100), viaMap(0x100), viaBlock(0x100);
  ASSERT_EQ(comm.ReadContinuousMcuReg(0, 0x100, viaMcu.data(), 0), 0);
  ASSERT_EQ(comm.ReadRegsEx(0xFF00, 0x100, viaMap.data(), 1), 0);
  ASSERT_EQ(comm.ReadMcuRegs(0, 0x100, viaBlock.data(), 1), 0);
  EXPECT_EQ(viaMcu, pattern);
  EXPECT_EQ(viaMap, pattern);
  EXPECT_EQ(viaBlock, pattern);

  ASSERT_EQ(comm.WriteMcuRegs(0x30, 3, pattern.data(), 0), 0);
  EXPECT_EQ(ReadWide(comm, 0xFF30), pattern[2]);
  EXPECT_EQ(comm.ReadMcuReg(0x100, &value), kInvalid);
}

// What a 32-bit register makes of a value: the bits it lets a write set, and those that read 1
// whatever is written (read-only bits at 1).
struct WordBits {
  uint32_t writable = 0;
  uint32_t constant = 0;
  uint32_t After(uint32_t value) const { return (value & writable) | constant; }
};

WordBits BitsOf(CLxComm& comm, uint32_t address) {
  uint32_t ones = 0, zeros = 0;
  EXPECT_EQ(comm.Write32BitRegEx(address, 0xFFFFFFFF), 0);
  EXPECT_EQ(comm.Read32BitRegEx(address, &ones), 0);
  EXPECT_EQ(comm.Write32BitRegEx(address, 0), 0);
  EXPECT_EQ(comm.Read32BitRegEx(address, &zeros), 0);
  return {ones & ~zeros, ones & zeros};
}

// The first four registers in a row that take writes, from the first page of controller 65's
// map on; their bits in `bits`.
uint32_t FindWritableWords(CLxComm& comm, std::array<WordBits, 4>& bits) {
  uint32_t first = 0x00100000;
  for (uint32_t at = first, found = 0; found < bits.size() && at < 0x00200000; at += 4) {
    bits[found] = BitsOf(comm, at);
    found = bits[found].writable != 0 ? found + 1 : 0;
    if (found == 1) first = at;
  }
  EXPECT_NE(bits[3].writable, 0u) << "no four registers in a row take writes";
  return first;
}

TEST_F(CommLibraryTest, ThirtyTwoBitRegistersOnAChipWithA32BitMap) {
  std::array<WordBits, 4> bits;
  const uint32_t first = FindWritableWords(comm, bits);
  ASSERT_NE(bits[3].writable, 0u);
  ASSERT_EQ(comm.Write32BitRegEx(first, 0xDEADBEEF), 0);
  uint32_t value = 0;
  ASSERT_EQ(comm.Read32BitRegEx(first, &value), 0);
  EXPECT_EQ(value, bits[0].After(0xDEADBEEF));

  const std::array<uint32_t, 3> words{1, 0x80000000u, 0x12345678u};
  std::array<uint32_t, 4> read{};
  ASSERT_EQ(comm.Write32BitRegsEx(first, 3, words.data(), 1), 0);
  ASSERT_EQ(comm.Read32BitRegsEx(first, 4, read.data(), 1), 0);
  EXPECT_EQ(read, (std::array<uint32_t, 4>{bits[0].After(1), bits[1].After(0x80000000u),
                                           bits[2].After(0x12345678u), bits[3].After(0)}));

  // Single bytes by byte address, little-endian inside the word.
  const uint32_t third = bits[2].After(0x12345678u);
  uint8_t byte = 0;
  ASSERT_EQ(comm.Read32BitReg1Byte(first + 8 + 1, &byte), 0);
  EXPECT_EQ(byte, static_cast<uint8_t>(third >> 8));
  ASSERT_EQ(comm.Write32BitReg1Byte(first + 8 + 3, 0xA5), 0);
  ASSERT_EQ(comm.Read32BitRegEx(first + 8, &value), 0);
  EXPECT_EQ(value, bits[2].After((third & 0x00FFFFFF) | 0xA5000000u));

  EXPECT_EQ(comm.Read32BitRegEx(first + 2, &value), kInvalid) << "not a word address";
  EXPECT_EQ(comm.Read32BitRegsEx(0xFFFFFFF0u, 5, read.data(), 1), kInvalid) << "past the end";
}

// The fourth word of the 32-bit block transfers is their auto-increment flag, as for the 8-bit
// ones: without it every word goes to (comes from) the first register.
TEST_F(CommLibraryTest, ThirtyTwoBitBlockTransfersHonourTheirIncrementFlag) {
  std::array<WordBits, 4> bits;
  const uint32_t first = FindWritableWords(comm, bits);
  uint32_t next = 0;
  ASSERT_EQ(comm.Read32BitRegEx(first + 4, &next), 0);
  const std::array<uint32_t, 3> words{0x11111111u, 0x22222222u, 0x33333333u};
  ASSERT_EQ(comm.Write32BitRegsEx(first, 3, words.data(), 0), 0);
  uint32_t value = 0;
  ASSERT_EQ(comm.Read32BitRegEx(first, &value), 0);
  EXPECT_EQ(value, bits[0].After(0x33333333u)) << "the last word written stays";
  ASSERT_EQ(comm.Read32BitRegEx(first + 4, &value), 0);
  EXPECT_EQ(value, next) << "the next register is untouched";

  ASSERT_EQ(comm.Write32BitRegEx(first + 4, 0x44444444u), 0);
  std::array<uint32_t, 3> read{};
  ASSERT_EQ(comm.Read32BitRegsEx(first, 3, read.data(), 0), 0);
  const uint32_t kept = bits[0].After(0x33333333u);
  EXPECT_EQ(read, (std::array<uint32_t, 3>{kept, kept, kept}));
  ASSERT_EQ(comm.Read32BitRegsEx(first, 2, read.data(), 1), 0);
  EXPECT_EQ(read[1], bits[1].After(0x44444444u));
  // Reading one register over and over never runs past the end of the space.
  std::array<uint32_t, 5> last{};
  EXPECT_EQ(comm.Read32BitRegsEx(0xFFFFFFFCu, 5, last.data(), 0), 0);
}

TEST_F(CommLibraryTest, ThirtyTwoBitWordsTheMapLacksReadZeroAndIgnoreWrites) {
  // The last words of the address space are no register of controller 65.
  const std::array<uint32_t, 4> words{1, 0x80000000u, 0x12345678u, 5};
  std::array<uint32_t, 4> read{9, 9, 9, 9};
  ASSERT_EQ(comm.Write32BitRegsEx(0xFFFFFFF0u, 4, words.data(), 0), 0);
  ASSERT_EQ(comm.Read32BitRegsEx(0xFFFFFFF0u, 4, read.data(), 0), 0);
  EXPECT_EQ(read, (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

TEST_F(CommLibraryTest, ThirtyTwoBitAccessOnAChipWithoutA32BitMapIsNotSupported) {
  ASSERT_EQ(comm.SetCmdLine(L"sim:45"), 0);
  uint32_t value = 0;
  EXPECT_EQ(comm.Read32BitRegEx(0, &value), kNotSupported);
  EXPECT_EQ(comm.Write32BitRegEx(0, 1), kNotSupported);
}

// A bus whose messages are shorter than the transfer (i2c-dev takes 8192 bytes): the library cuts
// it into frames within them that go on where the last one ended, and the bytes are the same.
TEST_F(CommLibraryTest, ATransferLongerThanTheBusTakesIsCutIntoFramesWithinIt) {
  std::vector<uint8_t> written(100);
  std::iota(written.begin(), written.end(), uint8_t{0x20});
  std::vector<uint8_t> whole(100), framed(100);
  ASSERT_EQ(comm.SetCmdLine(L"sim:12 sim-reset"), 0);
  ASSERT_EQ(comm.WriteRegsEx(0x0200, 100, written.data(), 1), 0);
  ASSERT_EQ(comm.ReadRegsEx(0x01F0, 100, whole.data(), 1), 0);

  ASSERT_EQ(comm.SetCmdLine(L"sim:12,message-bytes=16 sim-reset"), 0);
  const std::vector<CommTransfer> before = comm.ReadTraffic(0);
  ASSERT_EQ(comm.WriteRegsEx(0x0200, 100, written.data(), 1), 0);
  ASSERT_EQ(comm.ReadRegsEx(0x01F0, 100, framed.data(), 1), 0);
  EXPECT_EQ(framed, whole);
  EXPECT_EQ(framed[0x10], 0x20);
  size_t transfers = 0;
  for (const CommTransfer& transfer :
       comm.ReadTraffic(before.empty() ? 0 : before.back().sequence)) {
    ++transfers;
    EXPECT_LE(transfer.outLength, 16u);
    EXPECT_LE(transfer.inLength, 16u);
  }
  // 100 bytes: 8 frames of 13 written (opcode and two address bytes), 7 of 15 read (status).
  EXPECT_EQ(transfers, 8u + 7u);
  ASSERT_EQ(comm.SetCmdLine(L"sim:65"), 0);
}

}  // namespace
}  // namespace vorlik::commlib::test
