// A register watch as CSV: a header "time" and one column per item (its key and field name),
// then one row per sample: the time in ISO 8601 (UTC, milliseconds) and each item's value in
// decimal, or the text of its failed read. Fields are quoted as RFC 4180 says.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/watch/watch_session.h"

namespace vorlik::regdesk {

// The text of a failed read's result ("Read fail! ErrorCode:0x2"); the windows and the command
// line give the host's result texts.
using ResultText = std::function<std::string(int32_t)>;

// The field as it is, or in double quotes (inner quotes doubled) when it holds a comma, a quote,
// a line break or blanks at either end.
std::string CsvField(std::string_view text);

// "2026-12-13T21:15:02.123Z".
std::string IsoTime(std::chrono::system_clock::time_point time);

// "time,0x9F10 NAME,..." and a line end.
std::string WatchCsvHeader(const std::vector<WatchItem>& items);
// One row and a line end; `itemCount` columns after the time (empty for items added later).
std::string WatchCsvRow(const WatchSample& sample, size_t itemCount, const ResultText& text);
// The header and every sample the session keeps.
std::string WatchCsv(const WatchSession& session, const ResultText& text);

}  // namespace vorlik::regdesk
