// Native DPCD reads and writes on a DisplayPort AUX channel through /dev/drm_dp_auxN, where the
// file offset is the DPCD address and the kernel splits the transfer into AUX transactions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "common/comm/comm_extras.h"
#include "libs/comm/bus/open_failure.h"

namespace vorlik::commlib::aux {

inline constexpr uint32_t kDpcdSize = kDpcdAddressSpace;
// One native AUX transaction carries at most 16 bytes; the kernel cuts longer reads and writes
// into such transactions and reports how far it got when one fails.
inline constexpr size_t kAuxTransactionBytes = 16;

// Reading only opens the channel read-only.
enum class DpcdAccess { ReadOnly, ReadWrite };

class DpcdChannel {
 public:
  // Null, with the code and the reason in *failure, when the device cannot be opened.
  static std::unique_ptr<DpcdChannel> Open(const std::filesystem::path& device, DpcdAccess access,
                                           OpenFailure* failure);
  ~DpcdChannel();
  DpcdChannel(const DpcdChannel&) = delete;
  DpcdChannel& operator=(const DpcdChannel&) = delete;

  // kInvalidParameter past the end of the address space; kAuxNativeReadFail / kAuxNativeWriteFail
  // when the sink does not answer for every byte.
  int32_t Read(uint32_t address, std::span<uint8_t> buffer);
  int32_t Write(uint32_t address, std::span<const uint8_t> data);

 private:
  explicit DpcdChannel(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace vorlik::commlib::aux
