/*
 * Builds the FieldRegister shown for a register key. LoadFieldRegister looks the key up in the
 * folder's 8/16-bit or 32-bit register database and adds the combined fields named after the
 * register it finds. MakeFieldRegister then shapes the result: it widens a plain register that
 * covers several addresses, and gives a register not found a single reserved field. FieldKeyText
 * gives the key's text form.
 */
#include "plugins/regdesk/core/fields/field_register.h"

#include <algorithm>
#include <cctype>

#include "platform/core/atomic_file.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/fields/field_value.h"

namespace vorlik::regdesk {

namespace {

constexpr char kCombineFieldFile[] = "CombineFieldDB.bin";

std::span<const uint8_t> AsBytes(const std::string& data) {
  return {reinterpret_cast<const uint8_t*>(data.data()), data.size()};
}

// Compares ignoring case, with bytes taken as unsigned so tolower gets valid values; strings of
// different length never match.
bool SameText(const std::string& a, const std::string& b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string FieldKeyText(const FieldRegisterKey& key) {
  // 32-bit keys are eight hex digits whatever their kind. A port key adds its index, and a paged
  // key adds the index and page: 0x0230 with index 5 and page 2 gives "0230_0005_2".
  if (key.is32Bit) return platform::HexDigits(key.address, 8);
  switch (key.kind) {
    case kRegPort8:
      return platform::Format("%04X_%02X", key.address, key.sub1);
    case kRegPort16:
      return platform::Format("%04X_%04X", key.address, key.sub1);
    case kRegPaged4:
    case kRegPaged5:
      return platform::Format("%04X_%04X_%d", key.address, key.sub1, static_cast<int>(key.sub2));
    default:
      return platform::HexDigits(key.address, 4);
  }
}

std::string RegisterDatabaseName(bool is32Bit) { return is32Bit ? "32BitDB.bin" : "DB.bin"; }

FieldRegister MakeFieldRegister(const FieldRegisterKey& key, const std::vector<CLxReg>& matches,
                                const std::vector<CLxCombineField>& allCombined) {
  FieldRegister shown;
  shown.key = key;
  shown.firstAddress = key.address;
  shown.bits = key.is32Bit ? 32 : 8;
  shown.found = !matches.empty();
  if (shown.found) {
    // Only the first match is shown when several records fit the key.
    shown.record = matches.front();
    const CLxReg& reg = shown.record;
    // Registers wider than one address are plain ones, their bits counted from the first address.
    const uint32_t span = reg.addrTo >= reg.addrFrom ? reg.addrTo - reg.addrFrom + 1 : 1;
    if (!key.is32Bit && reg.type == kRegPlain && span > 1 && span * 8 <= kMaxRegisterBits &&
        reg.addrTo <= 0xFFFF) {
      shown.firstAddress = shown.key.address = reg.addrFrom;
      shown.addressCount = static_cast<int>(span);
      shown.bits = static_cast<int>(span) * 8;
    }
    shown.fields = reg.fields;
    for (const CLxCombineField& field : allCombined)
      if (SameText(field.name1, reg.ipName)) shown.combined.push_back(field);
  } else {
    CLxField reserved;
    reserved.name = kReservedFieldName;
    // The reserved field's top bit is the register's last one: 7 for 8 bits, 31 for 32.
    reserved.bitHigh = static_cast<uint8_t>(shown.bits - 1);
    shown.fields = {reserved};
  }
  return shown;
}

CLxReg DatabaseLookUp(const FieldRegisterKey& key) {
  CLxReg lookUp;
  lookUp.type = key.kind;
  // The key becomes a look-up record whose address range and index range each hold a single value.
  lookUp.addrFrom = lookUp.addrTo = key.address;
  lookUp.indexFrom = lookUp.indexTo = key.sub1;
  lookUp.page = key.sub2;
  lookUp.is32Bit = key.is32Bit ? 1 : 0;
  return lookUp;
}

FieldRegister LoadFieldRegister(const std::string& folder, const FieldRegisterKey& key) {
  std::vector<CLxReg> matches;
  // A missing or unreadable database leaves matches empty, and the register is then shown as
  // reserved.
  if (const auto data = platform::ReadWholeFile(folder + RegisterDatabaseName(key.is32Bit))) {
    CLxDBReg reader;
    // Records matched before a damaged one are still the register's.
    reader.LoadData(AsBytes(*data), DatabaseLookUp(key), matches);
  }
  std::vector<CLxCombineField> combined;
  // The combined-field file is read only for a register that was found, since only such a register
  // is matched against combined fields.
  if (!matches.empty()) {
    CLxDBCombineField reader;
    reader.Load(folder + kCombineFieldFile, combined);
  }
  return MakeFieldRegister(key, matches, combined);
}

}  // namespace vorlik::regdesk
