#include "bus_timing.h"

#include <chrono>
#include <thread>

#include "result_codes.h"

namespace vorlik::commlib::sim {

int32_t BusTiming::Transfer(size_t bytes) const {
  switch (fault) {
    case BusFault::NoAck:
      return kI2cNoAck;
    case BusFault::StuckBusy:
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMilliseconds));
      return kI2cPollingError;
    case BusFault::None:
      break;
  }
  if (microsecondsPerByte != 0)
    std::this_thread::sleep_for(std::chrono::microseconds(microsecondsPerByte) *
                                static_cast<int64_t>(bytes));
  return 0;
}

}  // namespace vorlik::commlib::sim
