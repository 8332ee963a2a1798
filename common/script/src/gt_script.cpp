/*
 * Converts GT script text into a command table. The text is upper-cased and given a trailing
 * comma, its pseudo-statements are rewritten into special entries, it is tokenized into a byte
 * stream of fixed capacity, and that stream is emitted as commands. TokenizeGt and
 * ConvertGtToBytes use the tokenizer alone; the latter takes plain byte values into a fixed-size
 * buffer.
 */
#include "common/script/gt_script.h"

#include <vector>

#include "common/script/src/gt_emit.h"
#include "common/script/src/gt_rewrite.h"
#include "common/script/src/gt_stream.h"
#include "common/script/src/gt_tokenizer.h"

namespace vorlik::script {

namespace {

// False when the stream would overflow or the text holds a number too big for any value.
bool WriteStream(GtTokenizer& tokenizer, GtStreamWriter& writer) {
  while (auto value = tokenizer.Next())
    if (!writer.Append(*value)) return false;
  // Next gives no value both at the end and on a number too big; NumberTooBig tells the two apart.
  return !tokenizer.NumberTooBig();
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

int32_t ConvertGtToCmdTable(std::string_view text, int32_t delayRatio, std::span<uint8_t> out,
                            size_t& outLength, platform::UserPrompt& prompt) {
  // Cleared first so that every early return leaves a length of 0.
  outLength = 0;
  if (text.empty()) return kGtNoCmd;
  std::string upper = UpperCased(text);
  // The last value then ends with a separator like every other.
  if (upper.back() != ',') upper += ',';
  std::string rewritten = RewritePseudoStatements(upper, delayRatio, prompt);

  std::vector<uint8_t> stream(kGtStreamCapacity);
  GtTokenizer tokenizer(rewritten, true);
  GtStreamWriter writer(stream);
  // A full stream and a too-big number both stop the conversion; only the too-big number is
  // reported as an illegal command.
  if (!WriteStream(tokenizer, writer)) return tokenizer.NumberTooBig() ? kGtCmdIllegal : kGtNoCmd;
  if (writer.Size() == 0) return kGtNoCmd;
  return EmitCmdTable(std::span(stream).first(writer.Size()), writer.LoneWideMarkers(), out,
                      outLength);
}

size_t TokenizeGt(std::string_view text, std::span<uint8_t> stream) {
  GtTokenizer tokenizer(text, true);
  GtStreamWriter writer(stream);
  return WriteStream(tokenizer, writer) ? writer.Size() : 0;
}

size_t ConvertGtToBytes(std::string_view text, std::span<uint8_t, kGtBytesCapacity> out) {
  GtTokenizer tokenizer(text, false);
  size_t count = 0;
  // Text with more values than the buffer holds is cut at its size, and the full count is
  // returned.
  while (count < out.size()) {
    auto value = tokenizer.Next();
    if (!value) return tokenizer.NumberTooBig() ? 0 : count;
    // One value above a byte, or a number too big, makes the whole result 0.
    if (value->value > 0xFF) return 0;
    out[count++] = static_cast<uint8_t>(value->value);
  }
  return count;
}

}  // namespace vorlik::script
