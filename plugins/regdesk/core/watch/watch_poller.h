// The worker of a register watch: reads every item at each tick of the interval and records the
// sample. It never stops the controller's firmware: a watch is for a running monitor, and a
// caller that wants the firmware stopped sends Scaler Stop itself. A failed read is recorded as
// such and the watch goes on at the next tick.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "common/comm/lx_comm.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/watch/watch_session.h"

namespace vorlik::regdesk {

// Reads the items' registers; items of the same register share one read per sample.
class WatchReader {
 public:
  WatchReader(const ScalerInfo& info, CLxComm& comm)
      : access_(info, {.readReserve = true}, comm) {}

  std::vector<WatchValue> Read(std::span<const WatchItem> items) const;
  // The whole register of `reg`, low address in the low byte.
  int32_t ReadRegister(const FieldRegister& reg, uint64_t& value) const;

 private:
  RegisterAccess access_;
};

// When a run ends by itself.
struct WatchLimits {
  std::optional<uint64_t> count = std::nullopt;  // after this many samples
  std::optional<std::chrono::milliseconds> duration = std::nullopt;  // after this long
};

class WatchPoller {
 public:
  WatchPoller(WatchSession& session, const WatchReader& reader,
              std::chrono::milliseconds interval)
      : session_(session), reader_(reader), interval_(interval) {}
  ~WatchPoller() { Stop(); }
  WatchPoller(const WatchPoller&) = delete;
  WatchPoller& operator=(const WatchPoller&) = delete;

  // Reads every item now and records the sample.
  WatchSample PollOnce();

  // Samples at every tick until `stop` is requested or a limit is reached, in the calling
  // thread. A tick the bus made late is not made up: the next one follows a whole interval on.
  void Run(std::stop_token stop, WatchLimits limits = {});

  // Run on a worker thread of its own; Stop() ends it after the sample it is reading.
  void Start(WatchLimits limits = {});
  void Stop();
  // Whether the worker is still sampling (false once a limit ended it).
  bool Running() const;

  std::chrono::milliseconds Interval() const { return interval_; }

 private:
  WatchSession& session_;
  const WatchReader& reader_;
  const std::chrono::milliseconds interval_;
  const std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  std::jthread worker_;
  std::atomic<bool> running_{false};
};

}  // namespace vorlik::regdesk
