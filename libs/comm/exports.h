// The exported functions, declared from the one list of them (comm_functions.inc): a definition
// whose signature differs does not compile, and reserved positions are never exported.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/comm/comm_extras.h"
#include "libs/comm/bus/result_codes.h"

#define VORLIK_COMM_FUNCTION(Result, Name, Params) \
  extern "C" __attribute__((visibility("default"))) Result Name Params;
#define VORLIK_COMM_RESERVED(Result, Name, Params)
#include "common/comm/comm_functions.inc"
#undef VORLIK_COMM_FUNCTION
#undef VORLIK_COMM_RESERVED

// Beyond the table (comm_extras.h): found by name, never bound into it.
extern "C" {
__attribute__((visibility("default"))) int32_t GetCmdLineError(wchar_t* text, uint32_t size);
__attribute__((visibility("default"))) int32_t GetConnectionText(wchar_t* text, uint32_t size);
__attribute__((visibility("default"))) int32_t IsSimulatedConnection();
__attribute__((visibility("default"))) uint32_t GetTransportDescriptions(wchar_t* text,
                                                                         uint32_t size);
__attribute__((visibility("default"))) uint32_t GetBusList(wchar_t* text, uint32_t size);
__attribute__((visibility("default"))) int32_t ReadDpcd(const wchar_t* channel, uint32_t address,
                                                        uint8_t* bytes, uint32_t count,
                                                        wchar_t* error, uint32_t size);
__attribute__((visibility("default"))) uint32_t ReadTraffic(CommTransfer* transfers,
                                                            uint32_t capacity, uint64_t after);
__attribute__((visibility("default"))) void KeepTraffic(int32_t keep);
}

namespace vorlik::commlib {

// Runs the body of an export so that nothing thrown inside the library reaches the caller: a
// call that could not be carried out reports "DLL is not initialized" (a getter 0).
template <typename Body>
auto Guarded(Body body) noexcept -> decltype(body()) {
  using Result = decltype(body());
  try {
    return body();
  } catch (...) {
    return std::is_same_v<Result, int32_t> ? Result(kNotInitialized) : Result{};
  }
}

}  // namespace vorlik::commlib
