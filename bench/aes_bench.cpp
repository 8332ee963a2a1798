// Throughput of the encryption library through its binding, the way the script and register
// tools call it: one call per file, from a few bytes of script to a large register dump.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"

namespace {

using vorlik::crypto::CLxAESEncryptComm;

void EncryptThroughput(benchmark::State& state) {
  CLxAESEncryptComm binding;
  if (!binding.Bind(VORLIK_BIN_DIR)) {
    state.SkipWithError("AESEncrypt/AESEncrypt.so is not built");
    return;
  }
  const auto size = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> input(size, 0x5A);
  std::vector<uint8_t> output(size);
  for (auto _ : state) {
    binding.Encrypt(input.data(), size, output.data());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  binding.Release();
}
BENCHMARK(EncryptThroughput)->RangeMultiplier(16)->Range(64, 16 << 20);

}  // namespace
