#include "platform/core/locale_codec.h"

#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <clocale>

#include "platform/core/utf8_sequence.h"

namespace vorlik::platform {
namespace {

bool NamesUtf8(const std::string& codeSet) {
  return strcasecmp(codeSet.c_str(), "UTF-8") == 0 || strcasecmp(codeSet.c_str(), "UTF8") == 0;
}

// Appends a replacement for the character that failed at the start of `rest` to `out` and
// returns how many bytes of `rest` to skip.
using FailureHandler = size_t (*)(std::string& out, std::string_view rest, char replacement);

size_t ReplaceUtf8Character(std::string& out, std::string_view rest, char replacement) {
  out += replacement;
  char32_t ignored = 0;
  size_t length = DecodeUtf8(rest, 0, ignored);
  return length ? length : 1;
}

size_t ReplaceLocaleByte(std::string& out, std::string_view, char) {
  out += "\xEF\xBF\xBD";  // U+FFFD
  return 1;
}

// UTF-8 to UTF-8: well-formed sequences are copied, everything else goes to `onFailure`.
// Runs of well-formed text are copied whole, and ASCII bytes need no decoding: most texts are
// one run of mostly ASCII.
std::string Validate(std::string_view text, FailureHandler onFailure, char replacement) {
  std::string out;
  out.reserve(text.size());
  size_t runStart = 0;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t ignored = 0;
    if (size_t length = DecodeUtf8(text, i, ignored)) {
      i += length;
      continue;
    }
    out.append(text.substr(runStart, i - runStart));
    i += onFailure(out, text.substr(i), replacement);
    runStart = i;
  }
  out.append(text.substr(runStart));
  return out;
}

// One iconv call into a chunk appended to `out`; returns errno, or 0 on success.
int ConvertChunk(iconv_t descriptor, char** in, size_t* inLeft, std::string& out) {
  char chunk[512];
  char* outPtr = chunk;
  size_t outLeft = sizeof chunk;
  size_t result = iconv(descriptor, in, inLeft, &outPtr, &outLeft);
  int error = result == static_cast<size_t>(-1) ? errno : 0;
  out.append(chunk, static_cast<size_t>(outPtr - chunk));
  return error;
}

std::string Convert(iconv_t descriptor, std::string_view input, FailureHandler onFailure,
                    char replacement) {
  std::string out;
  out.reserve(input.size());
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input.data());  // iconv's signature; it never writes the input
  size_t inLeft = input.size();
  while (inLeft > 0) {
    int error = ConvertChunk(descriptor, &in, &inLeft, out);
    if (error == 0 || error == E2BIG) continue;
    size_t skip = std::min(onFailure(out, std::string_view(in, inLeft), replacement), inLeft);
    in += skip;
    inLeft -= skip;
  }
  // The closing shift sequence of stateful code sets.
  while (ConvertChunk(descriptor, nullptr, nullptr, out) == E2BIG) {
  }
  return out;
}

}  // namespace

LocaleCodec::LocaleCodec(const std::string& codeSet) {
  if (NamesUtf8(codeSet)) return;
  toLocale_ = iconv_open(codeSet.c_str(), "UTF-8");
  fromLocale_ = iconv_open("UTF-8", codeSet.c_str());
  if (toLocale_ == kNoConversion || fromLocale_ == kNoConversion) {
    if (toLocale_ != kNoConversion) iconv_close(toLocale_);
    if (fromLocale_ != kNoConversion) iconv_close(fromLocale_);
    toLocale_ = fromLocale_ = kNoConversion;
  }
}

LocaleCodec::~LocaleCodec() {
  if (IsUtf8()) return;
  iconv_close(toLocale_);
  iconv_close(fromLocale_);
}

std::string LocaleCodec::FromUtf8(std::string_view text, char replacement) const {
  if (IsUtf8()) return Validate(text, ReplaceUtf8Character, replacement);
  std::lock_guard lock(mutex_);
  return Convert(toLocale_, text, ReplaceUtf8Character, replacement);
}

std::string LocaleCodec::ToUtf8(std::string_view bytes) const {
  if (IsUtf8()) return Validate(bytes, ReplaceLocaleByte, '\0');
  std::lock_guard lock(mutex_);
  return Convert(fromLocale_, bytes, ReplaceLocaleByte, '\0');
}

void UseEnvironmentLocale() {
  static const bool done = std::setlocale(LC_CTYPE, "") != nullptr;
  (void)done;
}

const LocaleCodec& ProcessCodec() {
  static const LocaleCodec codec([] {
    UseEnvironmentLocale();
    return std::string(nl_langinfo(CODESET));
  }());
  return codec;
}

}  // namespace vorlik::platform
