// How long the simulated bus takes: nothing, a fixed time per byte on the wire, or the clock
// periods of every start, byte with its acknowledge, and stop at a chosen clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace vorlik::commlib::sim {

// Clock periods on an I2C bus: a start, repeated start or stop takes one; a byte nine, its eight
// bits and the acknowledge.
inline constexpr uint64_t kConditionClocks = 1;
inline constexpr uint64_t kByteClocks = 9;

// The clock periods of a whole transfer: start, address, `out` bytes, and, when it `reads`, a
// repeated start (none when nothing was written first), address and `in` bytes; then the stop.
constexpr uint64_t TransferClocks(bool reads, uint64_t out, uint64_t in) {
  const bool writes = out != 0 || !reads;
  uint64_t clocks = kConditionClocks;  // the stop
  if (writes) clocks += kConditionClocks + kByteClocks * (1 + out);
  if (reads) clocks += kConditionClocks + kByteClocks * (1 + in);
  return clocks;
}

// When a clocked bus is free again, kept as a schedule instead of sleeping per transfer: a sleep
// of a few hundred microseconds overshoots by a good part of itself, which would make the bus
// look slower than its clock. The caller waits only once the bus is more than the slack ahead of
// it. How late a wait ended is the schedule's own debt, paid back by shorter waits after it;
// only the time a caller spent elsewhere beyond that (a pause of its own longer than the slack)
// leaves the bus idle, as it would on a real bus.
class BusSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSlack{1};

  // Books `busy` of bus time for a transfer the caller starts at `now`; when the caller must
  // wait for the bus, until when.
  std::optional<Clock::time_point> Book(Clock::time_point now, Clock::duration busy);
  // The wait Book asked for until `wake` ended at `woke`.
  void Woke(Clock::time_point wake, Clock::time_point woke);

 private:
  std::optional<Clock::time_point> freeAt_;
  Clock::duration late_{};  // how late the last wait ended, until the schedule has caught up
};

struct BusTiming {
  uint32_t microsecondsPerByte = 0;
  uint32_t clockKilohertz = 0;  // a clocked bus: every clock period of the transfer counts

  // Spends the time a transfer of `clocks` clock periods, `bytes` of them bytes, takes.
  void Spend(uint64_t clocks, uint64_t bytes);

 private:
  BusSchedule schedule_;
};

}  // namespace vorlik::commlib::sim
