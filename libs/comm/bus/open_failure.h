// Why a transport could not be opened: the result code its operations report and a message that
// names the device and the cause (permission, missing device, missing module, wrong adapter).
#pragma once

#include <cstdint>
#include <string>

#include "libs/comm/bus/result_codes.h"

namespace vorlik::commlib {

struct OpenFailure {
  int32_t code = kOk;
  std::string message;
};

}  // namespace vorlik::commlib
