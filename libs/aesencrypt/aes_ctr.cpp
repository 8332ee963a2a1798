/*
 * Runs AES-256-CTR through OpenSSL's EVP interface: one context takes the key and counter, the
 * buffer goes through in pieces whose key-stream position carries over, and finishing checks that
 * nothing was held back.
 */
#include "libs/aesencrypt/aes_ctr.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace vorlik::aesencrypt {
namespace {

// Lets unique_ptr free the context on every return path, including the early failures.
struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

bool AesCtr256(std::span<const uint8_t, kAesKeyBytes> key,
               std::span<const uint8_t, kAesBlockBytes> counter, const uint8_t* in, size_t size,
               uint8_t* out, size_t pieceBytes) {
  // Zero bytes succeed before the pointer checks, so null buffers pass when there is nothing to
  // do.
  if (size == 0) return true;
  if (!in || !out || pieceBytes == 0 || pieceBytes > kMaxPieceBytes) return false;
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_ctr(), nullptr, key.data(), counter.data()) != 1) {
    return false;
  }
  for (size_t done = 0; done < size;) {
    // Example: size 40 with pieceBytes 16 gives pieces of 16, 16 and 8.
    const int piece = static_cast<int>(std::min(pieceBytes, size - done));
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), out + done, &written, in + done, piece) != 1 ||
        written != piece) {
      return false;
    }
    done += static_cast<size_t>(piece);
  }
  // A stream mode keeps nothing back, but finishing keeps OpenSSL's contract.
  int tail = 0;
  return EVP_EncryptFinal_ex(context.get(), out + size, &tail) == 1 && tail == 0;
}

}  // namespace vorlik::aesencrypt
