/*
 * Parses connection strings. SplitConnectionString separates the transport name from its parameter
 * text at the first colon. ParseParameters checks that text against a transport's declared
 * parameters and returns every declared key, with either the given value or its default.
 * ParseUnsigned is the one number parser behind both the range checks and IntegerParameter.
 */
#include "libs/comm/bus/connection_string.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/core/text_trim.h"

namespace vorlik::commlib {

namespace {

// "a, b" -> {"a", "b"}; nothing -> no fields.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  // The loop ends only at the break on the last field, so "a," yields {"a", ""} and the empty
  // field is refused later. When no comma remains, comma - start is huge and substr takes the
  // rest.
  for (size_t start = 0; !text.empty();) {
    const size_t comma = text.find(',', start);
    fields.push_back(platform::Trim(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

const ParameterInfo* FindParameter(std::span<const ParameterInfo> declared, std::string_view key) {
  const auto it = std::find_if(declared.begin(), declared.end(),
                               [key](const ParameterInfo& info) { return info.key == key; });
  return it == declared.end() ? nullptr : &*it;
}

bool Accepts(const ParameterInfo& info, std::string_view value) {
  // A choice must match one listed name exactly. Any other kind is parsed as an unsigned number
  // and checked against minimum and maximum inclusive.
  if (info.kind == ParameterKind::Choice)
    return std::find(info.choices.begin(), info.choices.end(), value) != info.choices.end();
  const std::optional<uint32_t> number = ParseUnsigned(value);
  return number && *number >= info.minimum && *number <= info.maximum;
}

}  // namespace

std::optional<ConnectionString> SplitConnectionString(std::string_view text) {
  text = platform::Trim(text);
  const size_t colon = text.find(':');
  // With no colon, substr(0, npos) takes the whole text as the transport name. For " :65" the name
  // is empty and the string is refused.
  ConnectionString result{std::string(platform::Trim(text.substr(0, colon))), {}};
  if (result.transport.empty()) return std::nullopt;
  if (colon != std::string_view::npos) result.parameters = platform::Trim(text.substr(colon + 1));
  return result;
}

std::optional<ParameterValues> ParseParameters(std::string_view parameters,
                                               std::span<const ParameterInfo> declared,
                                               std::string* error) {
  ParameterValues values;
  const std::vector<std::string_view> fields = SplitFields(platform::Trim(parameters));
  for (size_t index = 0; index < fields.size(); ++index) {
    const std::string_view field = fields[index];
    const size_t equals = field.find('=');
    std::string_view key = platform::Trim(field.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? field : platform::Trim(field.substr(equals + 1));
    if (equals == std::string_view::npos) {
      // Only the first field may omit its key. With the sim parameters, "65" becomes chip=65, but
      // "65,45" fails on its second field.
      if (index != 0 || declared.empty()) {
        SetError(error, "\"" + std::string(field) + "\" needs the form key=value");
        return std::nullopt;
      }
      key = declared.front().key;
    }
    // Catches "delay-us=" and empty fields such as the middle one in "a,,b". An empty first field
    // also lands here, as an empty value of the first parameter.
    if (value.empty()) {
      SetError(error, "empty field in \"" + std::string(parameters) + "\"");
      return std::nullopt;
    }
    const ParameterInfo* info = FindParameter(declared, key);
    if (!info) {
      SetError(error, "unknown parameter \"" + std::string(key) + "\"");
      return std::nullopt;
    }
    if (!Accepts(*info, value)) {
      SetError(error, "\"" + std::string(value) + "\" is not a valid " + std::string(key));
      return std::nullopt;
    }
    // emplace keeps the first value, so "65,chip=45" is reported as chip given twice.
    if (!values.emplace(key, value).second) {
      SetError(error, "parameter \"" + std::string(key) + "\" given twice");
      return std::nullopt;
    }
  }
  // Runs after all given fields, so emplace leaves those values in place and only fills the keys
  // left out.
  for (const ParameterInfo& info : declared) values.emplace(info.key, info.defaultValue);
  return values;
}

std::optional<uint32_t> ParseUnsigned(std::string_view text) {
  int base = 10;
  // Requires at least one digit after the prefix. "0x" alone stays decimal and then fails on the
  // x, while "0x1F" gives 31.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  // from_chars reports a value beyond 32 bits as out of range, so "4294967296" yields nullopt
  // rather than a wrapped number.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || status != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

uint32_t IntegerParameter(const ParameterValues& values, std::string_view key) {
  const auto it = values.find(key);
  // A missing key, or a value that is not a number, reads as 0.
  return it == values.end() ? 0 : ParseUnsigned(it->second).value_or(0);
}

}  // namespace vorlik::commlib
