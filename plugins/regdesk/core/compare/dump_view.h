// "Load" and "Save" of the compare window: one dump, decrypted when it is an encrypted file, shown
// as rows of key and value, and saved again as a plain dump.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/user_prompt.h"

namespace vorlik::regdesk {

inline constexpr std::string_view kOpenFileError = "Open File Error!";
inline constexpr std::string_view kDataEmpty = "Data is empty!";

struct DumpView {
  std::string text;  // the dump's text (UTF-8), decrypted
  std::vector<std::pair<std::string, std::string>> rows;  // key, value
};

// The rows of a dump's text: every line holding "0x", without blanks, split at its first '='.
std::vector<std::pair<std::string, std::string>> DumpViewRows(std::string_view text);

// "Load": "File is illegal!" for a path that is no file, "Open File Error!" for one that cannot
// be read; a file that is not plain text is decrypted through `aes` when given.
std::optional<DumpView> LoadDumpView(const std::string& path, crypto::CLxAESEncryptComm* aes,
                                     platform::UserPrompt& prompt);

// "Save": the loaded text as a plain dump file ("Data is empty!" when nothing is loaded). False
// when nothing was saved (the user has been told why).
bool SaveDumpView(const DumpView& view, const std::string& path, platform::UserPrompt& prompt);

}  // namespace vorlik::regdesk
