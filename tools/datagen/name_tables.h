// The words our generated names are made of: neutral block, register and field names of our own.
#pragma once

#include <span>
#include <string_view>

namespace vorlik::datagen {

struct GroupWord {
  std::string_view name;
  std::string_view title;
  std::string_view tag;
};

std::span<const GroupWord> BlockWords();      // 8/16-bit register groups
std::span<const GroupWord> WideBlockWords();  // 32-bit register groups
std::span<const std::string_view> RegisterWords();
std::span<const std::string_view> FieldWords();
std::span<const std::string_view> CombinedWords();

}  // namespace vorlik::datagen
