/*
 * Picks the files of a folder that qualify by name and orders them as a case-insensitive listing
 * would, then runs each one's bytes through the command-table interpreter. DebugModeFiles builds
 * the full paths that RunDebugModeFiles takes in order, and QualifiesForDebugMode and the lowering
 * helper supply both the filter and the sort key.
 */
#include "plugins/regdesk/core/session/debug_mode.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>

#include "common/script/cmd_table.h"
#include "platform/core/atomic_file.h"

namespace vorlik::regdesk {

namespace {

// Each byte goes through unsigned char, so a byte above 0x7F never reaches std::tolower as a
// negative value.
std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

bool QualifiesForDebugMode(std::string_view fileName) {
  const std::string lower = Lowered(fileName);
  constexpr std::string_view kExtension = ".bin";
  // The size check refuses a bare ".bin". Because "enable" is searched from position 1, a name
  // such as "enable_x.bin" only qualifies if "enable" occurs again later in it.
  return lower.size() > kExtension.size() && lower.ends_with(kExtension) &&
         lower.find('_') != std::string::npos && lower.find("enable", 1) != std::string::npos;
}

std::vector<std::string> DebugModeFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // If the folder cannot be opened, or advancing to the next entry fails, error is set and the
  // listing ends with the names gathered so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    // A failed type query is kept in typeError and counts as not a regular file, so it never ends
    // the listing.
    if (it->is_regular_file(typeError) && QualifiesForDebugMode(name)) names.push_back(name);
  }
  // The order a case-insensitive file system lists them in.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string lowerA = Lowered(a), lowerB = Lowered(b);
    // Names that are equal apart from case fall back to byte order, which keeps the comparison a
    // strict weak order and the result independent of listing order.
    return lowerA != lowerB ? lowerA < lowerB : a < b;
  });
  std::vector<std::string> paths;
  // This is plain concatenation, so folder must already end in a separator.
  for (const std::string& name : names) paths.push_back(folder + name);
  return paths;
}

int32_t RunDebugModeFiles(const std::vector<std::string>& files, CLxComm& comm) {
  for (const std::string& path : files) {
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    // A file that cannot be read is skipped without affecting the result.
    if (!bytes) continue;
    const std::span<const uint8_t> table(reinterpret_cast<const uint8_t*>(bytes->data()),
                                         bytes->size());
    // The output buffer is sized from the table itself and is dropped after each file.
    std::vector<uint8_t> out(script::TableOutputLength(table));
    if (int32_t result = script::RunCmdTable(table, comm, out, nullptr)) return result;
  }
  return 0;
}

}  // namespace vorlik::regdesk
