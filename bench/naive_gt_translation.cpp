/*
 * Upper-cases the script and turns each DELAY and DELAY_XUS call, then each read and polling
 * statement, into a comma-separated byte list, keyword by keyword in a fixed order. It then hands
 * the result to the library's own translation. Each match is replaced by ReplaceAll over the whole
 * text, so identical statements elsewhere change in the same pass. A bad parameter is reported on
 * the caller's prompt and ends the rewrite of that keyword only.
 */
#include "bench/naive_gt_translation.h"

#include <cstdio>
#include <optional>
#include <string>

#include "common/script/gt_script.h"

namespace vorlik::bench {

namespace {

constexpr auto npos = std::string::npos;

// Replaces every occurrence of `from`, left to right, as a string class's Replace does.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  std::string result;
  size_t copied = 0;
  // Each search starts past the last match in the original text, so inserted text is never
  // searched again and matches never overlap.
  for (size_t at; (at = text.find(from, copied)) != npos; copied = at + from.size()) {
    result.append(text, copied, at - copied);
    result += to;
  }
  result.append(text, copied);
  text = std::move(result);
}

// Parses a decimal number, or a hexadecimal one after 0X, from text[from, to) after leading spaces
// and tabs, stopping at the first other character: " 0X1F)" gives 31. No digit at all gives
// nullopt, and too many digits wrap modulo 2^32.
std::optional<uint32_t> Number(const std::string& text, size_t from, size_t to) {
  std::string part = text.substr(from, to == npos ? npos : to - from);
  size_t pos = part.find_first_not_of(" \t");
  if (pos == npos) return std::nullopt;
  int base = 10;
  if (part.compare(pos, 2, "0X") == 0) {
    base = 16;
    pos += 2;
  }
  uint32_t value = 0;
  size_t first = pos;
  for (; pos < part.size(); ++pos) {
    char c = part[pos];
    int digit = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) break;
    value = value * base + digit;
  }
  if (pos == first) return std::nullopt;
  return value;
}

// Output longer than 159 characters is cut short by snprintf.
std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The keyword counts only with '(' right after it or one character later, so the DELAY pass skips
// DELAY_XUS, whose '(' lies further on.
bool RewriteDelays(std::string& text, const std::string& keyword, bool microseconds, int32_t ratio,
                   platform::UserPrompt& prompt) {
  size_t pos = 0;
  for (size_t i; (i = text.find(keyword, pos)) != npos;) {
    size_t open = text.find('(', i);
    size_t distance = open == npos ? 0 : open - i;
    if (distance != keyword.size() && distance != keyword.size() + 1) {
      pos = i + keyword.size();
      continue;
    }
    size_t close = text.find(')', open), comma = text.find(',', open);
    if (close == npos) return prompt.Message("Delay's parameter is invalid!"), false;
    bool plain = microseconds || comma == npos || comma > close;
    auto n = Number(text, open + 1, plain ? close : comma);
    if (!n) return prompt.Message("Delay's parameter is invalid!"), false;
    // DELAY(n) becomes n divided by the ratio, with code 1. DELAY(n, ...) becomes n/1000, and
    // DELAY_XUS(n) stays n, both with code 4. With ratio 1, DELAY(300) gives 300 = 0x12C, written
    // as 0,1,0x1,0x2C,.
    int64_t v = microseconds ? *n : plain ? int64_t{*n} / (ratio ? ratio : 1) : *n / 1000;
    // A zero delay becomes 1, and only the low 16 bits are kept.
    if (v == 0) v = 1;
    v &= 0xFFFF;
    // The replaced span runs back to the nearest // before the keyword, or to the text's start
    // when there is none.
    size_t start = i >= 2 ? text.rfind("//", i - 2) : npos;
    if (start == npos) start = 0;
    ReplaceAll(text, text.substr(start, close - start + 1),
               Format("%d,%d,0x%X,0x%X,", 0, plain && !microseconds ? 1 : 4,
                      static_cast<unsigned>(v >> 8), static_cast<unsigned>(v & 0xFF)));
    pos = close + 1;
  }
  return true;
}

// Keywords containing 32 take a four-byte address, and those starting //AI or //I end with
// increment flag 1.
std::optional<std::string> Statement(const std::string& text, const std::string& keyword,
                                     size_t open, size_t close) {
  size_t comma = text.find(',', open);
  bool wide = keyword.find("32") != npos;
  int increment = keyword.find("//AI") == 0 || keyword.find("//I") == 0 ? 1 : 0;
  if (keyword == "//READ(") {
    auto a = Number(text, open + 1, comma);
    if (!a) return std::nullopt;
    return Format("%d,%d,0x%X,", 0, 2, *a & 0xFF);
  }
  if (keyword == "//POLLING(") {
    size_t second = comma == npos ? npos : text.find(',', comma + 1);
    if (comma > close || second > close) return std::nullopt;
    auto a = Number(text, open + 1, comma), r = Number(text, comma + 1, second),
         v = Number(text, second + 1, text.find(',', second + 1));
    if (!a || !r || !v) return std::nullopt;
    if (*a <= 0xFFFF) {
      unsigned mask = 0;
      // The bits from r's low nibble up to its high nibble, below 8, form the mask: r = 0x52 sets
      // bits 2 to 5, mask 0x3C.
      for (unsigned bit = *r & 0xF; bit <= ((*r >> 4) & 0xF) && bit < 8; ++bit) mask |= 1u << bit;
      return Format("%d,%d,0x%X,0x%X,0x%X,", 0, 7, *a & 0xFF, mask, *v & 0xFF);
    }
    // Addresses above 0xFFFF take code 8 with all four bytes of address, r and v, high byte first.
    return Format("%d,%d,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,", 0, 8,
                  *a >> 24, (*a >> 16) & 0xFF, (*a >> 8) & 0xFF, *a & 0xFF, *r >> 24,
                  (*r >> 16) & 0xFF, (*r >> 8) & 0xFF, *r & 0xFF, *v >> 24, (*v >> 16) & 0xFF,
                  (*v >> 8) & 0xFF, *v & 0xFF);
  }
  // A missing comma is npos and so lies past close, which rejects the statement.
  if (comma > close) return std::nullopt;
  std::optional<uint32_t> a, n;
  if (keyword.starts_with("//AIREAD") || keyword.starts_with("//NAREAD")) {  // (n, a)
    n = Number(text, open + 1, comma);
    a = Number(text, comma + 1, close);
  } else {  // //IREAD(a, ...), //FREAD(a, ...): the values after the address are counted
    a = Number(text, open + 1, comma);
    n = 0;
    // The comma after the address counts too, so //IREAD(0x10,1,2) gives n = 2.
    for (size_t at = comma; at < close; ++at) *n += text[at] == ',';
  }
  if (!a || !n) return std::nullopt;
  // The count is split into high and low bytes; code 6 carries all four address bytes, code 5 only
  // the low one.
  unsigned high = (*n >> 8) & 0xFF, low = *n & 0xFF;
  if (wide)
    return Format("%d,%d,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,%d", 0, 6, *a >> 24, (*a >> 16) & 0xFF,
                  (*a >> 8) & 0xFF, *a & 0xFF, high, low, increment);
  return Format("%d,%d,0x%X,0x%X,0x%X,%d", 0, 5, *a & 0xFF, high, low, increment);
}

void RewriteStatements(std::string& text, const std::string& keyword,
                       platform::UserPrompt& prompt) {
  const char* invalid =
      keyword == "//POLLING(" ? "Polling's parameter is invalid!" : "Read's parameter is invalid!";
  size_t pos = 0;
  for (size_t i; (i = text.find(keyword, pos)) != npos;) {
    // The keyword ends with '(', so open is its last character.
    size_t open = i + keyword.size() - 1, close = text.find(')', open);
    std::optional<std::string> entry;
    if (close != npos) entry = Statement(text, keyword, open, close);
    // The first bad statement is reported and ends this keyword's pass; the statements before it
    // stay rewritten.
    if (!entry) return (void)prompt.Message(invalid);
    ReplaceAll(text, text.substr(i, close - i + 1), *entry);
    // The entry was put in at i, so the search resumes just after it.
    pos = i + entry->size();
  }
}

}  // namespace

int32_t NaiveConvertGtToCmdTable(std::string_view text, int32_t delayRatio, std::span<uint8_t> out,
                                 size_t& outLength, platform::UserPrompt& prompt) {
  // Zeroed first, so an empty text, answered with kGtNoCmd, leaves the length at zero.
  outLength = 0;
  if (text.empty()) return script::kGtNoCmd;
  std::string upper(text);
  // Only ASCII letters are upper-cased, so keywords and 0X prefixes match in any case.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper.back() != ',') upper += ',';

  RewriteDelays(upper, "DELAY", false, delayRatio, prompt);
  RewriteDelays(upper, "DELAY_XUS", true, delayRatio, prompt);
  for (const char* keyword : {"//READ(", "//AIREAD(", "//NAREAD(", "//AIREAD32(", "//NAREAD32(",
                              "//FREAD(", "//IREAD(", "//FREAD32(", "//IREAD32(", "//POLLING("})
    RewriteStatements(upper, keyword, prompt);
  // The library's translation reads the values; in a well-formed script nothing is left for its
  // own rewrite, and what a bad statement left behind has been reported already.
  platform::ScriptedPrompt reported;
  return script::ConvertGtToCmdTable(upper, delayRatio, out, outLength, reported);
}

}  // namespace vorlik::bench
