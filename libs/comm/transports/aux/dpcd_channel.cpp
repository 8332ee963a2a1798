/*
 * Gives read and write access to a sink's DPCD through a /dev/drm_dp_auxN file, using the DPCD
 * address as the file offset. Open chooses read-only or read-write access and turns the usual open
 * errors into messages. Read and Write first check that the range fits the address space. They
 * then move the bytes in pieces of at most 16, with MoveAll repeating until every byte is done.
 * The channel owns its descriptor and closes it when destroyed.
 */
#include "libs/comm/transports/aux/dpcd_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace vorlik::commlib::aux {

namespace {

bool InsideSpace(uint32_t address, size_t length) {
  // Written so that address plus length cannot overflow. An empty range at a valid address passes;
  // any range starting at kDpcdSize fails.
  return address < kDpcdSize && length <= kDpcdSize - address;
}

// Moves the bytes a transaction at a time, repeating a partial pread or pwrite until every byte
// is moved; false when the channel stops short (a sink that does not answer, the end of a file
// standing in for the device).
template <typename Call>
bool MoveAll(size_t length, Call&& call) {
  for (size_t done = 0; done < length;) {
    const ssize_t moved = call(done);
    // A call cut short by a signal before moving anything is simply tried again.
    if (moved < 0 && errno == EINTR) continue;
    // A return of zero would otherwise loop forever, so it counts as stopping short, like an
    // error.
    if (moved <= 0) return false;
    done += static_cast<size_t>(moved);
  }
  return true;
}

}  // namespace

std::unique_ptr<DpcdChannel> DpcdChannel::Open(const std::filesystem::path& device,
                                               DpcdAccess access, OpenFailure* failure) {
  const int descriptor =
      ::open(device.c_str(), (access == DpcdAccess::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (descriptor >= 0) return std::unique_ptr<DpcdChannel>(new DpcdChannel(descriptor));
  if (failure) {
    // Saves errno before building the strings, because allocation could change it.
    const int cause = errno;
    failure->code = kAuxInitFail;
    failure->message = cause == ENOENT
                           ? "no " + device.string() + ": no such AUX channel (vorlik-cli bus list)"
                       : cause == EACCES || cause == EPERM
                           ? "no permission to open " + device.string() +
                                 ": give your user access with a udev rule (docs/hardware.md)"
                           : "cannot open " + device.string() + ": " + std::strerror(cause);
  }
  return nullptr;
}

DpcdChannel::~DpcdChannel() {
  ::close(descriptor_);
}

int32_t DpcdChannel::Read(uint32_t address, std::span<uint8_t> buffer) {
  if (!InsideSpace(address, buffer.size())) return kInvalidParameter;
  // For example, 40 bytes at 0x100 become reads of 16 at 0x100, 16 at 0x110 and 8 at 0x120. A
  // short read continues from where it stopped.
  const bool read = MoveAll(buffer.size(), [&](size_t done) {
    return ::pread(descriptor_, buffer.data() + done,
                   std::min(buffer.size() - done, kAuxTransactionBytes),
                   static_cast<off_t>(address + done));
  });
  return read ? kOk : kAuxNativeReadFail;
}

int32_t DpcdChannel::Write(uint32_t address, std::span<const uint8_t> data) {
  if (!InsideSpace(address, data.size())) return kInvalidParameter;
  const bool written = MoveAll(data.size(), [&](size_t done) {
    return ::pwrite(descriptor_, data.data() + done,
                    std::min(data.size() - done, kAuxTransactionBytes),
                    static_cast<off_t>(address + done));
  });
  return written ? kOk : kAuxNativeWriteFail;
}

}  // namespace vorlik::commlib::aux
