// How the simulated bus behaves in time and when it fails, switched by the connection string so
// that tests and benchmarks can ask for a slow bus or a faulty monitor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik::commlib::sim {

enum class BusFault {
  None,
  NoAck,      // nothing answers: every transfer ends without acknowledge
  StuckBusy,  // the controller never clears its busy bit: every transfer times out
};

struct BusTiming {
  uint32_t microsecondsPerByte = 0;
  BusFault fault = BusFault::None;
  uint32_t timeoutMilliseconds = 100;  // how long a transfer polls a busy controller

  // Spends the time `bytes` take on the bus; the result code of the fault, or 0.
  int32_t Transfer(size_t bytes) const;
};

}  // namespace vorlik::commlib::sim
