// The cipher against NIST SP 800-38A, appendix F.5.5 and F.5.6 (CTR-AES256.Encrypt/.Decrypt).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "libs/aesencrypt/aes_ctr.h"

namespace vorlik::aesencrypt {
namespace {

// Reads two hex digits per byte; the loop bound leaves out a trailing odd digit.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

const std::vector<uint8_t> kNistKey =
    FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::vector<uint8_t> kNistCounter = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
const std::vector<uint8_t> kNistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
const std::vector<uint8_t> kNistCipher = FromHex(
    "601ec313775789a5b7a7f504bbf3d228"
    "f443e3ca4d62b59aca84e990cacaf5c5"
    "2b0930daa23de94ce87017ba2d84988d"
    "dfc9c58db67aada613c2dd08457941a6");

// Fixed-extent spans over the vectors' storage, as AesCtr256 takes them; they are defined after
// those vectors in this file, so the vectors are built first.
const std::span<const uint8_t, kAesKeyBytes> kKey(kNistKey.data(), kAesKeyBytes);
const std::span<const uint8_t, kAesBlockBytes> kCounter(kNistCounter.data(), kAesBlockBytes);

// Runs the cipher with the test key and counter; a failed call is recorded, but the output is
// still returned for comparison.
std::vector<uint8_t> NistCtr(const std::vector<uint8_t>& input, size_t pieceBytes) {
  std::vector<uint8_t> output(input.size());
  EXPECT_TRUE(AesCtr256(kKey, kCounter, input.data(), input.size(), output.data(), pieceBytes));
  return output;
}

// Holds references, so a case is valid only while the global vectors live, which is the whole test
// run.
struct VectorCase {
  const char* name;
  const std::vector<uint8_t>& input;
  const std::vector<uint8_t>& expected;
};

// Small pieces check that the counter and a partly used key-stream block carry over from one
// call into OpenSSL to the next, as they must for buffers above 2 GiB.
TEST(AesCtr256, MatchesNistVectorsInEveryPieceSize) {
  const VectorCase cases[] = {{"F.5.5 encrypt", kNistPlain, kNistCipher},
                              {"F.5.6 decrypt", kNistCipher, kNistPlain}};
  for (const auto& c : cases) {
    // Piece sizes 1, 7 and 17 split blocks midway, 16 splits on block boundaries, and
    // kMaxPieceBytes passes all 64 bytes in one call.
    for (size_t piece : {kMaxPieceBytes, size_t{1}, size_t{7}, size_t{16}, size_t{17}}) {
      EXPECT_EQ(NistCtr(c.input, piece), c.expected) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(AesCtr256, WorksInPlace) {
  std::vector<uint8_t> buffer = kNistPlain;
  ASSERT_TRUE(AesCtr256(kKey, kCounter, buffer.data(), buffer.size(), buffer.data()));
  EXPECT_EQ(buffer, kNistCipher);
}

TEST(AesCtr256, ShortInputUsesTheStartOfTheKeyStream) {
  // Lengths 1, 15, 33 and 63 end inside a block, so the last partial block must take only the
  // leading bytes of its key-stream block.
  for (size_t length : {size_t{1}, size_t{15}, size_t{33}, size_t{63}}) {
    std::vector<uint8_t> input(kNistPlain.begin(), kNistPlain.begin() + length);
    std::vector<uint8_t> expected(kNistCipher.begin(), kNistCipher.begin() + length);
    EXPECT_EQ(NistCtr(input, kMaxPieceBytes), expected) << length << " bytes";
  }
}

TEST(AesCtr256, RefusesMissingBuffersAndAcceptsNothingToDo) {
  uint8_t out[16] = {};
  EXPECT_FALSE(AesCtr256(kKey, kCounter, nullptr, 16, out));
  EXPECT_FALSE(AesCtr256(kKey, kCounter, kNistPlain.data(), 16, nullptr));
  // A piece size of 0 is refused like a null buffer, since the loop could never advance.
  EXPECT_FALSE(AesCtr256(kKey, kCounter, kNistPlain.data(), 16, out, 0));
  // Size 0 returns true before any pointer is checked.
  EXPECT_TRUE(AesCtr256(kKey, kCounter, nullptr, 0, nullptr));
  // Each refused call returns before OpenSSL runs, so out stays all zero.
  EXPECT_EQ(std::vector<uint8_t>(std::begin(out), std::end(out)), std::vector<uint8_t>(16, 0));
}

}  // namespace
}  // namespace vorlik::aesencrypt
