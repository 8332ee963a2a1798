/*
 * Builds log entries from transfers and notices, decides which ones a filter lists, formats them
 * as lines, and keeps the bounded log together with its list of rows. Each kept entry has a
 * running index that only ever grows, even across Clear; rows_ holds these indexes in ascending
 * order, so a row finds its entry by subtracting firstIndex_, and the rows that fall off the top
 * are found by binary search. Adding a batch is split into Fitting, RowsDroppedFor, MakeRoomFor,
 * RowsAddedBy and Append, so a list model can announce removals and insertions before they happen.
 */
#include "plugins/debugmessage/core/debug_log.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "common/comm/transfer_text.h"
#include "common/results/result_messages.h"

namespace vorlik::debugmessage {

namespace {

// Only a transfer can fail; a notice has no result and never counts as failed.
bool Failed(const LogEntry& entry) {
  return entry.kind == EntryKind::kTransfer && entry.transfer.result != 0;
}

std::string TimeOfDay(int64_t wallMicroseconds) {
  // Floor division, so a time before 1970 still gets a proper fraction.
  int64_t seconds = wallMicroseconds / 1'000'000;
  int64_t fraction = wallMicroseconds % 1'000'000;
  // Example: -1 microsecond gives seconds 0 and fraction -1 under truncating division, corrected
  // to seconds -1 and fraction 999999, which reads 23:59:59.999999 in UTC.
  if (fraction < 0) {
    fraction += 1'000'000;
    --seconds;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r uses the process's time zone, which is why the line tests set TZ to UTC; only the
  // time of day is printed, never the date.
  localtime_r(&whole, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06" PRId64, local.tm_hour, local.tm_min,
                local.tm_sec, fraction);
  return text;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

LogEntry LogEntry::Transfer(const CommTransfer& transfer) {
  LogEntry entry;
  entry.kind = EntryKind::kTransfer;
  // The entry is stamped with the transfer's start, not with the moment it was logged.
  entry.wallMicroseconds = transfer.startMicroseconds;
  entry.transfer = transfer;
  // The library terminates the name; a record from elsewhere might not.
  entry.transfer.transport[sizeof entry.transfer.transport - 1] = '\0';
  return entry;
}

LogEntry LogEntry::Notice(int64_t wallMicroseconds, std::string text) {
  LogEntry entry;
  entry.kind = EntryKind::kNotice;
  entry.wallMicroseconds = wallMicroseconds;
  entry.text = std::move(text);
  return entry;
}

bool LogFilter::Matches(const LogEntry& entry) const {
  if (entry.kind == EntryKind::kNotice) return !slave && result == ResultFilter::kAll;
  // A set slave must equal the transfer's 8-bit address before the result filter is consulted.
  if (slave && entry.transfer.slave != *slave) return false;
  switch (result) {
    case ResultFilter::kOk:
      return !Failed(entry);
    case ResultFilter::kFailed:
      return Failed(entry);
    case ResultFilter::kAll:
      break;
  }
  return true;
}

bool ParseSlaveFilter(std::string_view text, std::optional<uint8_t>& slave) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) {
    slave.reset();
    return true;
  }
  // Only spaces are trimmed, not tabs. The prefix is stripped only when something follows it, so
  // "0x" alone keeps its 'x' and then fails the digit check.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  // At most two hex digits keep the value at or below 0xFF, so stoul gets valid input and the cast
  // loses nothing; slave is written only on success, so refused text leaves the caller's value as
  // it was.
  if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), IsHexDigit))
    return false;
  slave = static_cast<uint8_t>(std::stoul(std::string(text), nullptr, 16));
  return true;
}

std::string FormatEntry(const LogEntry& entry) {
  std::string line = TimeOfDay(entry.wallMicroseconds);
  if (entry.kind == EntryKind::kNotice) return line + " -- " + entry.text;

  const CommTransfer& t = entry.transfer;
  char text[64];
  std::snprintf(text, sizeof text, " %s a=0x%02X", t.transport, t.slave);
  line += text;
  // The write part shows when bytes were written or when nothing is read, so a transfer that
  // neither writes nor reads still gets a write part.
  if (t.outLength != 0 || !t.reads)
    comm::AppendTransferBytes(line, "w", t.outLength, t.out, comm::HexCase::Upper);
  if (t.reads && t.result == 0)
    comm::AppendTransferBytes(line, "r", t.inLength, t.in, comm::HexCase::Upper);
  // A failed read shows only the count that was asked for, without bytes.
  if (t.reads && t.result != 0) line += " r=" + std::to_string(t.inLength);
  line += ' ';
  line += results::ResultStatusText(t.result);
  // Nanoseconds shown as microseconds to one decimal: 1,234,567 ns prints as 1234.6us.
  std::snprintf(text, sizeof text, " %.1fus", t.durationNanoseconds / 1000.0);
  return line + text;
}

// A capacity of 0 becomes 1, so the log keeps at least the newest entry.
DebugLog::DebugLog(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

std::span<const LogEntry> DebugLog::Fitting(std::span<const LogEntry> batch) const {
  // Example: with capacity 5, a batch of 8 yields its last 5 entries.
  return batch.size() > capacity_ ? batch.last(capacity_) : batch;
}

// The incoming count is capped as Fitting caps it, and the drop is capped at the current size.
// Example with capacity 5 and 3 kept: 3 incoming gives total 6 and drops 1; 8 incoming gives total
// 8 and drops all 3.
size_t DebugLog::EntriesToDrop(size_t incoming) const {
  const size_t total = entries_.size() + std::min(incoming, capacity_);
  return total > capacity_ ? std::min(total - capacity_, entries_.size()) : 0;
}

size_t DebugLog::RowsDroppedFor(size_t incoming) const {
  // Listed rows are in running-index order: those below the new first entry go.
  const uint64_t newFirst = firstIndex_ + EntriesToDrop(incoming);
  // For rows {0, 2, 4} and a new first index of 3, lower_bound returns 2, the count of rows that
  // go.
  return static_cast<size_t>(std::lower_bound(rows_.begin(), rows_.end(), newFirst) -
                             rows_.begin());
}

void DebugLog::MakeRoomFor(size_t incoming) {
  // Rows are counted before firstIndex_ moves, because RowsDroppedFor measures from the current
  // first entry.
  const size_t rows = RowsDroppedFor(incoming);
  const size_t drop = EntriesToDrop(incoming);
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(rows));
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
  // firstIndex_ advances by exactly the entries removed, so the remaining row indexes still point
  // at the same entries.
  firstIndex_ += drop;
  dropped_ += drop;
}

size_t DebugLog::RowsAddedBy(std::span<const LogEntry> batch) const {
  return static_cast<size_t>(std::count_if(
      batch.begin(), batch.end(), [this](const LogEntry& e) { return filter_.Matches(e); }));
}

void DebugLog::Append(std::span<const LogEntry> all) {
  const std::span<const LogEntry> batch = Fitting(all);
  // The older part of a batch larger than the log never gets a row: it is dropped too.
  dropped_ += all.size() - batch.size();
  // A caller that skipped MakeRoomFor still gets a bounded log.
  MakeRoomFor(batch.size());
  for (const LogEntry& entry : batch) {
    // The new entry's running index is firstIndex_ plus the count kept before the push, one past
    // the previous last entry.
    if (filter_.Matches(entry)) rows_.push_back(firstIndex_ + entries_.size());
    entries_.push_back(entry);
  }
}

// Rows are rebuilt from the kept entries only; entries already dropped cannot come back under a
// new filter.
void DebugLog::SetFilter(const LogFilter& filter) {
  filter_ = filter;
  rows_.clear();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (filter_.Matches(entries_[i])) rows_.push_back(firstIndex_ + i);
}

const LogEntry& DebugLog::Row(size_t row) const {
  // row must be below Rows(); subtracting firstIndex_ turns a running index into a position in
  // entries_.
  return entries_[static_cast<size_t>(rows_[row] - firstIndex_)];
}

void DebugLog::Clear() {
  // firstIndex_ moves past the cleared entries instead of resetting, so running indexes keep
  // growing; Dropped starts again from 0.
  firstIndex_ += entries_.size();
  entries_.clear();
  rows_.clear();
  dropped_ = 0;
}

std::string DebugLog::ListedText() const {
  std::string text;
  for (size_t row = 0; row < Rows(); ++row) {
    text += FormatEntry(Row(row));
    text += '\n';
  }
  return text;
}

}  // namespace vorlik::debugmessage
