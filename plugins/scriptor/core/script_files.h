// Script files: GT text (.txt or any other extension), binary command tables (.bin), plain or
// encrypted, the CSV export of the results, the default command files of the two DefaultGT/
// folders, and the conversions between instruction rows, command tables and GT text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor {

inline constexpr char kOpenFileFailMessage[] = "Open file fail!";
inline constexpr char kFileIllegalMessage[] = "File is illegal!";
inline constexpr char kItemConvertFailMessage[] = "Current item convert fail!";
inline constexpr char kCmdNotGtMessage[] = "Current cmd cannot be converted to GT!";
inline constexpr char kSelectionConvertFailMessage[] = "Convert current selection Cmd fail!";
inline constexpr char kConvertFailMessage[] = "Convert fail!";
inline constexpr char kNotSavedMessage[] = "The file was not saved!";
inline constexpr char kNotSupportMessage[] = "Not Support!!!";
inline constexpr char kChangesLostQuestion[] =
    "Current changed will be lost, do you want to continue?";
inline constexpr char kInsertOkMessage[] = "Insert OK.";
inline constexpr int32_t kReadCheckValueLost = 0x1604;

inline constexpr char kTextFilter[] = "Txt file|*.txt|Bin file|*.bin||";
inline constexpr char kBinFilter[] = "Bin file|*.bin||";
inline constexpr char kCsvFilter[] = "csv File(*.csv)|*.csv||";

// Every '\r' becomes '\n', then every "\n\n" one '\n' (so "\r\n" and a doubled break are one
// break), then every '\n' "\r\n".
std::string NormaliseLineEnds(std::string_view text);

// An encrypted script's payload before encryption: total length and table length (both the
// table's, little-endian), then the table.
std::vector<uint8_t> EncryptedPayload(std::span<const uint8_t> table);

struct Payload {
  std::vector<uint8_t> table;
  std::vector<uint8_t> expected;  // one byte per reading row, when the payload carries them
};
// No value when the header announces more table than the payload holds.
std::optional<Payload> ParsePayload(std::span<const uint8_t> payload);
// The payload of an encrypted script as Save writes it: both lengths are the size of the rest.
// Other bytes, such as a plain table passed through the decryption, match with a chance of 2^-64.
bool IsEncryptedPayload(std::span<const uint8_t> payload);

// Fills the instruction rows and result rows from a command table. A command that cannot be
// decoded shows kFileIllegalMessage, ends the walk and gives false (the rows before it stay).
bool TableToCatalogueLines(std::span<const uint8_t> table, std::span<const uint8_t> expected,
                           ScriptDocument& document, platform::UserPrompt& prompt);

// The instruction rows as GT text. A row that cannot be converted shows its message and gives
// no value. Every ReadReg row loses its expected value: kReadCheckValueLost goes to `sink`.
std::optional<std::string> CommandListToGtText(const std::vector<std::string>& rows,
                                               int32_t delayRatio, platform::UserPrompt& prompt,
                                               RunSink& sink);

// "Cmd, Result, " then one line per text line (commas turned into semicolons) with its result.
std::string ResultsCsvText(std::string_view text, const std::vector<std::string>& results);

// After every line that starts with a digit and translates, a delay line and a read-back line
// per register it writes, checked against what the write left there: `8'b` patterns for 8-bit
// writes, `X` for the bits a bit write keeps, `//NAREAD32(1, a) 32'b...` for 32-bit writes. The
// result rows get empty rows at the same places. Returns the number of lines inserted.
size_t InsertReadBacks(std::string& text, int32_t delayTime, std::vector<std::string>& results);

// How the Load button ended. Only a load that got a file changes the page: the question or the
// file dialog cancelled, or a name the dialog refused, leave everything as it was.
enum class LoadOutcome { NoFile, Failed, Loaded };

// Load and Save of the page, over a document. `aes` is null when the encryption library is not
// bound; then an encrypted file is read as zeros and written as zeros, as the library's
// binding does.
class ScriptFiles {
 public:
  ScriptFiles(ScriptDocument& document, RunOptions& options, platform::UserPrompt& prompt,
              RunSink& sink, crypto::CLxAESEncryptComm* aes);

  bool encrypt = false;         // the Encrypt box
  bool saveReadResult = false;  // "Save Read Result"
  // The file of the last Load or Save, empty when that was encrypted: an encrypted script is
  // never opened again by itself.
  std::string lastScript;

  // The Load button: the question, the file dialog, then LoadScript, after which the script
  // counts as unmodified whether it loaded or not.
  LoadOutcome Load();
  // The Save button: the CSV export with "Save Read Result", else the dialog and SaveScript.
  bool Save();
  // False (after its message) when the file did not load whole: missing, unreadable or empty, a
  // command that cannot be decoded (the rows before it stay), a payload that does not add up, or
  // a script saved encrypted read without `encrypt`.
  bool LoadScript(const std::string& path);
  // False, with the file untouched, when the script could not be converted or written.
  bool SaveScript(const std::string& path);
  // Insert: read-back lines after every write entry of the text (text mode).
  void Insert();

 private:
  bool ExportResults(const std::string& path);
  // The bytes through the decryption; zeros when the library is not bound.
  std::vector<uint8_t> Decrypted(std::span<const uint8_t> bytes) const;
  std::optional<std::vector<uint8_t>> ScriptTable();

  ScriptDocument& document_;
  RunOptions& options_;
  platform::UserPrompt& prompt_;
  RunSink& sink_;
  crypto::CLxAESEncryptComm* aes_;
  std::string lastPath_;
};

}  // namespace vorlik::scriptor
