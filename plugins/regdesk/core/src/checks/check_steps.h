// What the checks share on their worker: the manual list and the worker's text lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "register_check.h"

namespace vorlik::regdesk {

// Removes the first manual entry with this key and bits text; true when there was one.
bool TakeManualEntry(std::vector<CheckEntry>& manual, std::string_view key, std::string_view bits,
                     bool ignoreCase);

// "Total count: %d, Error count: %d".
void AppendTotals(CheckOutcome& outcome);

// The page of a check record's register.
constexpr uint32_t PageOf(uint32_t address) { return (address >> 8) & 0xFF; }

// Controllers 42 and 45 reach their DDR pages 0xA0 .. 0xAF a 32-bit word at a time.
constexpr bool WritesWords(int32_t scalerId, uint32_t address) {
  return (scalerId == 42 || scalerId == 45) && PageOf(address) >= 0xA0 && PageOf(address) <= 0xAF;
}

}  // namespace vorlik::regdesk
