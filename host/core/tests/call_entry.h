// How the host tests' fake library functions log a call: its name, then each argument in
// hexadecimal ("WriteReg 9F 1").
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace vorlik::host::testing {

inline std::string CallEntry(const char* name, std::initializer_list<uint32_t> args) {
  std::string entry = name;
  for (uint32_t a : args) {
    char hex[16];
    std::snprintf(hex, sizeof hex, " %X", a);
    entry += hex;
  }
  return entry;
}

}  // namespace vorlik::host::testing
