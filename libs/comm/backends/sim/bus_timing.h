// How the simulated bus behaves in time and when it fails, switched by the connection string so
// that tests and benchmarks can ask for a slow bus or a faulty monitor.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vorlik::commlib::sim {

enum class BusFault {
  None,
  NoAck,      // nothing answers: every transfer ends without acknowledge
  StuckBusy,  // the controller never clears its busy bit: every transfer times out
};

// Data bytes a bit change puts on the bus: the register read, then the register written; a port
// register's also reads and writes the index register.
inline constexpr size_t kBitWriteBytes = 2;
inline constexpr size_t kPortBitWriteBytes = 4;

// Clock periods one register transfer of `bytes` data bytes takes on an I2C bus: start, slave
// address, two register address bytes, repeated start and slave address (reads turn round there),
// the data, stop; nine clocks a byte, its eight bits and the acknowledge.
constexpr uint64_t TransferClocks(size_t bytes) {
  constexpr uint64_t kHeaderBytes = 4, kStartAndStopClocks = 3;
  return 9 * (kHeaderBytes + bytes) + kStartAndStopClocks;
}

struct BusTiming {
  uint32_t microsecondsPerByte = 0;
  uint32_t clockKilohertz = 0;  // a clocked bus: every transfer takes TransferClocks at this clock
  BusFault fault = BusFault::None;
  uint32_t timeoutMilliseconds = 100;  // how long a transfer polls a busy controller

  // Spends the time `bytes` data bytes take on the bus (per byte, or by the clock when one is
  // set); the result code of the fault, or 0.
  int32_t Transfer(size_t bytes);

 private:
  // A clocked bus keeps a schedule instead of sleeping per transfer: a sleep of a few hundred
  // microseconds overshoots by a good part of itself, which would make the bus look slower
  // than its clock. The caller waits once the bus is more than a moment ahead of it.
  std::chrono::steady_clock::time_point busFreeAt_{};
};

}  // namespace vorlik::commlib::sim
