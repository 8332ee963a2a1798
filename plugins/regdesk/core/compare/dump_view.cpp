/*
 * Turns a dump file into the compare window's "Load" view and back. LoadDumpView first checks that
 * the path names a regular file, then reads it through LoadDumpFile (which decrypts through
 * `aes`), keeps the text and splits it into key and value rows with DumpViewRows. SaveDumpView
 * refuses an empty text and otherwise hands the text to SaveDumpFile without a cipher. Each
 * failure is shown through the prompt before the function returns, so callers only check the
 * result.
 */
#include "plugins/regdesk/core/compare/dump_view.h"

#include <filesystem>

#include "plugins/regdesk/core/compare/compare_session.h"
#include "plugins/regdesk/core/operations/dump_file.h"

namespace vorlik::regdesk {

std::vector<std::pair<std::string, std::string>> DumpViewRows(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (size_t start = 0; start < text.size();) {
    // find_first_of gives npos for a last line without a line end, and min cuts that to the text's
    // size, so the last line runs to the end. A "\r\n" pair leaves an empty line between its two
    // characters, which the "0x" test below drops.
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // A line without "0x" anywhere, in key or value, is no row; a blank line or a section header
    // such as "[ReadAll]" is dropped here.
    if (line.find("0x") == std::string_view::npos) continue;
    std::string packed;
    for (char c : line)
      if (c != ' ' && c != '\t') packed += c;
    // Example: "0x1A = 3F" packs to "0x1A=3F", giving key "0x1A" and value "3F". A line with no
    // '=' becomes a key with an empty value.
    const size_t equals = packed.find('=');
    rows.emplace_back(packed.substr(0, equals),
                      equals == std::string::npos ? std::string() : packed.substr(equals + 1));
  }
  return rows;
}

std::optional<DumpView> LoadDumpView(const std::string& path, crypto::CLxAESEncryptComm* aes,
                                     platform::UserPrompt& prompt) {
  std::error_code error;
  // The error_code form makes a missing or unreadable path give false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) {
    prompt.Message(kFileIllegal, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return std::nullopt;
  }
  platform::ReadError reason;
  std::optional<std::string> text = LoadDumpFile(path, aes, &reason);
  if (!text) {
    prompt.Message(std::string(kOpenFileError) + "\n" + reason.text, platform::PromptButtons::Ok,
                   platform::PromptIcon::Error);
    return std::nullopt;
  }
  DumpView view{std::move(*text), {}};
  // The rows are built from the text after it has been moved into the view, not from the
  // moved-from optional.
  view.rows = DumpViewRows(view.text);
  return view;
}

bool SaveDumpView(const DumpView& view, const std::string& path, platform::UserPrompt& prompt) {
  if (view.text.empty()) {
    prompt.Message(kDataEmpty, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return false;
  }
  // Only kFailed counts as not saved; every other outcome of SaveDumpFile returns true.
  return SaveDumpFile(prompt, path, view.text, nullptr) != DumpSave::kFailed;
}

}  // namespace vorlik::regdesk
