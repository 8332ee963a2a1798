/*
 * Reads and writes text files by converting between the locale's code set on disk and UTF-8 in
 * memory, around the platform's whole-file read and the replacing write.
 */
#include "common/files/text_file.h"

#include "common/files/file_replace.h"
#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"

namespace vorlik::files {

std::optional<std::string> ReadTextFile(const std::string& path, platform::ReadError* error) {
  std::optional<std::string> bytes = platform::ReadWholeFile(path, error);
  if (!bytes) return std::nullopt;
  return platform::LocaleToUtf8(*bytes);
}

bool WriteTextFile(platform::UserPrompt& prompt, const std::string& path, std::string_view text) {
  return WriteFileReplacing(prompt, path, platform::Utf8ToLocale(text, '\0'));
}

}  // namespace vorlik::files
