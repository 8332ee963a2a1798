/*
 * Turns a WatchSession into CSV text. WatchCsv takes one snapshot of the item list, writes the
 * header from it and then one row per kept sample. CsvField guards every label and failure text,
 * and IsoTime formats each sample's time.
 */
#include "plugins/regdesk/core/watch/watch_csv.h"

#include <cstdio>
#include <ctime>

namespace vorlik::regdesk {

std::string CsvField(std::string_view text) {
  // Quoting is needed for a comma, quote, CR or LF anywhere, or a blank at either end; empty text
  // stays unquoted.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    // Inner quotes are doubled, so say "hi" becomes "say ""hi""" inside the outer quotes.
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

std::string IsoTime(std::chrono::system_clock::time_point time) {
  const auto milliseconds =
      std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
  const auto secondsPart = std::chrono::floor<std::chrono::seconds>(time);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(secondsPart);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // The double modulo keeps the millisecond within 0..999 for times before the epoch: -1 ms gives
  // 999, while the seconds floor to the previous second.
  const auto millisecond = static_cast<int>(((milliseconds % 1000) + 1000) % 1000);
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millisecond);
  return text;
}

std::string WatchCsvHeader(const std::vector<WatchItem>& items) {
  std::string header = "time";
  for (const WatchItem& item : items) header += "," + CsvField(item.Label());
  return header + "\n";
}

std::string WatchCsvRow(const WatchSample& sample, size_t itemCount, const ResultText& text) {
  std::string row = IsoTime(sample.time);
  for (size_t i = 0; i < itemCount; ++i) {
    row += ',';
    // Samples taken before an item was added hold fewer values, which leaves that item's cell
    // empty.
    if (i >= sample.values.size()) continue;
    const WatchValue& value = sample.values[i];
    row += value.result == 0 ? std::to_string(value.value) : CsvField(text(value.result));
  }
  return row + "\n";
}

std::string WatchCsv(const WatchSession& session, const ResultText& text) {
  const auto items = session.Items();
  std::string csv = WatchCsvHeader(*items);
  for (const WatchSample& sample : session.SamplesSince(0))
    csv += WatchCsvRow(sample, items->size(), text);
  return csv;
}

}  // namespace vorlik::regdesk
