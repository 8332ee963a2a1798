// The debug window's log: the host's notices and the bus transfers, oldest first. It keeps at
// most a fixed number of entries (the oldest go first), so following a long Read All never takes
// the machine's memory, and it keeps the rows a filter lets through, so a view only reads rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/comm/comm_extras.h"

namespace vorlik::debugmessage {

enum class EntryKind : uint8_t { kTransfer, kNotice };

struct LogEntry {
  EntryKind kind = EntryKind::kTransfer;
  int64_t wallMicroseconds = 0;  // when: the transfer's start, or when the notice came
  CommTransfer transfer{};       // kTransfer only
  std::string text;              // kNotice only

  static LogEntry Transfer(const CommTransfer& transfer);
  static LogEntry Notice(int64_t wallMicroseconds, std::string text);
};

enum class ResultFilter { kAll, kOk, kFailed };

// Which entries are listed. Notices have no slave and no result: they are listed only while
// neither is filtered.
struct LogFilter {
  std::optional<uint8_t> slave;  // 8-bit bus form, as listed
  ResultFilter result = ResultFilter::kAll;

  bool Matches(const LogEntry& entry) const;
  friend bool operator==(const LogFilter&, const LogFilter&) = default;
};

// The slave typed into the filter: one or two hexadecimal digits, with or without "0x", spaces
// around allowed; empty text lets every slave through. False for anything else.
bool ParseSlaveFilter(std::string_view text, std::optional<uint8_t>& slave);

// One entry as a line of the list:
//   "12:34:56.789012 sim a=0x6A w=5 [10-00-00-00-00] r=2 [00-41] OK 84.0us"
//   "12:34:56.789012 sim a=0x6A w=5 [10-00-00-00-00] r=2 I2C no ack! ErrorCode:0xB0E 12.5us"
//   "12:34:56.789012 -- Scaler command follows"
// The time is the local time of day. Bytes beyond the record's kept ones show as "-..."; a failed
// read shows only how many bytes were asked for. The result reads as the status bar shows it.
std::string FormatEntry(const LogEntry& entry);

class DebugLog {
 public:
  static constexpr size_t kDefaultCapacity = 50'000;
  explicit DebugLog(size_t capacity = kDefaultCapacity);

  // Adding a batch, in the order a list model announces it:
  //   batch = Fitting(batch);               the newest `capacity` entries of it
  //   RowsDroppedFor(batch.size())          rows the room takes from the top,
  //   MakeRoomFor(batch.size())             then takes them;
  //   RowsAddedBy(batch), Append(all)       rows added at the bottom, then adds them (and counts
  //                                         the entries Fitting left out as dropped).
  std::span<const LogEntry> Fitting(std::span<const LogEntry> batch) const;
  size_t RowsDroppedFor(size_t incoming) const;
  void MakeRoomFor(size_t incoming);
  size_t RowsAddedBy(std::span<const LogEntry> batch) const;
  void Append(std::span<const LogEntry> all);

  // Lists the kept entries that `filter` lets through.
  void SetFilter(const LogFilter& filter);
  const LogFilter& Filter() const { return filter_; }

  size_t Rows() const { return rows_.size(); }
  const LogEntry& Row(size_t row) const;
  size_t Size() const { return entries_.size(); }
  size_t Capacity() const { return capacity_; }
  // Entries that made room for newer ones, or never fitted, since the log was last cleared.
  uint64_t Dropped() const { return dropped_; }
  void Clear();

  // The listed rows as text, one line each ending in "\n", for a file.
  std::string ListedText() const;

 private:
  size_t EntriesToDrop(size_t incoming) const;

  size_t capacity_;
  std::deque<LogEntry> entries_;
  uint64_t firstIndex_ = 0;    // running index of entries_.front()
  std::deque<uint64_t> rows_;  // running indexes of the listed entries
  LogFilter filter_;
  uint64_t dropped_ = 0;
};

}  // namespace vorlik::debugmessage
