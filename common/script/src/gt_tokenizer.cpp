/*
 * Reads GT script text as a pull parser: Next asks NextToken for tokens, NextToken skips blanks
 * and comments and hands each word to Classify, and Classify parks any number or mode symbol in
 * value_. Next keeps a value only when a separator follows it, and uses last_ to judge a value at
 * the end of the text. A number that is too big moves pos_ to the end, so every later call sees
 * only End.
 */
#include "common/script/src/gt_tokenizer.h"

#include <array>

namespace vorlik::script {

namespace {

constexpr size_t kLongestWord = 255;

struct ModeSymbol {
  std::string_view name;
  uint32_t value;
};

// Matched case-sensitively in Classify; the values 2, 3 and 5 are the ones GtStreamWriter treats
// as starting a 32-bit run.
constexpr std::array<ModeSymbol, 6> kModeSymbols{{
    {"_NON_AUTOINC", 0},
    {"_AUTOINC", 1},
    {"_NON_AUTOINC_32", 2},
    {"_AUTOINC_32", 3},
    {"_NON_AUTOINC_BIT", 4},
    {"_NON_AUTOINC_BIT_32", 5},
}};

bool IsWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

enum class NumberWord { NotANumber, Value, TooBig };

// A decimal number, or "0x" with hexadecimal digits. A number beyond 32 bits is too big: cut to
// its low bits it would turn into another value, and a wide value into other stream bytes.
NumberWord ParseNumberWord(std::string_view word, uint32_t& value) {
  uint64_t number = 0;
  bool tooBig = false;
  // Checked after every digit, number is at most UINT32_MAX before each step, so number * 16 + 15
  // still fits in 64 bits.
  auto add = [&](uint64_t base, uint64_t digit) {
    number = number * base + digit;
    if (number > UINT32_MAX) {
      tooBig = true;
      number = 0;  // keeps the arithmetic in range; the word is refused anyway
    }
  };
  // A bare "0x" falls to the decimal loop and is NotANumber there; leading zeros leave number at
  // 0, so any count of them is accepted.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    for (char c : word.substr(2)) {
      int digit = HexDigit(c);
      if (digit < 0) return NumberWord::NotANumber;
      add(16, static_cast<uint64_t>(digit));
    }
  } else {
    for (char c : word) {
      if (c < '0' || c > '9') return NumberWord::NotANumber;
      add(10, static_cast<uint64_t>(c - '0'));
    }
  }
  if (tooBig) return NumberWord::TooBig;
  value = static_cast<uint32_t>(number);
  return NumberWord::Value;
}

}  // namespace

std::optional<GtValue> GtTokenizer::Next() {
  for (;;) {
    Token token = NextToken();
    if (token == Token::End) return std::nullopt;
    if (token != Token::Value) {
      last_ = token;
      continue;
    }
    GtValue value = value_;
    for (;;) {
      Token after = NextToken();
      switch (after) {
        case Token::Word:
        // The value stays pending: in "1 2," the 2 is skipped and 1 is returned.
        case Token::Value:
        case Token::LeftBrace:
          continue;
        case Token::Comma:
        case Token::LineEnd:
        case Token::RightBrace:
          last_ = after;
          return value;
        case Token::Colon:
        case Token::Stray:
          last_ = after;
          // Leaves both loops and drops the value; the outer loop then looks for the next one.
          break;
        // last_ still holds the token before the value, because the inner loop never updates it
        // for skipped words: "0x10, FOO 0x20" ends with last_ Word and loses 0x20.
        case Token::End:
          // A value that ends the text counts when a separator came before it.
          if (last_ == Token::LineEnd || last_ == Token::Comma || last_ == Token::RightBrace)
            return value;
          return std::nullopt;
      }
      break;
    }
  }
}

GtTokenizer::Token GtTokenizer::NextToken() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (c == '/' && next == '*') {
      // An unclosed block comment runs to the end of the text.
      size_t end = text_.find("*/", pos_ + 2);
      pos_ = end == std::string_view::npos ? text_.size() : end + 2;
    } else if (c == '/' && next == '/') {
      size_t end = text_.find_first_of("\r\n", pos_ + 2);
      // Stops before the line end, so the line end still becomes a LineEnd token.
      pos_ = end == std::string_view::npos ? text_.size() : end;
    } else if (IsWordCharacter(c)) {
      size_t start = pos_;
      while (pos_ < text_.size() && IsWordCharacter(text_[pos_])) ++pos_;
      return Classify(text_.substr(start, pos_ - start));
    } else {
      ++pos_;
      switch (c) {
        case '\r':
        case '\n':
          return Token::LineEnd;
        case ',':
          return Token::Comma;
        case '{':
          return Token::LeftBrace;
        case '}':
          return Token::RightBrace;
        case ':':
          return Token::Colon;
        default:
          return Token::Stray;
      }
    }
  }
  return Token::End;
}

GtTokenizer::Token GtTokenizer::Classify(std::string_view word) {
  uint32_t number = 0;
  switch (ParseNumberWord(word, number)) {
    case NumberWord::Value:
      // A number longer than any word of the language is refused, not skipped: skipped, it
      // would let its entry take the next entry's values.
      if (word.size() > kLongestWord) break;
      value_ = {number, false};
      return Token::Value;
    case NumberWord::TooBig:
      break;
    case NumberWord::NotANumber:
      // Long non-numeric words are dropped whether or not symbols are enabled.
      if (word.size() > kLongestWord) return Token::Word;
      if (!modeSymbols_) return Token::Word;
      for (const auto& symbol : kModeSymbols) {
        if (word == symbol.name) {
          value_ = {symbol.value, true};
          return Token::Value;
        }
      }
      return Token::Word;
  }
  // Reached for numbers beyond 32 bits or longer than kLongestWord; jumping pos_ to the end makes
  // every later NextToken return End.
  numberTooBig_ = true;
  pos_ = text_.size();
  return Token::End;
}

}  // namespace vorlik::script
