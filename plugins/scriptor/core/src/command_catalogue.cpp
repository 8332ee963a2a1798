/*
 * Builds a catalogue of parameter descriptors for each opcode from the script opcode table. It
 * converts commands between three forms: catalogue text lines such as "Name, 12, 0x0A, (0x1,0x2)",
 * encoded byte tables, and per-field editor texts. EncodeCatalogueLine turns a line into bytes and
 * DecodeCommand turns bytes back into field texts. CatalogueRowText and RowToEditorFields rebuild
 * display and editor text from those, and BuildCatalogueLine checks editor fields and produces a
 * line. Each of them indexes the catalogue by opcode, and a data list (width 0) takes its length
 * from the count field before it.
 */
#include "plugins/scriptor/core/command_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "plugins/scriptor/core/src/text_util.h"

namespace vorlik::scriptor {

namespace {

using script::FieldKind;

// The editor's data lists are lists of bytes.
static_assert([] {
  // Checked at compile time, so encoding and decoding each data-list value as a single byte
  // matches the opcode table.
  for (size_t i = 0; i < kCatalogueSize; ++i)
    for (const script::OperandField& field : script::kOpcodeTable[i].fields)
      if (field.kind == FieldKind::Data && field.width != 1) return false;
  return true;
}());

// Data fields get width 0, which every function here treats as the data-list marker; data and hex
// fields parse as hex, and only Count fields set the count flag.
ParameterDescriptor DescriptorOf(const script::OperandField& field) {
  bool data = field.kind == FieldKind::Data;
  return {data ? uint8_t{0} : field.width, data || field.kind == FieldKind::Hex, field.prompt,
          field.unit, field.kind == FieldKind::Count};
}

// The length field of a command with a data list.
bool IsWriteLength(const ParameterDescriptor& parameter) {
  return parameter.count;
}

// Only the count field of an opcode flagged i2cPageBound qualifies; BuildCatalogueLine then caps
// that field at the page length.
bool IsI2CLength(uint8_t opcode, const ParameterDescriptor& parameter) {
  return script::kOpcodeTable[opcode].i2cPageBound && parameter.count;
}

// Puts the prompt in place of the first "%s": ("%s is illegal!", "Addr") gives "Addr is illegal!".
std::string Message(const char* format, std::string_view prompt) {
  std::string text(format);
  return text.replace(text.find("%s"), 2, prompt);
}

// The editor's hex rule without padding: lower case, `0x` prefix, hex digits only.
std::optional<std::string> HexDigitsText(std::string_view text) {
  // "FF" becomes "0xff" and "0XaB" becomes "0xab"; "0x" alone and any non-hex digit give no value.
  std::string hex = ToLower(text);
  if (!hex.starts_with("0x")) hex.insert(0, "0x");
  if (hex.size() == 2) return std::nullopt;
  for (size_t i = 2; i < hex.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return std::nullopt;
  return hex;
}

// Hex accepts an optional 0x or 0X prefix; decimal rejects hex letters, so "1A" fails as decimal
// and gives 26 as hex.
std::optional<uint64_t> ParseValue(std::string_view text, bool hex) {
  if (hex && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) || (!hex && !std::isdigit(c)))
      return std::nullopt;
    int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    // Only the low bytes are ever written, so wrapping keeps what matters.
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
  }
  return value;
}

// Writes most significant byte first, keeping the low `width` bytes: 0x1234 with width 2 pushes
// 0x12 then 0x34.
void AppendNumber(std::vector<uint8_t>& table, uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) table.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Returns an error message, or nullopt with `text` set to the normalised field. It has three
// branches: data list (width 0), hex, and decimal.
std::optional<std::string> FieldText(uint8_t opcode, const ParameterDescriptor& parameter,
                                     std::string_view field, int32_t i2cPageLength,
                                     std::string& text) {
  std::string_view trimmed = Trim(field);
  if (trimmed.empty()) return Message("%s should not empty!", parameter.prompt);
  if (parameter.width == 0) {
    // A catalogue line is one line, and its scan ends a value at the line's end too: a data list
    // typed over several lines has its values separated by the line breaks.
    std::string list(trimmed);
    // Turning line breaks into commas lets a list typed over several lines split like a single
    // comma-separated one.
    std::replace_if(list.begin(), list.end(), [](char c) { return c == '\r' || c == '\n'; }, ',');
    std::vector<std::string> values;
    for (std::string_view piece : Split(list, ',')) {
      // Empty pieces are skipped, so "1,,2," yields two values.
      if (piece.empty()) continue;
      auto hex = HexDigitsText(Trim(piece));
      if (!hex) return Message("%s has error value!", parameter.prompt);
      values.push_back(*hex);
    }
    // For example " 1, FF " becomes "(0x1,0xff)".
    text = "(" + Join(values, ",") + ")";
    return std::nullopt;
  }
  if (parameter.hex) {
    auto hex = HexDigitsText(trimmed);
    if (!hex) return Message("%s is illegal!", parameter.prompt);
    // An odd digit count gets one leading zero, then the value is padded to `width` bytes: "0xabc"
    // with width 4 becomes "0x0abc" and then "0x00000abc".
    if (hex->size() % 2 == 1) hex->insert(2, "0");
    size_t pairs = (hex->size() - 2) / 2;
    if (pairs > parameter.width) return Message("%s is too long!", parameter.prompt);
    hex->insert(2, std::string(2 * (parameter.width - pairs), '0'));
    text = *hex;
    return std::nullopt;
  }
  if (!std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return std::isdigit(c); }))
    return Message("%s is illegal!", parameter.prompt);
  uint64_t limit = uint64_t{1} << (8 * parameter.width);
  // Leading zeros are stripped before counting. More than 10 significant digits is rejected before
  // ParseValue, so the limit comparison is never made on a wrapped value; "300" with width 1 fails
  // against 256.
  std::string_view digits = trimmed.substr(std::min(trimmed.find_first_not_of('0'), trimmed.size()));
  if (digits.size() > 10 || *ParseValue(trimmed, false) >= limit)
    return Message("%s is too big!", parameter.prompt);
  // Only now does the value go through ParseValue; it cannot fail here because the text is
  // non-empty and all digits.
  if (IsI2CLength(opcode, parameter) &&
      static_cast<int64_t>(*ParseValue(trimmed, false)) > i2cPageLength)
    return Message("%s is too long!", parameter.prompt);
  text = std::string(trimmed);
  return std::nullopt;
}

}  // namespace

const std::array<CatalogueEntry, kCatalogueSize>& CommandCatalogue() {
  // Built once on first use; the entry at index i describes opcode i.
  static const std::array<CatalogueEntry, kCatalogueSize> catalogue = [] {
    std::array<CatalogueEntry, kCatalogueSize> entries;
    for (size_t opcode = 0; opcode < kCatalogueSize; ++opcode) {
      const script::OpcodeInfo& info = script::kOpcodeTable[opcode];
      entries[opcode].name = info.name;
      for (const script::OperandField& field : info.fields)
        entries[opcode].parameters.push_back(DescriptorOf(field));
    }
    return entries;
  }();
  return catalogue;
}

std::optional<uint8_t> FindCatalogueOpcode(std::string_view name) {
  const auto& catalogue = CommandCatalogue();
  // Case-insensitive linear search; the first matching name wins.
  for (size_t i = 0; i < catalogue.size(); ++i)
    if (EqualsNoCase(catalogue[i].name, name)) return static_cast<uint8_t>(i);
  return std::nullopt;
}

// The text before the first comma names the command. Returns false and leaves `table` as it was
// for an unknown name or a list whose value count differs from its count field.
bool EncodeCatalogueLine(std::string_view line, std::vector<uint8_t>& table) {
  size_t comma = line.find(',');
  auto opcode = FindCatalogueOpcode(Trim(line.substr(0, comma)));
  if (!opcode) return false;
  const size_t start = table.size();
  table.push_back(*opcode);
  const auto& parameters = CommandCatalogue()[*opcode].parameters;
  const bool hasDataList = std::any_of(parameters.begin(), parameters.end(),
                                       [](const ParameterDescriptor& p) { return p.width == 0; });
  uint64_t writeLength = 0, dataValues = 0;
  size_t current = 0;
  std::string_view rest = comma == std::string_view::npos ? "" : line.substr(comma + 1);
  size_t tokenStart = 0;
  // Running one step past the end with a ',' sentinel flushes the last token.
  for (size_t i = 0; i <= rest.size(); ++i) {
    char c = i < rest.size() ? rest[i] : ',';
    // A '(' opens a data list; the text before it is not a token.
    if (c == '(') {
      tokenStart = i + 1;
      continue;
    }
    // Tokens end at ',', ')' or '/'; a '/' also stops the scan, so anything after it on the line
    // is ignored.
    if (c != ',' && c != ')' && c != '/') continue;
    std::string_view token = Trim(rest.substr(tokenStart, i - tokenStart));
    tokenStart = i + 1;
    // Empty tokens, tokens beyond the last parameter and tokens that fail to parse are dropped
    // without error.
    if (!token.empty() && current < parameters.size()) {
      const ParameterDescriptor& parameter = parameters[current];
      if (auto value = ParseValue(token, parameter.hex)) {
        AppendNumber(table, *value, parameter.width == 0 ? 1 : parameter.width);
        if (IsWriteLength(parameter)) writeLength = *value;
        if (parameter.width == 0) ++dataValues;
        // The data-list parameter does not advance `current`, so every later value joins the list.
        if (parameter.width != 0) ++current;
      }
    }
    if (c == '/') break;
  }
  // A length that disagrees with its data would run the surplus data as commands, or take the
  // next commands as data.
  if (hasDataList && dataValues != writeLength) {
    // Truncating to `start` removes the opcode and every byte appended for this line.
    table.resize(start);
    return false;
  }
  return true;
}

// Fails on empty input, an opcode outside the catalogue, or too few bytes; on success `consumed`
// is the byte count of this one command. Hex fields come out zero-padded without "0x", decimal
// fields plainly, and lists as "0xAA,0xBB," with a trailing comma.
bool DecodeCommand(std::span<const uint8_t> bytes, std::vector<std::string>& texts,
                   size_t& consumed) {
  texts.clear();
  if (bytes.empty() || bytes[0] >= kCatalogueSize) return false;
  size_t at = 1;
  uint64_t writeLength = 0;
  for (const ParameterDescriptor& parameter : CommandCatalogue()[bytes[0]].parameters) {
    if (parameter.width == 0) {
      // The list length comes from the count field decoded before it; a list with no earlier count
      // field decodes as empty.
      if (at + writeLength > bytes.size()) return false;
      std::string list;
      char hex[8];
      for (size_t i = 0; i < writeLength; ++i) {
        std::snprintf(hex, sizeof hex, "0x%02X,", bytes[at++]);
        list += hex;
      }
      texts.push_back(list);
      continue;
    }
    if (at + parameter.width > bytes.size()) return false;
    uint64_t value = 0;
    // Rebuilds the value most significant byte first, mirroring AppendNumber.
    for (int i = 0; i < parameter.width; ++i) value = value << 8 | bytes[at++];
    char text[24];
    if (parameter.hex) {
      std::snprintf(text, sizeof text, "%0*llX", 2 * parameter.width,
                    static_cast<unsigned long long>(value));
    } else {
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
      // The data list that follows is as long as this field says.
      if (parameter.count) writeLength = value;
    }
    texts.push_back(text);
  }
  consumed = at;
  return true;
}

// Only as many parameters as there are texts are shown. A decoded list keeps its trailing comma,
// as in "(0xAA,)", which EncodeCatalogueLine still reads back because empty tokens are skipped.
std::string CatalogueRowText(uint8_t opcode, const std::vector<std::string>& texts) {
  const CatalogueEntry& entry = CommandCatalogue()[opcode];
  std::string row(entry.name);
  for (size_t i = 0; i < texts.size() && i < entry.parameters.size(); ++i) {
    const ParameterDescriptor& parameter = entry.parameters[i];
    row += ", ";
    row += parameter.width == 0 ? "(" + texts[i] + ")" : parameter.hex ? "0x" + texts[i] : texts[i];
  }
  return row;
}

// Round-tripping through encode and decode normalises the fields. Hex fields regain "0x" and lists
// lose their trailing comma, ready for the editor.
bool RowToEditorFields(std::string_view row, uint8_t& opcode, std::vector<std::string>& fields) {
  std::vector<uint8_t> bytes;
  size_t consumed = 0;
  if (!EncodeCatalogueLine(row, bytes) || !DecodeCommand(bytes, fields, consumed)) return false;
  opcode = bytes[0];
  const auto& parameters = CommandCatalogue()[opcode].parameters;
  for (size_t i = 0; i < fields.size() && i < parameters.size(); ++i) {
    if (parameters[i].width != 0 && parameters[i].hex) fields[i] = "0x" + fields[i];
    if (parameters[i].width == 0 && fields[i].ends_with(',')) fields[i].pop_back();
  }
  return true;
}

std::optional<std::string> BuildCatalogueLine(uint8_t opcode,
                                              std::span<const std::string> fields,
                                              int32_t i2cPageLength, std::string& line) {
  // at() throws std::out_of_range for an opcode past the catalogue. Fields missing from `fields`
  // count as empty and so fail with "should not empty".
  const CatalogueEntry& entry = CommandCatalogue().at(opcode);
  std::string built(entry.name);
  const ParameterDescriptor* lengthField = nullptr;
  uint64_t writeLength = 0;
  for (size_t i = 0; i < entry.parameters.size(); ++i) {
    const ParameterDescriptor& parameter = entry.parameters[i];
    std::string text;
    std::string_view field = i < fields.size() ? std::string_view(fields[i]) : std::string_view();
    if (auto message = FieldText(opcode, parameter, field, i2cPageLength, text)) return message;
    if (IsWriteLength(parameter)) {
      lengthField = &parameter;
      // FieldText left only decimal digits here, so the parse succeeds.
      writeLength = *ParseValue(text, false);
    }
    // The list is checked only against a count field seen before it.
    if (parameter.width == 0 && lengthField) {
      // "(a,b,c)": one value more than commas.
      auto values = static_cast<uint64_t>(std::count(text.begin(), text.end(), ',')) + 1;
      if (values != writeLength)
        return std::string(lengthField->prompt) + " is " + std::to_string(writeLength) + ", but " +
               std::string(parameter.prompt) + " holds " + std::to_string(values) +
               (values == 1 ? " value!" : " values!");
    }
    built += ", " + text;
  }
  // `line` is set only after every field passed; an error leaves it unchanged.
  line = built;
  return std::nullopt;
}

}  // namespace vorlik::scriptor
