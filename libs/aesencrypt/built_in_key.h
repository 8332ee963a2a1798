// The key and initial counter block every copy of the library uses, so that a file encrypted on
// one machine opens on another. Internal to the library; see aes_encrypt.h for what that means
// for the protection.
#pragma once

#include <array>
#include <cstdint>

#include "libs/aesencrypt/aes_ctr.h"

namespace vorlik::aesencrypt {

extern const std::array<uint8_t, kAesKeyBytes> kBuiltInKey;
extern const std::array<uint8_t, kAesBlockBytes> kBuiltInCounter;

}  // namespace vorlik::aesencrypt
