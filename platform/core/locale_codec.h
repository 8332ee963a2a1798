// Conversion between UTF-8 and one named code set. The public functions in code_page.h use the
// process's code set; tests name other code sets directly. Internal to platform/core.
#pragma once

#include <iconv.h>

#include <mutex>
#include <string>
#include <string_view>

namespace vorlik::platform {

class LocaleCodec {
 public:
  // A code set iconv does not know is treated as UTF-8, the only sensible guess on Linux.
  explicit LocaleCodec(const std::string& codeSet);
  ~LocaleCodec();
  LocaleCodec(const LocaleCodec&) = delete;
  LocaleCodec& operator=(const LocaleCodec&) = delete;

  // True when conversion is only validation.
  bool IsUtf8() const { return toLocale_ == kNoConversion; }

  // Characters without an equivalent and invalid UTF-8 bytes become `replacement`.
  std::string FromUtf8(std::string_view text, char replacement) const;
  // Invalid bytes become U+FFFD.
  std::string ToUtf8(std::string_view bytes) const;

 private:
  static inline const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

  iconv_t toLocale_ = kNoConversion;
  iconv_t fromLocale_ = kNoConversion;
  mutable std::mutex mutex_;  // an iconv descriptor keeps state and must not be shared
};

// Sets LC_CTYPE from the environment once, so the code set and wide character classes follow the
// user's locale.
void UseEnvironmentLocale();

// The codec of the process's code set (nl_langinfo(CODESET) after UseEnvironmentLocale()).
const LocaleCodec& ProcessCodec();

}  // namespace vorlik::platform
