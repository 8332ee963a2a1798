/*
 * Builds and reads the "PageNN: name" entries of the page box, finds the entry for a page, picks
 * the best typeahead match, and shortens tooltips. PageOfEntry and EntryOfPage rely on the two
 * digits following the four-character prefix that PageBoxEntry writes; the prefix itself is never
 * checked.
 */
#include "plugins/regdesk/core/session/page_box.h"

#include <climits>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/session/text_measure.h"

namespace vorlik::regdesk {

namespace {

constexpr char kCutMark[] = "\n...";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string PageBoxEntry(const PageInfo& page) {
  // Only the low byte of the page number is shown, so an entry never reads back above 0xFF.
  return "Page" + platform::HexDigits(page.page & 0xFF, 2) + ": " + page.name;
}

std::optional<uint16_t> PageOfEntry(std::string_view entry) {
  // For example, "Page1A: x" gives 0x1A. Any four characters may stand before the digits.
  if (entry.size() < 6) return std::nullopt;
  const int high = HexDigit(entry[4]), low = HexDigit(entry[5]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<uint16_t>(high * 16 + low);
}

int EntryOfPage(std::span<const std::string> entries, uint16_t page) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (PageOfEntry(entries[i]) == page) return static_cast<int>(i);
  return -1;
}

int AutoCompleteMatch(std::span<const std::string> items, std::string_view typed) {
  if (typed.empty()) return -1;
  int best = -1;
  size_t bestPosition = SIZE_MAX;
  for (size_t i = 0; i < items.size(); ++i) {
    const size_t found = items[i].find(typed);
    if (found == std::string::npos) continue;
    // Characters in front of the match, so that a name in another script ranks as it reads.
    const size_t position = CharacterCount(std::string_view(items[i]).substr(0, found));
    // The strict comparison keeps the earliest item when positions are equal.
    if (position < bestPosition) {
      best = static_cast<int>(i);
      bestPosition = position;
    }
  }
  return best;
}

std::string TooltipText(std::string_view text) {
  if (CharacterCount(text) <= kTooltipCharacters) return std::string(text);
  // Each pass drops the last "/" and everything after it. For example, "a/b/c" becomes "a/b" and
  // then "a", until the character count fits.
  while (CharacterCount(text) > kTooltipCharacters) {
    const size_t slash = text.rfind('/');
    // A name without a "/" left would never fit by cutting at one.
    if (slash == std::string_view::npos)
      return FirstCharacters(text, kTooltipCharacters) + kCutMark;
    text = text.substr(0, slash);
  }
  // The mark is added whenever anything was cut, so the result may be up to four characters longer
  // than kTooltipCharacters.
  return std::string(text) + kCutMark;
}

}  // namespace vorlik::regdesk
