/*
 * Reads the watched registers and drives the timed sampling loop, alone or on a worker thread.
 * WatchReader turns each item's register key into one bus read: a 32-bit word, one byte by Read
 * All key, or several plain bytes put together. Items that share a register reuse one read per
 * sample. WatchPoller takes the session's current item list at each tick, reads it, and records
 * the values with the time since the poller was made.
 */
#include "plugins/regdesk/core/watch/watch_poller.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <tuple>

#include "plugins/regdesk/core/access/register_key.h"

namespace vorlik::regdesk {

namespace {

// The Read All key of a port index or an OSD/USB entry byte, from the database's kind.
RegisterKey KeyOfKind(const FieldRegisterKey& key) {
  const auto address = static_cast<uint16_t>(key.address);
  const auto sub1 = static_cast<uint16_t>(key.sub1);
  switch (key.kind) {
    case kRegPort8: return {KeyForm::kPortIndex, address, sub1, 0};
    case kRegPort16: return {KeyForm::kPagedPortIndex, address, sub1, 0};
    case kRegPaged4:
    case kRegPaged5: return {KeyForm::kEntryByte, address, sub1, static_cast<uint8_t>(key.sub2)};
    default: return {KeyForm::kPlain, address, 0, 0};
  }
}

// Sleeps until `deadline` or until a stop is requested, whichever comes first.
void WaitUntil(std::stop_token& stop, std::chrono::steady_clock::time_point deadline) {
  std::mutex mutex;
  std::condition_variable_any wakeUp;
  std::unique_lock lock(mutex);
  // The predicate is always false and the mutex is local, so only the deadline or a stop request
  // ends the wait.
  wakeUp.wait_until(lock, stop, deadline, [] { return false; });
}

}  // namespace

int32_t WatchReader::ReadRegister(const FieldRegister& reg, uint64_t& value) const {
  value = 0;
  const FieldRegisterKey& key = reg.key;
  if (key.is32Bit) {
    uint32_t word = 0;
    const int32_t result = access_.Comm().Read32BitRegEx(key.address, &word);
    value = word;
    return result;
  }
  if (key.kind != kRegPlain) {
    uint8_t byte = 0;
    const int32_t result = access_.ReadByKey(KeyOfKind(key), byte);
    value = byte;
    return result;
  }
  // Reads from the highest address down, shifting each byte in, so the low address ends in the low
  // byte: with `addressCount` 2 and bytes 0x12 at the higher and 0x34 at the lower address,
  // `value` becomes 0x1234. A failed byte returns its code at once; Read then uses 0 in place of
  // the value.
  for (int i = reg.addressCount - 1; i >= 0; --i) {
    uint8_t byte = 0;
    const auto address = static_cast<uint16_t>(reg.firstAddress + static_cast<uint32_t>(i));
    if (const int32_t result = access_.ReadPlain(address, byte); result != 0) return result;
    value = value << 8 | byte;
  }
  return 0;
}

std::vector<WatchValue> WatchReader::Read(std::span<const WatchItem> items) const {
  using RegisterId = std::tuple<bool, int32_t, uint32_t, uint32_t, uint32_t>;
  // The register's identity: two items that differ only in their field map to one entry and share
  // its result and value.
  std::map<RegisterId, std::pair<int32_t, uint64_t>> read;
  std::vector<WatchValue> values;
  values.reserve(items.size());
  for (const WatchItem& item : items) {
    const FieldRegisterKey& key = item.reg.key;
    const RegisterId id{key.is32Bit, key.kind, key.address, key.sub1, key.sub2};
    auto found = read.find(id);
    if (found == read.end()) {
      uint64_t value = 0;
      const int32_t result = ReadRegister(item.reg, value);
      found = read.emplace(id, std::pair{result, value}).first;
    }
    const auto [result, value] = found->second;
    // `changed` is left false here; Record sets it against the item's last value.
    values.push_back({result == 0 ? item.ValueOf(value) : 0, result, false});
  }
  return values;
}

WatchSample WatchPoller::PollOnce() {
  // The list is held by shared pointer, so an item added during the read does not disturb this
  // one.
  const auto items = session_.Items();
  std::vector<WatchValue> values = reader_.Read(*items);
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - began_;
  return session_.Record(std::move(values), std::chrono::system_clock::now(), since.count());
}

void WatchPoller::Run(std::stop_token stop, WatchLimits limits) {
  const auto start = std::chrono::steady_clock::now();
  auto deadline = start;
  uint64_t taken = 0;
  while (!stop.stop_requested()) {
    // While paused, no sample is taken and `taken` does not grow, but ticks still pass and count
    // toward `duration`.
    if (!session_.Paused()) {
      PollOnce();
      ++taken;
    }
    if (limits.count && taken >= *limits.count) break;
    // With a 100 ms interval and reads that take 250 ms, the deadline is already past after each
    // read, so it becomes now and the next read starts at once, with no backlog of missed ticks.
    deadline += interval_;
    // A bus slower than the interval sets the pace; ticks it made late are not made up.
    deadline = std::max(deadline, std::chrono::steady_clock::now());
    // The next tick would fall after the end.
    if (limits.duration && deadline >= start + *limits.duration) break;
    WaitUntil(stop, deadline);
  }
}

void WatchPoller::Start(WatchLimits limits) {
  Stop();
  // Set before the thread starts, so Running is true at once; the thread clears it when Run
  // returns because a limit was reached.
  running_ = true;
  worker_ = std::jthread([this, limits](std::stop_token stop) {
    Run(stop, limits);
    running_ = false;
  });
}

void WatchPoller::Stop() {
  if (!worker_.joinable()) return;
  // The stop request also wakes WaitUntil, and the join waits for a read in progress to finish.
  worker_.request_stop();
  worker_.join();
  running_ = false;
}

bool WatchPoller::Running() const { return running_; }

}  // namespace vorlik::regdesk
