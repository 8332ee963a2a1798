/*
 * Both locale conversions go to the codec ProcessCodec returns; the replacement byte is passed
 * through unchanged.
 */
#include "platform/core/code_page.h"

#include "platform/core/locale_codec.h"

namespace vorlik::platform {

std::string Utf8ToLocale(std::string_view text, char replacement) {
  return ProcessCodec().FromUtf8(text, replacement);
}

std::string LocaleToUtf8(std::string_view bytes) {
  return ProcessCodec().ToUtf8(bytes);
}

}  // namespace vorlik::platform
