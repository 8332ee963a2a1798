// AES-256 in counter mode over OpenSSL libcrypto. Internal to the library.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorlik::aesencrypt {

inline constexpr size_t kAesKeyBytes = 32;
inline constexpr size_t kAesBlockBytes = 16;

// OpenSSL takes an int length per call; larger buffers go through in pieces of this size (a whole
// number of blocks, although the counter state carries over any split).
inline constexpr size_t kMaxPieceBytes = (INT_MAX / kAesBlockBytes) * kAesBlockBytes;

// XORs `size` bytes of `in` with the key stream that starts at `counter` (a 128-bit big-endian
// counter incremented per block) into `out`; `in` and `out` may be the same buffer. Encryption
// and decryption are this one operation. `pieceBytes` bounds each call into OpenSSL. False when
// OpenSSL fails; `out` may then be partly written.
bool AesCtr256(std::span<const uint8_t, kAesKeyBytes> key,
               std::span<const uint8_t, kAesBlockBytes> counter, const uint8_t* in, size_t size,
               uint8_t* out, size_t pieceBytes = kMaxPieceBytes);

}  // namespace vorlik::aesencrypt
