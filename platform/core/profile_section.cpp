/*
 * Indexes one section's entries by folded key at construction, converting names and values to
 * UTF-8 once, so each later lookup is a single hash-map find.
 */
#include "platform/core/profile_section.h"

#include "platform/core/code_page.h"
#include "platform/core/profile_document.h"

namespace vorlik::platform {

ProfileSection::ProfileSection(std::string_view bytes, std::string_view section) {
  const ProfileDocument document(bytes);
  const size_t header = document.FindSection(TrimSpaces(section));
  if (header == ProfileDocument::kNone) return;
  exists_ = true;
  for (size_t i = header + 1, end = document.SectionEnd(header); i < end; ++i) {
    const ProfileLine& line = document.Lines()[i];
    if (line.kind != ProfileLineKind::Entry || !line.value) continue;
    std::string key = LocaleToUtf8(line.name);
    // try_emplace keeps the first value of a folded key; a later duplicate is neither stored nor
    // added to keys_.
    if (values_.try_emplace(FoldProfileName(key), LocaleToUtf8(*line.value)).second)
      keys_.push_back(std::move(key));
  }
}

std::optional<std::string> ProfileSection::Value(std::string_view key) const {
  auto found = values_.find(FoldProfileName(TrimSpaces(key)));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vorlik::platform
