/*
 * Static state of a fake comm library that tests set directly, plus Install, which fills a
 * CLxComm's function table. Install uses capture-less lambdas that read the state at call time and
 * append their calls to log, so fields changed after Install still take effect. Reset restores the
 * seven default names and comm identifier 1, and clears the counters, flags and log.
 */
#include "host/core/tests/fake_comm_library.h"

#include <algorithm>

#include "host/core/access_methods.h"

namespace vorlik::host::testing {

void FakeCommLibrary::Reset() {
  names = {L"AUX",     L"TypeCUSB",  L"NorvaneUSB", L"NewNorvaneUSB",
           L"FTDIUSB", L"UsbHubI2C", L"GFXI2C"};
  countChangeAfterFirst = 0;
  commCountCalls = 0;
  commId = 1;
  reportedOverride = 0;
  deviceCount = 0;
  unterminatedEntries = false;
  log.clear();
}

void FakeCommLibrary::Install(CLxComm& comm) {
  auto& fn = comm.fn;
  // The comma expression logs the call and then yields 0.
  fn.Initiallize = [] { return log.push_back("Initiallize"), 0; };
  fn.GetCommCount = [] {
    int count = static_cast<int>(names.size());
    // Only the first call reports the true count; later calls add countChangeAfterFirst, so two
    // names with 50 give 2, then 52.
    return commCountCalls++ == 0 ? count : count + countChangeAfterFirst;
  };
  fn.GetCommFile = [](wchar_t* buffer) {
    for (size_t k = 0; k < names.size(); ++k) {
      // Names sit in fixed slots of kCommNameEntrySize wide characters, and a name must be shorter
      // than its slot to leave room for the terminator.
      wchar_t* entry = buffer + k * kCommNameEntrySize;
      if (unterminatedEntries) {
        std::fill_n(entry, kCommNameEntrySize, L'X');
        continue;
      }
      std::copy(names[k].begin(), names[k].end(), entry);
      entry[names[k].size()] = L'\0';
    }
    return 0;
  };
  fn.SetCommByID = [](uint32_t id) {
    log.push_back("SetCommByID " + std::to_string(id));
    commId = static_cast<int>(id);
    return 0;
  };
  // A nonzero reportedOverride replaces the identifier set through SetCommByID.
  fn.GetCommID = [] { return reportedOverride ? reportedOverride : commId; };
  fn.SetSettingFilePath = [](const wchar_t*) { return log.push_back("SetSettingFilePath"), 0; };
  fn.SetNewNorvaneUSBMode = [](uint32_t mode) {
    return log.push_back("SetNewNorvaneUSBMode " + std::to_string(mode)), 0;
  };
  fn.GetDeviceCount = [] { return deviceCount; };
  fn.RemoveDevice = [] { return log.push_back("RemoveDevice"), 0; };
  fn.SetDebugMode = [](uint32_t mode) {
    return log.push_back("SetDebugMode " + std::to_string(mode)), 0;
  };
}

}  // namespace vorlik::host::testing
