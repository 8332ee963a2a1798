#include "platform/core/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace vorlik::platform {

std::string Format(const char* format, ...) {
  // Keys and lines fit the stack buffer: one pass. A longer text is made again at its length.
  char shortText[128];
  va_list values;
  va_start(values, format);
  va_list again;
  va_copy(again, values);
  const int length = std::vsnprintf(shortText, sizeof shortText, format, values);
  va_end(values);
  std::string text;
  if (length > 0 && static_cast<size_t>(length) < sizeof shortText) {
    text.assign(shortText, static_cast<size_t>(length));
  } else if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace vorlik::platform
