// A communication library made of plain functions, for the connection tests: it offers the
// comm type names it is given, reports the comm ID it is told to, counts devices, and logs the
// calls the host makes that change its state.
#pragma once

#include <string>
#include <vector>

#include "common/comm/lx_comm.h"

namespace vorlik::host::testing {

struct FakeCommLibrary {
  static inline std::vector<std::wstring> names;
  static inline int countChangeAfterFirst = 0;  // GetCommCount differs from the second call on
  static inline int commCountCalls = 0;
  static inline int commId = 1;
  static inline int reportedOverride = 0;  // non-zero: GetCommID reports this instead
  static inline int deviceCount = 0;
  static inline bool unterminatedEntries = false;  // fill each entry to the end, no terminator
  static inline std::vector<std::string> log;

  static void Reset();
  // Binds every function the host's connection uses.
  static void Install(CLxComm& comm);
};

}  // namespace vorlik::host::testing
