/*
 * Splits settings text into lines with their byte ranges and kinds, and finds headers and keys
 * among them by folded name. The constructor cuts the text at each line end, and Classify fills in
 * each line's kind, name and value as views into that same text. FindSection, SectionEnd and
 * FindKey scan the line list in order, so the first match wins; names from the file are converted
 * from the locale's code set before folding.
 */
#include "platform/core/profile_document.h"

#include <cwctype>

#include "platform/core/code_page.h"
#include "platform/core/locale_codec.h"

namespace vorlik::platform {
namespace {

// Only space, tab and vertical tab: '\r' and '\n' never reach here, as they end the line.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// 'a' loses its quotes, while a value opened with ' and closed with " keeps both.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

void Classify(std::string_view content, ProfileLine& line) {
  std::string_view text = TrimBlanks(content);
  if (text.empty()) return;
  if (text.front() == '[') {
    line.kind = ProfileLineKind::Header;
    std::string_view inside = text.substr(1);
    // Without a closing ']' the header's name runs to the end of the line.
    line.name = TrimBlanks(inside.substr(0, inside.find(']')));
  } else if (text.front() == ';') {
    line.kind = ProfileLineKind::Comment;
  } else {
    line.kind = ProfileLineKind::Entry;
    // A line without '=' still counts as an entry, its whole text as name and no value; readers
    // skip it.
    size_t equals = text.find('=');
    line.name = TrimBlanks(text.substr(0, equals));
    if (equals != std::string_view::npos) line.value = Unquote(TrimBlanks(text.substr(equals + 1)));
  }
}

bool SameName(std::string_view fileName, const std::wstring& foldedName) {
  return FoldProfileName(LocaleToUtf8(fileName)) == foldedName;
}

}  // namespace

// Names compare as lower-case wide text, so that case folding works beyond ASCII.
std::wstring FoldProfileName(std::string_view utf8) {
  // Set first so that towlower follows the user's locale beyond ASCII.
  UseEnvironmentLocale();
  std::wstring wide = Utf8ToWide(utf8);
  for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return wide;
}

ProfileDocument::ProfileDocument(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    ProfileLine line;
    line.begin = pos;
    // A line ends at "\r\n", or at a lone '\r' or '\n': "a\r\nb" gives [0,3) terminated and [3,4)
    // not.
    size_t stop = text.find_first_of("\r\n", pos);
    size_t contentEnd = stop == std::string_view::npos ? text.size() : stop;
    line.end = contentEnd;
    if (stop != std::string_view::npos) {
      line.terminated = true;
      bool crLf = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
      line.end = stop + (crLf ? 2 : 1);
    }
    Classify(text.substr(pos, contentEnd - pos), line);
    lines_.push_back(line);
    pos = line.end;
  }
}

size_t ProfileDocument::FindSection(std::string_view section) const {
  std::wstring folded = FoldProfileName(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == ProfileLineKind::Header && SameName(lines_[i].name, folded)) return i;
  }
  return kNone;
}

size_t ProfileDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != ProfileLineKind::Header) ++i;
  return i;
}

size_t ProfileDocument::FindKey(size_t header, std::string_view key) const {
  std::wstring folded = FoldProfileName(key);
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    const ProfileLine& line = lines_[i];
    if (line.kind == ProfileLineKind::Entry && line.value && SameName(line.name, folded)) return i;
  }
  return kNone;
}

std::string_view TrimSpaces(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace vorlik::platform
