// Comm.so as the register tool's tests on the simulated monitor use it: loaded once per process,
// as the host loads it once.
#pragma once

#include "common/comm/lx_comm.h"
#include "platform/core/code_page.h"

namespace vorlik::regdesk::testing {

inline CLxComm& SimComm() {
  static CLxComm comm;
  if (!comm.module) comm.Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  return comm;
}

}  // namespace vorlik::regdesk::testing
