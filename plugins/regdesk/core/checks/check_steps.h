// What the checks share on their worker: the manual list and the worker's text lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plugins/regdesk/core/checks/register_check.h"

namespace vorlik::regdesk {

// The manual list of a run: the entries of the controller's manual-check file, then what the
// check appends, each found by its key without searching the list.
class ManualList {
 public:
  // `ignoreCase`: keys and bits texts match without regard to case (the default check).
  ManualList(std::vector<CheckEntry> entries, bool ignoreCase);
  size_t Size() const { return entries_.size(); }
  void Append(CheckEntry entry);
  // Removes the first entry with this key and bits text; true when there was one.
  bool Take(std::string_view key, std::string_view bits);
  // Removes the first entry of the file (one without a status) with this key, whatever its bits.
  bool TakeListed(std::string_view key);
  // What is left, in the order the entries came.
  std::vector<CheckEntry> Entries() const;

 private:
  std::string IndexKey(std::string_view key) const;
  bool TakeFirst(std::string_view key, const std::function<bool(const CheckEntry&)>& fits);

  bool ignoreCase_;
  std::vector<CheckEntry> entries_;
  std::vector<bool> taken_;
  std::unordered_map<std::string, std::vector<size_t>> byKey_;  // key -> untaken positions
};

// Shows the message of a record beyond the description, if there is one; true then, and the check
// ends with kResultRecordOutOfRange before it touches the device.
bool RefusesRecords(const CheckContext& context, const std::optional<std::string>& problem);

// Addresses the reserve check only counts: the OSD data register, two registers that clear on
// read and the DDR controller's window.
constexpr bool ReserveOnlyCounted(uint32_t address) {
  return address == 0x0092 || address == 0xB7C4 || address == 0xBAC4 ||
         (address >= 0xA000 && address <= 0xAFFF);
}

// The largest number a select field can hold: ((NOT and) AND 0xFF) >> shift.
constexpr uint32_t FieldReach(uint8_t andMask, uint8_t shift) {
  return shift < 8 ? (static_cast<uint8_t>(~andMask) & 0xFFu) >> shift : 0;
}

// The page of a check record's register.
constexpr uint32_t PageOf(uint32_t address) { return (address >> 8) & 0xFF; }

// Controllers 42 and 45 reach their DDR pages 0xA0 .. 0xAF a 32-bit word at a time.
constexpr bool WritesWords(int32_t scalerId, uint32_t address) {
  return (scalerId == 42 || scalerId == 45) && PageOf(address) >= 0xA0 && PageOf(address) <= 0xAF;
}

}  // namespace vorlik::regdesk
