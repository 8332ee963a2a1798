/*
 * Appends one direction of a recorded transfer to a line: its name and full length, then at most
 * CommTransfer::kKeptBytes bytes as two-digit hex joined by dashes, and "-..." when the length
 * went beyond what was kept.
 */
#include "common/comm/transfer_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace vorlik::comm {

void AppendTransferBytes(std::string& line, const char* direction, uint32_t length,
                         const uint8_t* kept, HexCase hexCase) {
  char text[32];
  std::snprintf(text, sizeof text, " %s=%" PRIu32 " [", direction, length);
  line += text;
  const uint32_t shown = std::min(length, CommTransfer::kKeptBytes);
  const char* first = hexCase == HexCase::Upper ? "%02X" : "%02x";
  const char* next = hexCase == HexCase::Upper ? "-%02X" : "-%02x";
  for (uint32_t i = 0; i < shown; ++i) {
    std::snprintf(text, sizeof text, i == 0 ? first : next, kept[i]);
    line += text;
  }
  if (shown < length) line += "-...";
  line += ']';
}

}  // namespace vorlik::comm
