// Read All dump files: the text in the locale's code set with a terminating zero byte, either
// plain or passed through the encryption library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/atomic_file.h"
#include "platform/core/user_prompt.h"

namespace vorlik::regdesk {

// kNotEncrypted: encryption was required and the library did not encrypt; nothing was written.
enum class DumpSave { kFailed, kPlain, kEncrypted, kNotEncrypted };

// Writes `text` to `path`, atomically (a failure leaves an old file whole and has told the user).
// With `aes` the bytes go through its Encrypt; when the library did not encrypt them (it is not
// loaded, or lacks the function) the plain text is written instead of its zero-filled buffer,
// unless `encryptionRequired`: then nothing is written.
DumpSave SaveDumpFile(platform::UserPrompt& prompt, const std::string& path,
                      std::string_view text, crypto::CLxAESEncryptComm* aes,
                      bool encryptionRequired = false);

// The text of a dump file's bytes up to the terminating zero, decrypted through `aes` (when given)
// unless they start as a Read All text, converted from the locale's code set.
std::string DumpFileText(std::string bytes, crypto::CLxAESEncryptComm* aes);

// The text of a dump file up to its terminating zero; a file that does not start as a Read All
// text is decrypted through `aes` when given. No value when the file cannot be read or is too
// large (platform::ReadWholeFile), `error` saying which.
std::optional<std::string> LoadDumpFile(const std::string& path, crypto::CLxAESEncryptComm* aes,
                                        platform::ReadError* error = nullptr);

}  // namespace vorlik::regdesk
