#include "host/core/bus_settings.h"

namespace vorlik::host {

void BusSettingsKeeper::Save(CLxComm& comm) {
  if (saved_) return;
  waitingMode_ = comm.GetWaitingMode();
  speed_ = comm.fn.GetI2CSpeed ? static_cast<uint16_t>(comm.fn.GetI2CSpeed()) : 0;
  saved_ = true;
}

void BusSettingsKeeper::Restore(CLxComm& comm) {
  if (saved_) {
    comm.SetWaitingMode(static_cast<uint32_t>(waitingMode_),
                        static_cast<uint32_t>(waitingMode_ >> 32));
    comm.SetI2CSpeed(speed_);
  }
  saved_ = false;
}

}  // namespace vorlik::host
