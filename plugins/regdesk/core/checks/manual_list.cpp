// The manual list of a check run, indexed by key: a check looks a key up for every record, and a
// list searched from the start each time costs the whole list per record.
#include <algorithm>
#include <cctype>

#include "plugins/regdesk/core/checks/check_steps.h"

namespace vorlik::regdesk {

namespace {

// Strings of different lengths never match. With ignoreCase set, each char is cast to unsigned
// char before toupper, which keeps bytes above 0x7F valid input for it.
bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

ManualList::ManualList(std::vector<CheckEntry> entries, bool ignoreCase) : ignoreCase_(ignoreCase) {
  for (CheckEntry& entry : entries) Append(std::move(entry));
}

// Keys are folded the same way SameText compares, so byKey_ lookups follow the list's case rule.
std::string ManualList::IndexKey(std::string_view key) const {
  std::string folded(key);
  if (ignoreCase_)
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

void ManualList::Append(CheckEntry entry) {
  // The position is recorded before the push, so it equals the new entry's index; taken_ stays
  // parallel to entries_.
  byKey_[IndexKey(entry.key)].push_back(entries_.size());
  entries_.push_back(std::move(entry));
  taken_.push_back(false);
}

bool ManualList::Take(std::string_view key, std::string_view bits) {
  return TakeFirst(key, [&](const CheckEntry& e) { return SameText(e.bits, bits, ignoreCase_); });
}

bool ManualList::TakeListed(std::string_view key) {
  return TakeFirst(key, [](const CheckEntry& e) { return e.status.empty(); });
}

// Takes the first fitting entry under the key, in append order. The entry is marked taken and
// removed from the key's positions, so a second Take of the same key and bits returns false. It
// stays in entries_ so other positions remain valid.
bool ManualList::TakeFirst(std::string_view key, const std::function<bool(const CheckEntry&)>& fits) {
  const auto found = byKey_.find(IndexKey(key));
  if (found == byKey_.end()) return false;
  std::vector<size_t>& positions = found->second;
  const auto match = std::ranges::find_if(positions, [&](size_t at) { return fits(entries_[at]); });
  if (match == positions.end()) return false;
  taken_[*match] = true;
  positions.erase(match);
  return true;
}

// Returns the entries no Take claimed, in append order, including entries appended after
// construction.
std::vector<CheckEntry> ManualList::Entries() const {
  std::vector<CheckEntry> kept;
  kept.reserve(entries_.size());
  for (size_t at = 0; at < entries_.size(); ++at)
    if (!taken_[at]) kept.push_back(entries_[at]);
  return kept;
}

}  // namespace vorlik::regdesk
