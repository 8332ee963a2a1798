// CLxAESEncryptComm: the binding of the encryption library AESEncrypt/AESEncrypt.so, which
// encrypted scripts and register dumps go through. The library's output is as long as its input
// and decrypting restores the input, so every file format can treat it as a plain transformation.
//
// The loaded library and its two functions are shared by every object of this class in one
// deliverable: the owner (the script page, the compare window) binds once and releases when it is
// destroyed; any other object may encrypt meanwhile. Calls may come from any thread; a release
// waits for a running encryption to finish.
#pragma once

#include <cstdint>
#include <string>

namespace vorlik::crypto {

// The library's path below the program folder.
inline constexpr char kAesEncryptLibrary[] = "AESEncrypt/AESEncrypt.so";

class CLxAESEncryptComm {
 public:
  virtual ~CLxAESEncryptComm() = default;

  // Releases what is bound, then loads kAesEncryptLibrary from the program folder and looks up
  // EncryptDataByAES and DecryptDataByAES. False when the library cannot be loaded; a function it
  // does not export stays unbound, and its operation below then does nothing.
  bool Bind();
  // The same from another folder (absolute, ending in '/'), for programs and tests that do not
  // run from the program folder. A relative folder is refused.
  bool Bind(const std::string& programFolder);

  // Pass `size` bytes at `input` to the library, which writes `size` bytes to `output` (the
  // caller's buffer, zero-filled by the caller). When the function is not bound nothing happens
  // and `output` keeps its zero filling.
  void Encrypt(const uint8_t* input, uint32_t size, uint8_t* output);
  void Decrypt(const uint8_t* input, uint32_t size, uint8_t* output);

  // Unloads the library and clears both functions.
  void Release();
};

}  // namespace vorlik::crypto
