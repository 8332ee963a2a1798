#include "common/crypto/lx_aes_encrypt_comm.h"

#include <mutex>
#include <shared_mutex>

#include "platform/core/dynamic_library.h"
#include "platform/core/program_folder.h"

namespace vorlik::crypto {
namespace {

using Transform = void (*)(const uint8_t* input, uint32_t size, uint8_t* output);

struct Binding {
  std::shared_mutex mutex;  // shared while a function runs, exclusive while binding or releasing
  void* module = nullptr;
  Transform encrypt = nullptr;
  Transform decrypt = nullptr;
};

Binding& Bound() {
  static Binding binding;
  return binding;
}

void ReleaseLocked(Binding& binding) {
  platform::CloseLibrary(binding.module);
  binding.module = nullptr;
  binding.encrypt = nullptr;
  binding.decrypt = nullptr;
}

void Call(Transform Binding::*function, const uint8_t* input, uint32_t size, uint8_t* output) {
  Binding& binding = Bound();
  std::shared_lock lock(binding.mutex);
  if (Transform transform = binding.*function) transform(input, size, output);
}

}  // namespace

bool CLxAESEncryptComm::Bind() { return Bind(platform::ProgramFolder()); }

bool CLxAESEncryptComm::Bind(const std::string& programFolder) {
  Binding& binding = Bound();
  std::unique_lock lock(binding.mutex);
  ReleaseLocked(binding);
  // The library finds its own dependencies through its run path $ORIGIN: the loader looks in
  // AESEncrypt/ beside it before the system's folders, so nothing process-wide is changed to
  // load it. The path is absolute: the working folder never decides what code runs.
  binding.module = platform::OpenLibrary(programFolder + kAesEncryptLibrary);
  if (!binding.module) return false;
  binding.encrypt = reinterpret_cast<Transform>(platform::FindSymbol(binding.module, "EncryptDataByAES"));
  binding.decrypt = reinterpret_cast<Transform>(platform::FindSymbol(binding.module, "DecryptDataByAES"));
  return true;
}

void CLxAESEncryptComm::Encrypt(const uint8_t* input, uint32_t size, uint8_t* output) {
  Call(&Binding::encrypt, input, size, output);
}

void CLxAESEncryptComm::Decrypt(const uint8_t* input, uint32_t size, uint8_t* output) {
  Call(&Binding::decrypt, input, size, output);
}

void CLxAESEncryptComm::Release() {
  Binding& binding = Bound();
  std::unique_lock lock(binding.mutex);
  ReleaseLocked(binding);
}

}  // namespace vorlik::crypto
