/*
 * Loads and saves scripts either as GT text or as .bin command tables, optionally encrypted as a
 * payload with two length words in front. It also converts between a command list's rows and GT
 * text. ScriptFiles works on the shared ScriptDocument: a text file fills its text in text mode,
 * and a table fills its rows and their expected read values in command mode. Saving writes
 * whichever mode is active, converting rows to GT text for text files. Results can be exported as
 * CSV, and read-back lines can be inserted after numeric GT lines.
 */
#include "plugins/scriptor/core/script_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/files/file_dialogs.h"
#include "common/files/file_replace.h"
#include "common/files/text_file.h"
#include "common/script/gt_script.h"
#include "platform/core/text_format.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/core/src/read_backs.h"
#include "plugins/scriptor/core/src/text_util.h"

namespace vorlik::scriptor {

namespace {

constexpr uint8_t kPageRegister = 0x9F;

bool IsBinPath(std::string_view path) {
  // The path is matched on its last four characters in any letter case, so "A.BIN" counts.
  return path.size() >= 4 && EqualsNoCase(path.substr(path.size() - 4), ".bin");
}

void PutLE32(std::vector<uint8_t>& bytes, uint32_t value) {
  // Values are written little-endian, so 0x105 becomes 05 01 00 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Four bytes are read little-endian; callers check that four bytes are there.
uint32_t LE32(std::span<const uint8_t> bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

std::string WriteLine(uint8_t address, uint8_t value) {
  return platform::Format("\t%d,\t%s,\t0x%02X,\t0x%02X,\r\n", 4, "_NON_AUTOINC", address, value);
}

// The GT text of one encoded row, or the message why it has none.
struct RowText {
  std::string text;
  const char* failure = nullptr;
};

class GtWriter {
 public:
  GtWriter(int32_t delayRatio, RunSink& sink) : delayRatio_(delayRatio), sink_(sink) {}

  // Each opcode case checks its minimum length and falls through to kItemConvertFailMessage when
  // the row is short. An opcode with no case gives kCmdNotGtMessage.
  RowText Convert(std::span<const uint8_t> c) {
    switch (c[0]) {
      case 0x00:
        if (c.size() < 3) break;
        // The delay is the two bytes after the opcode, high byte first.
        return DelayLine(c[1] << 8 | c[2]);
      case 0x03:
        if (c.size() < 3) break;
        return {WriteLine(c[1], c[2])};
      case 0x05:
        if (c.size() < 2) break;
        // The expected value cannot be carried into GT text, so the line is written commented out
        // and the sink is told the check value is lost.
        sink_.ShowResult(kReadCheckValueLost);
        return {platform::Format("%s(0x%02X, ???? )\r\n", "//READ", c[1])};
      case 0x10:
        if (c.size() < 4) break;
        return {PageLine(c[1]) + WriteLine(c[2], c[3])};
      case 0x14:
        if (c.size() < 6) break;
        // The page comes from the second byte, the address from the third, the increment from the
        // sixth and the data from the seventh on; the bytes between are not written.
        return {PageLine(c[1]) + DataLine(c[2], c[5], c.subspan(6))};
      case 0x16:
        if (c.size() < 5) break;
        return {DataLine(c[1], c[4], c.subspan(5))};
      default:
        return {{}, kCmdNotGtMessage};
    }
    return {{}, kItemConvertFailMessage};
  }

 private:
  // //DELAY(n) sleeps n / ratio milliseconds, and n is a number of at most 32 bits: a ratio that
  // makes n larger (or negative) would write a delay that reads back as another one.
  RowText DelayLine(int64_t milliseconds) const {
    // Example: a delay field of 0x0100 is 256, and a ratio of 2 writes "//DELAY(512)".
    int64_t delay = milliseconds * delayRatio_;
    if (delayRatio_ < 1 || delay > int64_t{UINT32_MAX}) return {{}, kItemConvertFailMessage};
    return {platform::Format("%s(%lld)\r\n", "//DELAY", static_cast<long long>(delay))};
  }
  // Page register writes only when the page changes; page 0 is where the device starts.
  std::string PageLine(uint8_t page) {
    // lastPage_ persists across the rows of one writer, so rows of one conversion already on page
    // 0 get no page line.
    if (page == lastPage_) return {};
    lastPage_ = page;
    return WriteLine(kPageRegister, page);
  }
  static std::string DataLine(uint8_t address, uint8_t increment,
                              std::span<const uint8_t> data) {
    // The count is the number of data bytes plus 3. An increment of 1 gives _AUTOINC and any other
    // value gives _NON_AUTOINC. Example: address 0x20, increment 1 and data 01 02 give
    // "\t5,\t_AUTOINC,\t0x20,\t0x01,0x02,\r\n".
    std::string line = platform::Format("\t%d,\t%s,\t0x%02X,\t", static_cast<int>(data.size() + 3),
                                        increment == 1 ? "_AUTOINC" : "_NON_AUTOINC", address);
    for (uint8_t byte : data) line += platform::Format("0x%02X,", byte);
    return line + "\r\n";
  }

  int32_t delayRatio_;
  RunSink& sink_;
  uint8_t lastPage_ = 0;
};

}  // namespace

std::string NormaliseLineEnds(std::string_view text) {
  // Every CR becomes LF, so a CRLF becomes two LFs until the pair is merged. The merge also drops
  // an empty line between LF breaks, so "a\n\nb" ends as "a\r\nb".
  std::string lines = ReplaceAll(text, "\r", "\n");
  lines = ReplaceAll(lines, "\n\n", "\n");
  return ReplaceAll(lines, "\n", "\r\n");
}

std::vector<uint8_t> EncryptedPayload(std::span<const uint8_t> table) {
  std::vector<uint8_t> payload;
  // Both words hold the table size. Example: a 300-byte table gives 2C 01 00 00 twice and a
  // 308-byte payload.
  PutLE32(payload, static_cast<uint32_t>(table.size()));
  PutLE32(payload, static_cast<uint32_t>(table.size()));
  payload.insert(payload.end(), table.begin(), table.end());
  return payload;
}

bool IsEncryptedPayload(std::span<const uint8_t> payload) {
  // A saved table is never empty; the zeros of an unbound library are no payload.
  return payload.size() > 8 && LE32(payload) == payload.size() - 8 &&
         LE32(payload.subspan(4)) == payload.size() - 8;
}

std::optional<Payload> ParsePayload(std::span<const uint8_t> payload) {
  if (payload.size() < 8) return std::nullopt;
  // Only length is checked against the size, and the table must fit after the eight header bytes.
  uint32_t total = LE32(payload), length = LE32(payload.subspan(4));
  if (length > payload.size() - 8) return std::nullopt;
  Payload parsed;
  parsed.table.assign(payload.begin() + 8, payload.begin() + 8 + length);
  // Four bytes of unknown meaning sit between the table and the expected values.
  size_t expectedAt = size_t{12} + length;
  // Example: with length 10, total 20 and 30 bytes, the table is bytes 8 to 17, four bytes are
  // skipped and the expected values run from byte 22 to the end. A payload made by
  // EncryptedPayload has total equal to length, so it has no expected values.
  if (total > length && expectedAt < payload.size())
    parsed.expected.assign(payload.begin() + static_cast<ptrdiff_t>(expectedAt), payload.end());
  return parsed;
}

bool TableToCatalogueLines(std::span<const uint8_t> table, std::span<const uint8_t> expected,
                           ScriptDocument& document, platform::UserPrompt& prompt) {
  size_t nextExpected = 0;
  // Rows are appended, not replaced. A command that cannot be decoded stops the loop, and the rows
  // before it are kept.
  for (size_t at = 0; at < table.size();) {
    std::vector<std::string> texts;
    size_t consumed = 0;
    if (!DecodeCommand(table.subspan(at), texts, consumed)) {
      prompt.Message(kFileIllegalMessage);
      return false;
    }
    std::string row = CatalogueRowText(table[at], texts);
    std::string result;
    // Each row whose text names a Read takes the next expected byte, in order, as its result.
    // Other rows, and reads after the last expected byte, get an empty result.
    if (row.find("Read") != std::string::npos && nextExpected < expected.size())
      result = platform::Format("0x%02X", expected[nextExpected++]);
    document.instructions.push_back(row);
    document.results.push_back(result);
    at += consumed;
  }
  return true;
}

std::optional<std::string> CommandListToGtText(const std::vector<std::string>& rows,
                                               int32_t delayRatio, platform::UserPrompt& prompt,
                                               RunSink& sink) {
  GtWriter writer(delayRatio, sink);
  std::string text;
  for (const std::string& row : rows) {
    std::vector<uint8_t> command;
    // Any row that cannot be encoded or converted aborts the whole conversion with its message.
    if (!EncodeCatalogueLine(row, command)) {
      prompt.Message(kItemConvertFailMessage);
      return std::nullopt;
    }
    RowText converted = writer.Convert(command);
    if (converted.failure) {
      prompt.Message(converted.failure);
      return std::nullopt;
    }
    text += converted.text;
  }
  return text;
}

std::string ResultsCsvText(std::string_view text, const std::vector<std::string>& results) {
  std::string csv = "Cmd, Result, \r\n";
  std::vector<std::string_view> lines = Split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    // The line as the editor shows it: only its line end goes; a command row's leading tab stays.
    std::string_view shown = lines[i];
    if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
    // Commas become semicolons so the line stays in one CSV field. Line i is paired with
    // results[i], which is left empty when there is none.
    std::string line = ReplaceAll(shown, ",", ";");
    csv += line + ", " + (i < results.size() ? results[i] : std::string()) + ", \r\n";
  }
  return csv;
}

size_t InsertReadBacks(std::string& text, int32_t delayTime, std::vector<std::string>& results) {
  // The line's own messages were shown when it was written or run; the ratio only shapes delays,
  // which get no read-back.
  platform::ScriptedPrompt silent;
  std::vector<uint8_t> table(kTableCapacity);
  std::string output;
  size_t inserted = 0, lineIndex = 0;
  // lineIndex counts lines of the original text, so inserted is added to it to find the matching
  // row in results.
  for (size_t start = 0; start < text.size(); ++lineIndex) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line = std::string_view(text).substr(start, end - start);
    start = end;
    output += line;
    std::string_view trimmed = Trim(line);
    // Only lines starting with a digit can yield read-backs. Other lines, and lines that fail to
    // translate, are copied as they are.
    if (trimmed.empty() || !std::isdigit(static_cast<unsigned char>(trimmed[0]))) continue;
    size_t length = 0;
    if (script::ConvertGtToCmdTable(line, kDefaultDelayRatio, table, length, silent) != 0) continue;
    std::string lines = ReadBackLines(std::span(table).first(length), delayTime);
    if (lines.empty()) continue;
    // A last line without an ending gets one before the read-back lines follow.
    if (!output.ends_with('\n')) output += "\r\n";
    output += lines;
    size_t added = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
    size_t at = std::min(lineIndex + inserted + 1, results.size());
    results.insert(results.begin() + static_cast<ptrdiff_t>(at), added, std::string());
    inserted += added;
  }
  if (inserted > 0) text = output;
  return inserted;
}

ScriptFiles::ScriptFiles(ScriptDocument& document, RunOptions& options,
                         platform::UserPrompt& prompt, RunSink& sink,
                         crypto::CLxAESEncryptComm* aes)
    : document_(document), options_(options), prompt_(prompt), sink_(sink), aes_(aes) {}

LoadOutcome ScriptFiles::Load() {
  // The user is asked only when rows exist and are marked modified.
  if (!document_.instructions.empty() && document_.modified &&
      prompt_.Message(kChangesLostQuestion, platform::PromptButtons::OkCancel) !=
          platform::PromptAnswer::Ok)
    return LoadOutcome::NoFile;
  std::string path = lastPath_;
  // The dialog starts from the last path and offers the .bin filter when encrypting, the text
  // filter otherwise.
  if (!files::AskOpenFileName(prompt_, encrypt ? kBinFilter : kTextFilter, path))
    return LoadOutcome::NoFile;
  lastPath_ = path;
  bool loaded = LoadScript(path);
  // An encrypted script is never remembered as lastScript.
  if (loaded) lastScript = encrypt ? std::string() : path;
  // The modified mark is cleared even when loading failed.
  document_.modified = false;
  return loaded ? LoadOutcome::Loaded : LoadOutcome::Failed;
}

bool ScriptFiles::LoadScript(const std::string& path) {
  std::error_code notAFile;
  if (!std::filesystem::is_regular_file(path, notAFile)) {
    prompt_.Message(kOpenFileFailMessage);
    return false;
  }
  // Rows, results and selection are cleared before the file is read, for text files too.
  document_.instructions.clear();
  document_.results.clear();
  document_.selectedRow.reset();
  platform::ReadError error;
  // An oversized file is named with the reason; other failures say what they always said.
  auto openFailed = [&] {
    prompt_.Message(error.tooLarge ? std::string(kOpenFileFailMessage) + " " + error.text
                                   : std::string(kOpenFileFailMessage));
    return false;
  };
  if (!IsBinPath(path)) {
    auto text = files::ReadTextFile(path, &error);
    // An unreadable or empty text file fails.
    if (!text || text->empty()) return openFailed();
    document_.text = NormaliseLineEnds(*text);
    document_.caret = TextCaret{};
    document_.mode = EditMode::Text;
    return true;
  }
  const std::optional<std::string> file = platform::ReadWholeFile(path, &error);
  if (!file) return openFailed();
  std::vector<uint8_t> bytes(file->begin(), file->end());
  Payload payload{bytes, {}};
  // With encrypt on, the file must decrypt to a payload that parses. With it off and an AES object
  // present, a file that decrypts to a well-formed payload is refused.
  if (encrypt) {
    auto parsed = ParsePayload(Decrypted(bytes));
    if (!parsed) {
      prompt_.Message(kFileIllegalMessage);
      return false;
    }
    payload = *parsed;
  } else if (aes_ && IsEncryptedPayload(Decrypted(bytes))) {
    // Read plainly, an encrypted script is random bytes that may well decode into commands.
    prompt_.Message(kFileIllegalMessage);
    return false;
  }
  // The rows before a command that cannot be decoded stay to be looked at, but a script that
  // did not load whole is no script to run.
  bool whole = TableToCatalogueLines(payload.table, payload.expected, document_, prompt_);
  // Command mode and the first row are set even when decoding stopped part way.
  document_.mode = EditMode::Command;
  document_.selectedRow =
      document_.instructions.empty() ? std::nullopt : std::optional<size_t>(0);
  return whole;
}

std::vector<uint8_t> ScriptFiles::Decrypted(std::span<const uint8_t> bytes) const {
  // Without an AES object, or for no bytes, the result is zeros of the same length, which
  // IsEncryptedPayload never accepts.
  std::vector<uint8_t> plain(bytes.size(), 0);
  if (aes_ && !bytes.empty())
    aes_->Decrypt(bytes.data(), static_cast<uint32_t>(bytes.size()), plain.data());
  return plain;
}

bool ScriptFiles::Save() {
  std::string path = lastPath_;
  // With saveReadResult set, the chosen path gets the CSV of results; lastPath_ and the modified
  // mark stay as they were.
  if (saveReadResult) {
    return files::AskSaveFileName(prompt_, kCsvFilter, path) && ExportResults(path);
  }
  if (!files::AskSaveFileName(prompt_, encrypt ? kBinFilter : kTextFilter, path)) return false;
  // The path is remembered even if the save then fails.
  lastPath_ = path;
  if (!SaveScript(path)) return false;
  lastScript = encrypt ? std::string() : path;
  document_.modified = false;
  return true;
}

bool ScriptFiles::ExportResults(const std::string& path) {
  // CSV export works in text mode only; empty text writes nothing and shows no message.
  if (document_.mode == EditMode::Command) {
    prompt_.Message(kNotSupportMessage);
    return false;
  }
  if (document_.text.empty()) return false;
  return files::WriteTextFile(prompt_, path, ResultsCsvText(document_.text, document_.results));
}

// The table of the script for a .bin file; no value (after the message) when it has none.
std::optional<std::vector<uint8_t>> ScriptFiles::ScriptTable() {
  std::vector<uint8_t> table;
  if (document_.mode == EditMode::Command) {
    for (size_t row = 0; row < document_.instructions.size(); ++row) {
      // Each row is selected as it is encoded, so a failure leaves the failing row selected.
      document_.selectedRow = row;
      if (!EncodeCatalogueLine(document_.instructions[row], table)) {
        prompt_.Message(kSelectionConvertFailMessage);
        return std::nullopt;
      }
    }
    return table;
  }
  // Text mode translates the whole text at full capacity, with messages going to the user, then
  // trims the table to its length.
  table.resize(kTableCapacity);
  size_t length = 0;
  if (script::ConvertGtToCmdTable(document_.text, options_.delayRatio, table, length, prompt_) !=
      0) {
    prompt_.Message(kConvertFailMessage);
    return std::nullopt;
  }
  table.resize(length);
  return table;
}

bool ScriptFiles::SaveScript(const std::string& path) {
  if (document_.mode == EditMode::Command && document_.instructions.empty()) return false;
  std::string bytes;
  if (!IsBinPath(path)) {
    std::optional<std::string> text = document_.text;
    if (document_.mode == EditMode::Command)
      text = CommandListToGtText(document_.instructions, options_.delayRatio, prompt_, sink_);
    // A failed conversion keeps the old file and the modified mark: the user's rows live on.
    if (!text) {
      prompt_.Message(kNotSavedMessage);
      return false;
    }
    return files::WriteTextFile(prompt_, path, *text);
  }
  auto table = ScriptTable();
  if (!table) {
    prompt_.Message(kNotSavedMessage);
    return false;
  }
  // Encrypted files hold the length-prefixed payload; plain .bin files hold the bare table.
  if (encrypt) {
    std::vector<uint8_t> payload = EncryptedPayload(*table);
    bytes.assign(payload.size(), '\0');
    if (aes_)
      aes_->Encrypt(payload.data(), static_cast<uint32_t>(payload.size()),
                    reinterpret_cast<uint8_t*>(bytes.data()));
  } else {
    bytes.assign(table->begin(), table->end());
  }
  return files::WriteFileReplacing(prompt_, path, bytes);
}

void ScriptFiles::Insert() {
  // The text is made uniform first when asked; a failed uniform pass shows its code and changes
  // nothing.
  if (options_.uniform) {
    std::string uniform;
    if (int32_t code = UniformGtText(document_.text, options_.delayRatio, uniform); code != 0) {
      sink_.ShowResult(code);
      return;
    }
    document_.text = uniform;
  }
  // Only an insert that added lines marks the document modified and confirms.
  if (InsertReadBacks(document_.text, options_.delayTime, document_.results) == 0) return;
  document_.modified = true;
  prompt_.Message(kInsertOkMessage);
}

}  // namespace vorlik::scriptor
