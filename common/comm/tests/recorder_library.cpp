// A communication library that answers every call with the same value and remembers which of its
// functions was reached last, so that each operation of CLxComm can be traced to its export.
#include <cstdint>

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
const char* lastCall = "";
}

RECORDER_EXPORT const char* RecorderLastCall() { return lastCall; }

#define VORLIK_COMM_FUNCTION(Result, Name, Params) \
  RECORDER_EXPORT Result Name Params {             \
    lastCall = #Name;                              \
    return static_cast<Result>(0x5A);              \
  }
#define VORLIK_COMM_RESERVED(Result, Name, Params)
#include "common/comm/comm_functions.inc"
