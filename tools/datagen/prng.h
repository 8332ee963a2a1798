// A small deterministic generator (splitmix64): the same seed gives the same controller on every
// machine and compiler, which the standard distributions do not promise.
#pragma once

#include <cstdint>
#include <span>

namespace vorlik::datagen {

class Prng {
 public:
  explicit Prng(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from `low` to `high`, both included.
  uint32_t Between(uint32_t low, uint32_t high) {
    return low + static_cast<uint32_t>(Next() % (uint64_t{high} - low + 1));
  }
  // True in `percent` of the calls.
  bool Chance(uint32_t percent) { return Next() % 100 < percent; }
  template <typename T>
  const T& Pick(std::span<const T> items) {
    return items[Next() % items.size()];
  }

 private:
  uint64_t state_;
};

}  // namespace vorlik::datagen
