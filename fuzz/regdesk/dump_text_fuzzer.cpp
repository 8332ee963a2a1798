// Dump files on any bytes: the text up to the terminating zero in the locale's code set, and
// every key of its "KEY=VALUE" lines through the Read All key parser. A key that parses writes
// back, in its form, as the same key.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "platform/core/utf8_sequence.h"
#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/operations/dump_file.h"

namespace {

using namespace vorlik::regdesk;

// The key in its Read All form, upper-case as the dump writer writes it.
std::string KeyText(const RegisterKey& key) {
  char text[32];
  switch (key.form) {
    case KeyForm::kPlain: std::snprintf(text, sizeof text, "0X%04X", key.address); break;
    case KeyForm::kPortIndex:
      std::snprintf(text, sizeof text, "0X%04X_%02X", key.address, key.index);
      break;
    case KeyForm::kPagedPortIndex:
      std::snprintf(text, sizeof text, "0X%04X_%04X", key.address, key.index);
      break;
    case KeyForm::kEntryByte:
      std::snprintf(text, sizeof text, "0X%04X_%04X_%X", key.address, key.index, key.byte);
      break;
  }
  return text;
}

bool IsUtf8(std::string_view text) {
  char32_t codePoint = 0;
  for (size_t pos = 0, length = 0; pos < text.size(); pos += length)
    if ((length = vorlik::platform::DecodeUtf8(text, pos, codePoint)) == 0) return false;
  return true;
}

std::string Upper(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  std::string upper(first == std::string_view::npos ? "" : text.substr(first, last - first + 1));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(fuzz::AsText(data, size));
  const std::string text = DumpFileText(bytes, nullptr);
  // Nothing after the first zero byte counts, and what there is is valid UTF-8.
  VORLIK_FUZZ_CHECK(text.find('\0') == std::string::npos);
  VORLIK_FUZZ_CHECK(IsUtf8(text));

  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const std::string_view key = line.substr(0, line.find('='));
    if (const std::optional<RegisterKey> parsed = ParseRegisterKey(key))
      VORLIK_FUZZ_CHECK(KeyText(*parsed) == Upper(key));
    start = end + 1;
  }
  return 0;
}
