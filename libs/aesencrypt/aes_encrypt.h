// AESEncrypt.so: the encryption library that the script tool and the register tool load at run
// time to store scripts and register dumps encrypted.
//
// The cipher is AES-256 in counter mode (OpenSSL libcrypto) with a key and an initial counter
// block built into this library. Counter mode makes the output exactly as long as the input, for
// any length including 0, and makes decryption the same operation as encryption.
//
// What it protects against: casual reading of a script or a dump with a text or hex viewer, and
// editing it by hand without the tool. What it does not protect against: anyone who holds the
// program can decrypt every file, because the key ships inside this library; and it does not
// detect tampering (there is no authentication tag, a changed byte decrypts to a changed byte).
// It is obfuscation with a real cipher, not secrecy.
#pragma once

#include <cstdint>

extern "C" {

// Both take `size` bytes at `in` and write `size` bytes to `out` (the caller's buffer; `in` and
// `out` may be the same buffer). Nothing happens when a pointer is null or `size` is 0.
void EncryptDataByAES(const uint8_t* in, uint32_t size, uint8_t* out);
void DecryptDataByAES(const uint8_t* in, uint32_t size, uint8_t* out);

}  // extern "C"
