// The FTDI chips on USB, behind one seam at the libftdi calls: finding them, and opening one
// interface in MPSSE mode as a stream of command bytes out and answer bytes in. Tests put an
// MPSSE interpreter with a slave model behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "libs/comm/bus/open_failure.h"

namespace vorlik::commlib::ftdi {

struct FtdiDevice {
  uint16_t productId = 0;
  std::string chip;              // "FT232H", "FT2232H", "FT4232H", or what else it is
  unsigned mpsseInterfaces = 0;  // interfaces A, B, ... that have an MPSSE (0: no I2C)
  std::string description;       // the USB product string, when it could be read
  std::string serial;
  unsigned usbBus = 0;
  unsigned usbAddress = 0;
};

// One interface of an FTDI chip in MPSSE mode.
class FtdiPort {
 public:
  virtual ~FtdiPort() = default;
  // Sends every byte; negative when the device is gone or refused them.
  virtual int Write(std::span<const uint8_t> bytes) = 0;
  // The answer bytes that have arrived, at most buffer.size(); 0 when none has yet; negative
  // when the device is gone.
  virtual int Read(std::span<uint8_t> buffer) = 0;
  virtual std::string ErrorText() const = 0;
};

class FtdiUsb {
 public:
  virtual ~FtdiUsb() = default;
  // Every FTDI chip on USB; empty, with the reason in *error, when USB cannot be searched.
  virtual std::vector<FtdiDevice> Find(std::string* error) = 0;
  // Interface `interfaceIndex` (0 = A) of the device at `index` of Find's list, reset into MPSSE
  // mode with its buffers emptied; each USB call waits at most `timeoutMs`. Null, with the code
  // and the reason in *failure, when it can't be opened.
  virtual std::unique_ptr<FtdiPort> Open(unsigned index, unsigned interfaceIndex,
                                         unsigned timeoutMs, OpenFailure* failure) = 0;
};

// The real USB, through libftdi1.
FtdiUsb& LibFtdiUsb();

}  // namespace vorlik::commlib::ftdi
