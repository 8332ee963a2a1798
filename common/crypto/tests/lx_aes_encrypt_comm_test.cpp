// The binding against the built AESEncrypt.so, a copy of it without DecryptDataByAES, and a folder
// without any library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::crypto {
namespace {

// Folder of the built library, passed as an absolute program folder ending in '/', since Bind
// appends kAesEncryptLibrary to it.
const std::string kBuiltFolder = VORLIK_BIN_DIR;
const std::string kWithoutDecryptFolder = WITHOUT_DECRYPT_FOLDER;

bool IsLoaded(const std::string& folder) {
  // RTLD_NOLOAD returns a handle only when the file is already loaded and never loads it; dlclose
  // drops the reference that handle added, so probing leaves the load count unchanged.
  void* handle = dlopen((folder + kAesEncryptLibrary).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
  // Seeded by the caller, so each length gets the same bytes on every run.
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

class AesBinding : public ::testing::Test {
 protected:
  // The binding is shared by the whole process, so each test releases it and the next one starts
  // with nothing loaded.
  void TearDown() override { binding_.Release(); }

  // Output buffers are zero-filled, as every caller fills them.
  std::vector<uint8_t> Encrypted(CLxAESEncryptComm& binding, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> output(input.size(), 0);
    binding.Encrypt(input.data(), static_cast<uint32_t>(input.size()), output.data());
    return output;
  }
  std::vector<uint8_t> Decrypted(CLxAESEncryptComm& binding, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> output(input.size(), 0);
    binding.Decrypt(input.data(), static_cast<uint32_t>(input.size()), output.data());
    return output;
  }

  CLxAESEncryptComm binding_;
};

TEST_F(AesBinding, BuiltLibraryRoundTripsBuffersOfAnyLength) {
  ASSERT_TRUE(binding_.Bind(kBuiltFolder));
  // Lengths from empty to well past one 16-byte AES block check that output is never padded or cut
  // short.
  for (size_t length : {0, 1, 8, 15, 16, 17, 100, 4099}) {
    std::vector<uint8_t> plain = RandomBytes(length, static_cast<unsigned>(length));
    std::vector<uint8_t> cipher = Encrypted(binding_, plain);
    ASSERT_EQ(cipher.size(), length);
    if (length >= 8) {
      EXPECT_NE(cipher, plain) << length << " bytes";
    }
    EXPECT_EQ(Decrypted(binding_, cipher), plain) << length << " bytes";
  }
}

TEST_F(AesBinding, MissingLibraryFailsAndOperationsLeaveTheZeroFilling) {
  platform::testing::TempFolder emptyFolder;
  // The empty temporary folder holds no library, so Bind fails and both operations leave the zero
  // filling.
  EXPECT_FALSE(binding_.Bind(emptyFolder.Path("")));
  std::vector<uint8_t> plain = RandomBytes(64, 1);
  EXPECT_EQ(Encrypted(binding_, plain), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(Decrypted(binding_, plain), std::vector<uint8_t>(64, 0));
}

TEST_F(AesBinding, RefusesARelativeFolderEvenWhereItWouldResolve) {
  std::filesystem::path bin = std::filesystem::path(kBuiltFolder).parent_path();
  std::filesystem::path previous = std::filesystem::current_path();
  // Moves into the parent of bin so the relative path would find the library, and restores the
  // working folder before any assertion can return early.
  std::filesystem::current_path(bin.parent_path());
  std::string relative = bin.filename().string() + "/";
  bool reachable = std::filesystem::exists(relative + kAesEncryptLibrary);
  bool bound = binding_.Bind(relative);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(reachable);
  EXPECT_FALSE(bound);
}

TEST_F(AesBinding, FunctionTheLibraryLacksDoesNothing) {
  std::vector<uint8_t> plain = RandomBytes(300, 2);
  ASSERT_TRUE(binding_.Bind(kWithoutDecryptFolder));
  std::vector<uint8_t> cipher = Encrypted(binding_, plain);
  EXPECT_NE(cipher, std::vector<uint8_t>(300, 0));
  // The copy without DecryptDataByAES leaves decryption's zero filling; the full library then
  // decrypts the same cipher, so both copies encrypt alike.
  EXPECT_EQ(Decrypted(binding_, cipher), std::vector<uint8_t>(300, 0));

  ASSERT_TRUE(binding_.Bind(kBuiltFolder));
  EXPECT_EQ(Decrypted(binding_, cipher), plain);
}

TEST_F(AesBinding, SecondBindReleasesTheFirstLibrary) {
  ASSERT_TRUE(binding_.Bind(kBuiltFolder));
  EXPECT_TRUE(IsLoaded(kBuiltFolder));

  ASSERT_TRUE(binding_.Bind(kWithoutDecryptFolder));
  // Binding the second copy has unloaded the first.
  EXPECT_FALSE(IsLoaded(kBuiltFolder));
  EXPECT_TRUE(IsLoaded(kWithoutDecryptFolder));

  // A failed Bind has still released what was bound before.
  platform::testing::TempFolder emptyFolder;
  EXPECT_FALSE(binding_.Bind(emptyFolder.Path("")));
  EXPECT_FALSE(IsLoaded(kWithoutDecryptFolder));
  std::vector<uint8_t> plain = RandomBytes(32, 3);
  EXPECT_EQ(Encrypted(binding_, plain), std::vector<uint8_t>(32, 0));
}

TEST_F(AesBinding, EveryObjectSharesOneBinding) {
  std::vector<uint8_t> plain = RandomBytes(48, 4);
  ASSERT_TRUE(binding_.Bind(kBuiltFolder));
  CLxAESEncryptComm other;
  // A second object encrypts through the library that binding_ bound.
  std::vector<uint8_t> cipher = Encrypted(other, plain);
  EXPECT_EQ(cipher, Encrypted(binding_, plain));
  EXPECT_NE(cipher, std::vector<uint8_t>(48, 0));

  // Releasing through any object unloads the library for all of them.
  other.Release();
  EXPECT_FALSE(IsLoaded(kBuiltFolder));
  EXPECT_EQ(Decrypted(binding_, cipher), std::vector<uint8_t>(48, 0));
}

}  // namespace
}  // namespace vorlik::crypto
