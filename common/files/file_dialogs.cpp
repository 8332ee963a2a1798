/*
 * Turns what a save or open dialog returns into a usable path. The name is trimmed of blanks, the
 * selected filter entry's pattern supplies the extension, and names are compared as wide
 * characters so that case is ignored per character. Saving appends a missing extension and ends in
 * ConfirmReplace. Opening checks or appends the extension, requires a plain file, and reports each
 * refusal through the same prompt.
 */
#include "common/files/file_dialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwctype>

#include "common/files/file_replace.h"
#include "platform/core/code_page.h"
#include "platform/core/text_trim.h"

namespace vorlik::files {
namespace {

// ".txt" for the entry "*.txt"; empty when the entry does not exist.
std::string FilterExtension(std::string_view filter, int entry) {
  std::vector<platform::FileFilterEntry> entries = platform::ParseFileFilter(filter);
  if (entry < 0 || static_cast<size_t>(entry) >= entries.size()) return {};
  std::string_view pattern =
      platform::Trim(entries[static_cast<size_t>(entry)].pattern, platform::kWhiteSpace);
  // Drops the leading '*': "*.txt" gives ".txt" and "*.t*t" gives ".t*t"; a blank pattern gives
  // empty, so nothing is appended.
  return pattern.empty() ? std::string() : std::string(pattern.substr(1));
}

bool SameCharacter(wchar_t a, wchar_t b) {
  return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}

bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view end) {
  // The size test comes first so the iterator arithmetic never steps before the start of text.
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<ptrdiff_t>(end.size()),
                    SameCharacter);
}

// `extension` may hold '*' standing for any one character.
bool MatchesExtension(std::wstring_view actual, std::wstring_view extension) {
  if (actual.size() != extension.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (extension[i] != L'*' && !SameCharacter(actual[i], extension[i])) return false;
  }
  return true;
}

// Only a plain file can be opened as a script or dump; a folder or a pipe cannot.
bool IsExistingFile(const std::string& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a plain file counts as existing.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ShowAndFail(platform::UserPrompt& prompt, const char* text) {
  prompt.Message(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
  return false;
}

}  // namespace

bool AskSaveFileName(platform::UserPrompt& prompt, std::string_view filter, std::string& path) {
  auto choice = prompt.AskSaveFile({std::string(filter), path, 0});
  if (!choice) return false;
  std::string chosen(platform::Trim(choice->path, platform::kWhiteSpace));
  if (chosen.empty()) return false;  // nothing typed but blanks: nothing to save to
  std::string extension = FilterExtension(filter, choice->filterIndex);
  std::wstring wideChosen = platform::Utf8ToWide(chosen);
  std::wstring wideExtension = platform::Utf8ToWide(extension);
  // The <= also catches a name that is only the extension: ".bin" with entry "*.bin" becomes
  // ".bin.bin".
  if (wideChosen.size() <= wideExtension.size() ||
      !EndsWithIgnoringCase(wideChosen, wideExtension)) {
    chosen += extension;
  }
  // path is assigned before the replace question, so a Cancel there returns false with path
  // already holding the new name.
  path = chosen;
  return ConfirmReplace(prompt, path);
}

bool AskOpenFileName(platform::UserPrompt& prompt, std::string_view filter, std::string& path) {
  auto choice = prompt.AskOpenFile({std::string(filter), path, 0});
  if (!choice) return false;
  std::string chosen(platform::Trim(choice->path, platform::kWhiteSpace));
  if (chosen.empty()) return false;
  std::string extension = FilterExtension(filter, choice->filterIndex);
  std::wstring wideChosen = platform::Utf8ToWide(chosen);
  // A name counts as having an extension only when its fourth character from the end is '.';
  // "data.xlsx" and "notes.c" do not, and take the bare-name branch.
  bool hasExtension = wideChosen.size() >= 5 && wideChosen[wideChosen.size() - 4] == L'.';
  if (hasExtension) {
    // An entry out of range gives an empty extension, which never matches four characters, so such
    // a name is refused.
    if (!MatchesExtension(std::wstring_view(wideChosen).substr(wideChosen.size() - 4),
                          platform::Utf8ToWide(extension))) {
      return ShowAndFail(prompt, kPostfixDifferentMessage);
    }
  } else if (!IsExistingFile(chosen)) {
    chosen += extension;
  }
  if (!IsExistingFile(chosen)) return ShowAndFail(prompt, kFileMissingMessage);
  path = chosen;
  return true;
}

}  // namespace vorlik::files
