// Bus speed and waiting mode saved before ISP work and put back after it. One keeper serves
// every window that answers the save and restore requests, so they share one saved pair.
#pragma once

#include <cstdint>

#include "common/comm/lx_comm.h"

namespace vorlik::host {

class BusSettingsKeeper {
 public:
  // Remembers the current settings unless some are remembered already.
  void Save(CLxComm& comm);
  // Puts remembered settings back (results ignored) and forgets them.
  void Restore(CLxComm& comm);
  bool IsSaved() const { return saved_; }

 private:
  bool saved_ = false;
  uint64_t waitingMode_ = 0;
  uint16_t speed_ = 0;
};

}  // namespace vorlik::host
