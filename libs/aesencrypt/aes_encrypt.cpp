#include "libs/aesencrypt/aes_encrypt.h"

#include "libs/aesencrypt/aes_ctr.h"
#include "libs/aesencrypt/built_in_key.h"

namespace {

// The exports return nothing (their callers ignore any result), so a failure inside OpenSSL
// leaves `out` as the caller filled it.
void Transform(const uint8_t* in, uint32_t size, uint8_t* out) {
  using namespace vorlik::aesencrypt;
  if (!in || !out || size == 0) return;
  AesCtr256(kBuiltInKey, kBuiltInCounter, in, size, out);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void EncryptDataByAES(const uint8_t* in, uint32_t size,
                                                             uint8_t* out) {
  Transform(in, size, out);
}

__attribute__((visibility("default"))) void DecryptDataByAES(const uint8_t* in, uint32_t size,
                                                             uint8_t* out) {
  Transform(in, size, out);
}

}  // extern "C"
