// Retries of a transfer that a slave did not acknowledge: a controller busy with its own firmware
// may refuse its address for a moment. Every other failure is final at once.
#pragma once

#include <cstdint>

#include "result_codes.h"

namespace vorlik::commlib {

template <typename Transfer>
int32_t RetryOnNoAck(uint32_t retries, Transfer&& transfer) {
  int32_t result = transfer();
  for (uint32_t attempt = 0; result == kI2cNoAck && attempt < retries; ++attempt)
    result = transfer();
  return result;
}

}  // namespace vorlik::commlib
