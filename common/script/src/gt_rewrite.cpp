#include "common/script/src/gt_rewrite.h"

#include <optional>

#include "common/script/src/gt_parameters.h"
#include "common/script/src/pass_writer.h"

namespace vorlik::script {

namespace {

constexpr std::string_view kDelayInvalid = "Delay's parameter is invalid!";
constexpr std::string_view kReadInvalid = "Read's parameter is invalid!";
constexpr std::string_view kPollingInvalid = "Polling's parameter is invalid!";

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// First `c` in text[from, to), or npos.
size_t FindBetween(std::string_view text, char c, size_t from, size_t to) {
  return text.substr(0, to).find(c, from);
}

// A delay statement starts at the nearest "//" before its keyword on the same line, so that the
// comment it is written in goes with it; without one it starts at the keyword. It never reaches
// back over an earlier statement (`floor`) or into an earlier line.
size_t DelayStatementStart(std::string_view text, size_t keyword, size_t floor) {
  for (size_t end = keyword; end >= floor + 2; --end) {
    if (IsLineEnd(text[end - 1])) break;
    if (text[end - 1] == '/' && text[end - 2] == '/') return end - 2;
  }
  return keyword;
}

// DELAY(n) sleeps n / ratio milliseconds, DELAY(n, x) busy-waits n / 1000 microseconds and
// DELAY_XUS(n) n microseconds; the keywords need no "//" before them.
struct DelayKeyword {
  std::string_view keyword;
  bool microseconds;  // DELAY_XUS
};

std::string RewriteDelays(std::string_view text, const DelayKeyword& delay, int32_t delayRatio,
                          platform::UserPrompt& prompt) {
  PassWriter writer(text);
  size_t pos = 0;
  for (size_t at; (at = text.find(delay.keyword, pos)) != std::string_view::npos;) {
    // The "(" directly after the keyword or one character later, else this is another word.
    size_t open = at + delay.keyword.size();
    if (open < text.size() && text[open] != '(') ++open;
    if (open >= text.size() || text[open] != '(') {
      pos = at + delay.keyword.size();
      continue;
    }
    size_t close = text.find(')', open);
    if (close == std::string_view::npos) {
      prompt.Message(kDelayInvalid);
      break;
    }
    size_t comma = FindBetween(text, ',', open, close);
    bool busyWait = delay.microseconds || comma != std::string_view::npos;
    size_t parameterEnd = delay.microseconds || comma == std::string_view::npos ? close : comma;
    auto n = ParseDecimalParameter(text.substr(open + 1, parameterEnd - open - 1));
    if (!n) {
      prompt.Message(kDelayInvalid);
      break;
    }
    // The callers refuse a ratio of 0; should one get here, it must not divide by zero.
    int64_t ratio = delayRatio == 0 ? 1 : delayRatio;
    int64_t divisor = delay.microseconds ? 1 : comma != std::string_view::npos ? 1000 : ratio;
    int64_t value = static_cast<int64_t>(*n) / divisor;
    if (value == 0) value = 1;
    writer.Replace(DelayStatementStart(text, at, writer.Copied()), close + 1,
                   SpecialEntryText(busyWait ? SpecialEntry::DelayUs : SpecialEntry::Sleep)
                       .Word16(static_cast<uint32_t>(value) & 0xFFFF)
                       .Text());
    pos = close + 1;
  }
  return std::move(writer).Finish();
}

// A statement written "//KEYWORD(...)": its text from just after "(" up to the first ")".
struct Parameters {
  std::string_view text;  // the whole pass text
  size_t open, close;

  // Position of the n-th comma (0-based) inside the parentheses, or npos.
  size_t Comma(int n) const {
    size_t at = open;
    for (int i = 0; i <= n; ++i) {
      at = FindBetween(text, ',', at + 1, close);
      if (at == std::string_view::npos) break;
    }
    return at;
  }
  std::string_view Between(size_t from, size_t to) const {
    return text.substr(from + 1, to - from - 1);
  }
};

using StatementRewrite = std::optional<std::string> (*)(const Parameters&);

// //READ(a, ...): the address up to the first comma, wherever that is; the rest is dropped.
std::optional<std::string> RewriteRead(const Parameters& p) {
  auto address = ParseHexParameter(p.text.substr(p.open + 1));
  if (!address) return std::nullopt;
  return SpecialEntryText(SpecialEntry::ReadReg).Byte(*address & 0xFF).Text();
}

// //AIREAD(n, a) and relatives: n registers from a.
template <bool kWide, int kIncrement>
std::optional<std::string> RewriteCountedRead(const Parameters& p) {
  size_t comma = p.Comma(0);
  if (comma == std::string_view::npos) return std::nullopt;
  auto count = ParseDecimalParameter(p.Between(p.open, comma));
  auto address = ParseHexParameter(p.Between(comma, p.close));
  if (!count || !address) return std::nullopt;
  SpecialEntryText entry(kWide ? SpecialEntry::Read32BitRegsEx : SpecialEntry::ReadRegs);
  if (kWide)
    entry.Word32(*address);
  else
    entry.Byte(*address & 0xFF);
  return entry.Word16(*count & 0xFFFF).TextEndingWith(kIncrement);
}

// //IREAD(a, d1, ..., dk) and relatives: the values are only counted.
template <bool kWide, int kIncrement>
std::optional<std::string> RewriteListedRead(const Parameters& p) {
  size_t comma = p.Comma(0);
  if (comma == std::string_view::npos) return std::nullopt;
  auto address = ParseHexParameter(p.Between(p.open, comma));
  if (!address) return std::nullopt;
  uint32_t count = 0;
  for (size_t at = comma; at < p.close; ++at) count += p.text[at] == ',';
  SpecialEntryText entry(kWide ? SpecialEntry::Read32BitRegsEx : SpecialEntry::ReadRegs);
  if (kWide)
    entry.Word32(*address);
  else
    entry.Byte(*address & 0xFF);
  return entry.Word16(count & 0xFFFF).TextEndingWith(kIncrement);
}

// //POLLING(a, r, v): an 8-bit register with a bit range, or a 32-bit one (a above 0xFFFF) with
// a plain mask. The value is read up to the next comma, which may follow the ")".
std::optional<std::string> RewritePolling(const Parameters& p) {
  size_t first = p.Comma(0), second = p.Comma(1);
  if (second == std::string_view::npos) return std::nullopt;
  auto address = ParseHexParameter(p.Between(p.open, first));
  auto mask = ParseHexParameter(p.Between(first, second));
  auto value = ParseHexParameter(p.text.substr(second + 1));
  if (!address || !mask || !value) return std::nullopt;
  if (*address <= 0xFFFF)
    return SpecialEntryText(SpecialEntry::PollingReg)
        .Byte(*address & 0xFF)
        .Byte(BitRangeMask(*mask))
        .Byte(*value & 0xFF)
        .Text();
  return SpecialEntryText(SpecialEntry::PollingReg32)
      .Word32(*address)
      .Word32(*mask)
      .Word32(*value)
      .Text();
}

struct StatementKeyword {
  std::string_view keyword;  // with its "//" and "("
  StatementRewrite rewrite;
  std::string_view invalidMessage;
};

// In the order of their passes.
constexpr StatementKeyword kStatements[] = {
    {"//READ(", RewriteRead, kReadInvalid},
    {"//AIREAD(", RewriteCountedRead<false, 1>, kReadInvalid},
    {"//NAREAD(", RewriteCountedRead<false, 0>, kReadInvalid},
    {"//AIREAD32(", RewriteCountedRead<true, 1>, kReadInvalid},
    {"//NAREAD32(", RewriteCountedRead<true, 0>, kReadInvalid},
    {"//FREAD(", RewriteListedRead<false, 0>, kReadInvalid},
    {"//IREAD(", RewriteListedRead<false, 1>, kReadInvalid},
    {"//FREAD32(", RewriteListedRead<true, 0>, kReadInvalid},
    {"//IREAD32(", RewriteListedRead<true, 1>, kReadInvalid},
    {"//POLLING(", RewritePolling, kPollingInvalid},
};

std::string RewriteStatements(std::string_view text, const StatementKeyword& statement,
                              platform::UserPrompt& prompt) {
  PassWriter writer(text);
  size_t pos = 0;
  for (size_t at; (at = text.find(statement.keyword, pos)) != std::string_view::npos;) {
    size_t open = at + statement.keyword.size() - 1;
    size_t close = text.find(')', open);
    std::optional<std::string> entry;
    if (close != std::string_view::npos) entry = statement.rewrite({text, open, close});
    if (!entry) {
      prompt.Message(statement.invalidMessage);
      break;
    }
    writer.Replace(at, close + 1, *entry);
    pos = close + 1;
  }
  return std::move(writer).Finish();
}

}  // namespace

std::string RewritePseudoStatements(std::string_view text, int32_t delayRatio,
                                    platform::UserPrompt& prompt) {
  std::string rewritten = RewriteDelays(text, {"DELAY", false}, delayRatio, prompt);
  rewritten = RewriteDelays(rewritten, {"DELAY_XUS", true}, delayRatio, prompt);
  for (const auto& statement : kStatements)
    rewritten = RewriteStatements(rewritten, statement, prompt);
  return rewritten;
}

}  // namespace vorlik::script
