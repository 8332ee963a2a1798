/*
 * Saves and loads Read All dumps. A save converts the UTF-8 text to the locale's code set, appends
 * a zero byte, may encrypt the bytes into a buffer of the same size, and writes them through a
 * replacing write. A load reads the whole file, decrypts it unless it already starts as a Read All
 * text, cuts it at the first zero byte and converts it back to UTF-8.
 */
#include "plugins/regdesk/core/operations/dump_file.h"

#include <algorithm>
#include <vector>

#include "common/files/file_replace.h"
#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"

namespace vorlik::regdesk {

namespace {

constexpr std::string_view kPlainStart = "[ReadAll]";

}  // namespace

DumpSave SaveDumpFile(platform::UserPrompt& prompt, const std::string& path,
                      std::string_view text, crypto::CLxAESEncryptComm* aes,
                      bool encryptionRequired) {
  std::string bytes = platform::Utf8ToLocale(text);
  // The zero byte is saved, and encrypted, along with the text; after decryption it marks where
  // the text ends.
  bytes.push_back('\0');
  DumpSave kind = DumpSave::kPlain;
  if (aes) {
    // The buffer starts zero-filled, so an output that stays all zeros shows that Encrypt wrote
    // nothing.
    std::string encrypted(bytes.size(), '\0');
    aes->Encrypt(reinterpret_cast<const uint8_t*>(bytes.data()),
                 static_cast<uint32_t>(bytes.size()), reinterpret_cast<uint8_t*>(encrypted.data()));
    // An untouched buffer means nothing was encrypted; the text itself is never all zeros.
    if (std::any_of(encrypted.begin(), encrypted.end(), [](char c) { return c != '\0'; })) {
      bytes = std::move(encrypted);
      kind = DumpSave::kEncrypted;
    } else if (encryptionRequired) {
      return DumpSave::kNotEncrypted;
    }
  }
  // The save kind is reported only when the write succeeded.
  return files::WriteFileReplacing(prompt, path, bytes) ? kind : DumpSave::kFailed;
}

std::optional<std::string> LoadDumpFile(const std::string& path, crypto::CLxAESEncryptComm* aes,
                                        platform::ReadError* error) {
  std::optional<std::string> bytes = platform::ReadWholeFile(path, error);
  if (!bytes) return std::nullopt;
  return DumpFileText(std::move(*bytes), aes);
}

std::string DumpFileText(std::string bytes, crypto::CLxAESEncryptComm* aes) {
  // A plain dump is recognized by its opening and read as it is, even when an encryption object is
  // given.
  if (aes && !bytes.starts_with(kPlainStart)) {
    std::string plain(bytes.size(), '\0');
    aes->Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()),
                 static_cast<uint32_t>(bytes.size()), reinterpret_cast<uint8_t*>(plain.data()));
    bytes = std::move(plain);
  }
  // find returns npos when there is no zero byte, and std::min then keeps every byte.
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  return platform::LocaleToUtf8(bytes);
}

}  // namespace vorlik::regdesk
