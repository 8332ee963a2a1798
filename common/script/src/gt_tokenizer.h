// The GT tokenizer: reads the values of a script text one after another.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlik::script {

struct GtValue {
  uint32_t value;
  bool symbol;  // written as a mode symbol such as _AUTOINC_32
};

// Blanks and tabs are skipped; ",", a line end and "}" end a value; "/* */" and "//" comments are
// skipped; a word is a run of letters, digits and "_". A word is a value when it is a decimal
// number, "0x" with hexadecimal digits, or (when enabled) one of the six mode symbols written
// exactly; other words, and words longer than 255 characters, are dropped. Words, comments and
// "{" after a value are skipped; ":" or any other character drops the value. A number beyond
// 32 bits, or longer than 255 characters, ends the text: NumberTooBig() tells.
class GtTokenizer {
 public:
  GtTokenizer(std::string_view text, bool modeSymbols) : text_(text), modeSymbols_(modeSymbols) {}

  // The next accepted value; no value at the end of the text.
  std::optional<GtValue> Next();
  // The text held a number too big for any value; the values before it are no script either.
  bool NumberTooBig() const { return numberTooBig_; }

 private:
  enum class Token { End, LineEnd, Comma, LeftBrace, RightBrace, Colon, Stray, Word, Value };

  Token NextToken();
  Token Classify(std::string_view word);

  std::string_view text_;
  bool modeSymbols_;
  size_t pos_ = 0;
  // The token before the current value; the start of the text counts as a line start.
  Token last_ = Token::LineEnd;
  GtValue value_{};
  bool numberTooBig_ = false;
};

}  // namespace vorlik::script
