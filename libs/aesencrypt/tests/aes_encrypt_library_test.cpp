// The built AESEncrypt.so, loaded the way the binding loads it, through its two exports.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "libs/aesencrypt/aes_ctr.h"
#include "libs/aesencrypt/built_in_key.h"
#include "platform/core/dynamic_library.h"

namespace vorlik::aesencrypt {
namespace {

using Transform = void (*)(const uint8_t*, uint32_t, uint8_t*);

// Each test opens the built library anew and looks up both exports by name; SetUp's asserts stop
// the test before a null function pointer could be called.
class AesEncryptLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Open(VORLIK_BIN_DIR "AESEncrypt/AESEncrypt.so")) << library_.Error();
    encrypt_ = library_.As<Transform>("EncryptDataByAES");
    decrypt_ = library_.As<Transform>("DecryptDataByAES");
    ASSERT_NE(encrypt_, nullptr);
    ASSERT_NE(decrypt_, nullptr);
  }

  // Seeded, so each length gets the same bytes on every run and a failure can be repeated.
  static std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(generator());
    return bytes;
  }

  std::vector<uint8_t> Apply(Transform function, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> output(input.size());
    // The size is cast to uint32_t as the export takes it; the inputs here stay far below that
    // range.
    function(input.data(), static_cast<uint32_t>(input.size()), output.data());
    return output;
  }

  platform::DynamicLibrary library_;
  Transform encrypt_ = nullptr;
  Transform decrypt_ = nullptr;
};

TEST_F(AesEncryptLibrary, DecryptRestoresEveryLengthFromZeroToThousand) {
  // Starting at 0 covers the export's early return for an empty buffer.
  for (size_t length = 0; length <= 1000; ++length) {
    std::vector<uint8_t> plain = RandomBytes(length, static_cast<unsigned>(length));
    std::vector<uint8_t> cipher = Apply(encrypt_, plain);
    ASSERT_EQ(cipher.size(), length);
    // A short output can equal its input by chance (one in 256 for a single byte), so a change is
    // only required from 8 bytes up.
    if (length >= 8) {
      ASSERT_NE(cipher, plain) << length << " bytes left as they were";
    }
    ASSERT_EQ(Apply(decrypt_, cipher), plain) << length << " bytes";
  }
}

// The exports are AES-256-CTR under the built-in key and counter, not merely some inverse pair.
TEST_F(AesEncryptLibrary, IsAesCtrUnderTheBuiltInKey) {
  std::vector<uint8_t> plain = RandomBytes(777, 1);
  std::vector<uint8_t> expected(plain.size());
  // Computes the expected bytes with the cipher linked into the test itself, so the comparison
  // checks the key and counter the exports use.
  ASSERT_TRUE(AesCtr256(kBuiltInKey, kBuiltInCounter, plain.data(), plain.size(), expected.data()));
  EXPECT_EQ(Apply(encrypt_, plain), expected);
  EXPECT_EQ(Apply(decrypt_, expected), plain);
}

TEST_F(AesEncryptLibrary, WorksInPlace) {
  std::vector<uint8_t> plain = RandomBytes(100, 2);
  std::vector<uint8_t> buffer = plain;
  encrypt_(buffer.data(), static_cast<uint32_t>(buffer.size()), buffer.data());
  // The output written in place must equal the output written into a separate buffer.
  EXPECT_EQ(buffer, Apply(encrypt_, plain));
  decrypt_(buffer.data(), static_cast<uint32_t>(buffer.size()), buffer.data());
  EXPECT_EQ(buffer, plain);
}

TEST_F(AesEncryptLibrary, NullPointersChangeNothing) {
  std::vector<uint8_t> input = RandomBytes(32, 3);
  std::vector<uint8_t> output(32, 0);
  for (Transform function : {encrypt_, decrypt_}) {
    // Each call has a null pointer or size 0, so Transform returns before writing and output stays
    // zero.
    function(nullptr, 32, output.data());
    function(input.data(), 32, nullptr);
    function(nullptr, 0, nullptr);
    function(input.data(), 0, output.data());
  }
  EXPECT_EQ(output, std::vector<uint8_t>(32, 0));
}

TEST_F(AesEncryptLibrary, KeepsItsKeyOutOfTheSymbolTable) {
  // The library's own code is built with hidden visibility; only the C exports are visible.
  EXPECT_EQ(library_.Symbol("_ZN6vorlik10aesencrypt11kBuiltInKeyE"), nullptr);
}

}  // namespace
}  // namespace vorlik::aesencrypt
