// What CVorlikComm tells the program around its operations. The main window implements it by
// sending its window messages (1126, 1134, 1135, 1146, 1244); the command line acts directly.
#pragma once

namespace vorlik::host {

class HostNotices {
 public:
  virtual ~HostNotices() = default;
  // The controller was identified (revision: low four bits of the second identification byte).
  virtual void ChipIdentified(int icType, int revision) = 0;
  // Remember the bus speed and waiting mode once, before ISP work changes them.
  virtual void SaveBusSettings() = 0;
  // Put the remembered bus speed and waiting mode back.
  virtual void RestoreBusSettings() = 0;
  // Run the selected two-chip entry's script again.
  virtual void RunSecondChipScript() = 0;
  // Tell the debug-message window, when it is shown, that device traffic follows.
  virtual void DebugMessageNotice() = 0;
};

}  // namespace vorlik::host
