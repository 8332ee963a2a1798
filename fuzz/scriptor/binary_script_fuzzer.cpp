// Binary scripts on any bytes, as the script page loads them: a plain file is a command table, an
// encrypted one decrypts to a payload (two lengths, the table, the expected values). Every table
// becomes instruction rows up to the first command that does not decode, and those rows encode
// back to exactly the bytes they came from. An encrypted payload decrypts to what was encrypted.
#include <cstdlib>
#include <vector>

#include "libs/aesencrypt/aes_encrypt.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/script_document.h"
#include "plugins/scriptor/core/script_files.h"

namespace {

using namespace vorlik::scriptor;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The rows of `table`, and that they encode back to the decodable part of it.
void CheckRows(std::span<const uint8_t> table, std::span<const uint8_t> expected) {
  ScriptDocument document;
  vorlik::platform::ScriptedPrompt prompt;
  const bool whole = TableToCatalogueLines(table, expected, document, prompt);
  Require(document.results.size() == document.instructions.size());

  size_t decoded = 0, commands = 0;
  std::vector<std::string> texts;
  for (size_t consumed = 0; decoded < table.size() &&
                            DecodeCommand(table.subspan(decoded), texts, consumed);
       decoded += consumed)
    ++commands;
  Require(document.instructions.size() == commands);
  Require(whole == (decoded == table.size()));
  Require(whole == prompt.Messages().empty());

  std::vector<uint8_t> encoded;
  for (const std::string& row : document.instructions) Require(EncodeCatalogueLine(row, encoded));
  Require(std::equal(encoded.begin(), encoded.end(), table.begin(), table.begin() + decoded) &&
          encoded.size() == decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  CheckRows(bytes, {});

  // The same bytes as an encrypted file.
  std::vector<uint8_t> plain(size);
  if (size > 0) DecryptDataByAES(data, static_cast<uint32_t>(size), plain.data());
  if (const std::optional<Payload> payload = ParsePayload(plain)) {
    CheckRows(payload->table, payload->expected);
    // Saved again, the table makes a payload that reads back as the same table.
    const std::vector<uint8_t> again = EncryptedPayload(payload->table);
    std::vector<uint8_t> encrypted(again.size()), decrypted(again.size());
    EncryptDataByAES(again.data(), static_cast<uint32_t>(again.size()), encrypted.data());
    DecryptDataByAES(encrypted.data(), static_cast<uint32_t>(encrypted.size()), decrypted.data());
    Require(decrypted == again);
    const std::optional<Payload> reread = ParsePayload(decrypted);
    Require(reread && reread->table == payload->table && reread->expected.empty());
  }
  return 0;
}
