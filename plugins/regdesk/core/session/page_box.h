// The page box of the register pages: its entries, the page an entry names, the search while
// typing of its drop-down list, and the tooltip that shows the selected entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

// A tooltip longer than this many characters is cut.
inline constexpr size_t kTooltipCharacters = 1020;

// "Page%02X: %s" of the page number and name.
std::string PageBoxEntry(const PageInfo& page);
// The two characters at positions 4 and 5 of an entry read as a hexadecimal page number.
std::optional<uint16_t> PageOfEntry(std::string_view entry);
// The first entry naming `page`, or -1.
int EntryOfPage(std::span<const std::string> entries, uint16_t page);

// The item in which `typed` (case-sensitive) stands furthest to the front, the first of equal
// positions; -1 for an empty text or one that no item contains.
int AutoCompleteMatch(std::span<const std::string> items, std::string_view typed);

// The text cut at its last "/" until it is at most kTooltipCharacters long, then "\n..." added;
// a text left without "/" and still too long is cut at that many characters.
std::string TooltipText(std::string_view text);

}  // namespace vorlik::regdesk
