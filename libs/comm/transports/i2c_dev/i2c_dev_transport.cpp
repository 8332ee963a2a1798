/*
 * The i2c-dev transport. Each Write or WriteRead is one I2C_RDWR call carrying one or two messages
 * on a /dev/i2c-N descriptor; a write followed by a read is joined by a repeated start.
 * OpenI2cDevTransport opens the node and checks that the adapter can do plain I2C before handing
 * the descriptor to a transport. CreateI2cDevTransport parses the parameters and wraps that opener
 * in a ReopeningTransport. Once a transfer finds the adapter gone, lost_ is set, and every later
 * transfer fails at once without calling the kernel.
 */
#include "libs/comm/transports/i2c_dev/i2c_dev_transport.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "libs/comm/bus/connection_string.h"
#include "libs/comm/bus/reopening_transport.h"
#include "libs/comm/transports/i2c_dev/i2c_adapters.h"

namespace vorlik::commlib::i2c_dev {

namespace {

// Defaults and ranges given to ParseParameters: bus 0 to 1023, retries 0 to 10.
constexpr ParameterInfo kParameters[] = {
    {"bus", "The adapter's number N of /dev/i2c-N (vorlik-cli bus list names them)",
     ParameterKind::Integer, "0", 0, 1023},
    {"retries", "How often a transfer the slave did not acknowledge is repeated",
     ParameterKind::Integer, "2", 0, 10},
};

constexpr TransportInfo kInfo{
    "i2c-dev", "A kernel I2C adapter through /dev/i2c-N: graphics card DDC, DP AUX or USB-I2C",
    kParameters};

class I2cDevTransport final : public ByteTransport {
 public:
  I2cDevTransport(const I2cDevOptions& options, I2cDevKernel& kernel, int descriptor,
                  std::string device, std::string description)
      : options_(options),
        kernel_(kernel),
        descriptor_(descriptor),
        device_(std::move(device)),
        description_(std::move(description)) {}
  // Owns the descriptor from a successful Open and closes it here, once.
  ~I2cDevTransport() override { kernel_.Close(descriptor_); }

  const TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override { return description_; }
  // The kernel's per-message limit, so no message ever has to be split.
  size_t MaxMessageBytes() const override { return kMaxMessageBytes; }
  uint32_t NoAckRetries() const override { return options_.retries; }
  std::string Lost() const override { return lost_; }

  // A message longer than the kernel allows is refused here, rather than coming back as EINVAL
  // from the ioctl.
  int32_t Write(uint8_t slave, std::span<const uint8_t> bytes) override {
    if (bytes.size() > kMaxMessageBytes) return kInvalidParameter;
    // The kernel's message takes a non-const buffer; a write only reads it.
    std::array<i2c_msg, 1> messages{
        Message(slave, 0, bytes.size(), const_cast<uint8_t*>(bytes.data()))};
    return Transfer(messages, options_.codes.write);
  }

  int32_t WriteRead(uint8_t slave, std::span<const uint8_t> out, std::span<uint8_t> in) override {
    // An empty read is treated as a plain write, so no zero-length read message is sent.
    if (in.empty()) return Write(slave, out);
    if (out.size() > kMaxMessageBytes || in.size() > kMaxMessageBytes) return kInvalidParameter;
    const i2c_msg read = Message(slave, I2C_M_RD, in.size(), in.data());
    // With nothing to send, the read stands alone; otherwise the write and the read go in one
    // call, with no stop between them.
    if (out.empty()) {
      std::array<i2c_msg, 1> messages{read};
      return Transfer(messages, options_.codes.read);
    }
    std::array<i2c_msg, 2> messages{Message(slave, 0, out.size(), const_cast<uint8_t*>(out.data())),
                                    read};
    return Transfer(messages, options_.codes.read);
  }

  // The adapter's clock is the kernel driver's to set; the bus runs at the rate it has.
  int32_t SetClockKhz(uint32_t kiloHertz) override {
    // Only 0 is refused; any other rate is accepted and changes nothing.
    return kiloHertz == 0 ? kInvalidParameter : kOk;
  }

 private:
  static i2c_msg Message(uint8_t slave, __u16 flags, size_t length, uint8_t* buffer) {
    // Slave addresses arrive with the R/W bit's place included, and the kernel takes the 7-bit
    // address: 0xA0 becomes 0x50. The 16-bit length holds because callers check it against 8192
    // first.
    return i2c_msg{static_cast<__u16>(slave >> 1), flags, static_cast<__u16>(length), buffer};
  }

  // Done only when the adapter executed every message: after a partial transfer the bytes of the
  // read that did not run are whatever the buffer held before.
  int32_t Transfer(std::span<i2c_msg> messages, int32_t failureCode) {
    // Once the adapter is lost, the descriptor is never used again.
    if (!lost_.empty()) return failureCode;
    const int status = kernel_.Transfer(descriptor_, messages);
    // A partial count is a failure. For example, status 1 for two messages means the write ran and
    // the read did not.
    if (status == static_cast<int>(messages.size())) return kOk;
    // Adapters report a refused address with ENXIO, a refused data byte with EREMOTEIO.
    if (status == -ENXIO || status == -EREMOTEIO) return kI2cNoAck;
    // A USB adapter pulled out answers ENODEV, or EIO once its node is gone as well.
    std::error_code ignored;
    // EIO alone is ambiguous, so the node's existence decides: device_ without its leading slash
    // is joined to root, for example root/dev/i2c-3.
    if (status == -ENODEV ||
        (status == -EIO && !std::filesystem::exists(options_.root / device_.substr(1), ignored)))
      lost_ = device_ + " is gone (" + std::strerror(-status) +
              "): the adapter was unplugged or its driver removed";
    // Other errors leave lost_ empty, so the next transfer tries the kernel again.
    return failureCode;
  }

  I2cDevOptions options_;
  I2cDevKernel& kernel_;
  int descriptor_;
  std::string device_;  // "/dev/i2c-3"
  std::string description_;
  std::string lost_;
};

// Turns Open's negative errno into a message. When the node is missing, adapterKnown separates an
// unloaded i2c-dev module from an adapter the kernel does not have.
std::string OpenProblem(int status, const std::string& device, bool adapterKnown) {
  switch (-status) {
    case ENOENT:
      return adapterKnown
                 ? "no " + device + ": the i2c-dev module is not loaded (sudo modprobe i2c-dev)"
                 : "no " + device +
                       ": the kernel has no such I2C adapter "
                       "(vorlik-cli bus list shows those there are)";
    case ENXIO:
    case ENODEV:
      return "no adapter behind " + device + ": it was unplugged or its driver removed";
    case EACCES:
    case EPERM:
      return "no permission to open " + device +
             ": give your user access with a udev rule (docs/hardware.md)";
    default:
      return "cannot open " + device + ": " + std::strerror(-status);
  }
}

}  // namespace

const TransportInfo& I2cDevTransportInfo() {
  return kInfo;
}

std::unique_ptr<ByteTransport> OpenI2cDevTransport(const I2cDevOptions& options,
                                                   I2cDevKernel& kernel, OpenFailure* failure) {
  const std::string device = "/dev/i2c-" + std::to_string(options.bus);
  // Used only for messages; an adapter missing from sysfs does not stop the open.
  const std::optional<I2cAdapter> adapter = FindI2cAdapter(options.root, options.bus);
  auto fail = [&](int32_t code, std::string message) {
    if (failure) *failure = {code, std::move(message)};
    return nullptr;
  };
  // The leading slash is dropped so the join stays under root; a root of "/" gives /dev/i2c-3.
  const int descriptor = kernel.Open(options.root / device.substr(1));
  if (descriptor < 0) return fail(options.codes.open, OpenProblem(descriptor, device, !!adapter));

  const std::string named = device + (adapter ? " (" + adapter->name + ")" : std::string());
  unsigned long functions = 0;
  const int status = kernel.Functionality(descriptor, &functions);
  // An adapter that offers only SMBus can't take I2C_RDWR, so it is refused up front. The
  // descriptor is closed because no transport will own it.
  if (status < 0 || !(functions & I2C_FUNC_I2C)) {
    kernel.Close(descriptor);
    return fail(options.codes.notSupported,
                status < 0 ? "cannot ask " + named + " what it can do: " + std::strerror(-status)
                           : named +
                                 " cannot do plain I2C transfers (only SMBus commands): "
                                 "choose another adapter");
  }
  // The adapter's own timeout (I2C_TIMEOUT) is left alone: it holds for every user of the
  // adapter, kernel drivers included, and outlives the program.
  return std::make_unique<I2cDevTransport>(options, kernel, descriptor, device,
                                           "i2c-dev " + named);
}

// Bad parameters return null with ParseParameters's reason in *error. Otherwise nothing is opened
// here: the ReopeningTransport gets a lambda that holds a copy of options and opens through the
// running kernel's calls.
std::unique_ptr<ByteTransport> CreateI2cDevTransport(std::string_view parameters,
                                                     std::string* error) {
  const std::optional<ParameterValues> values =
      ParseParameters(parameters, kInfo.parameters, error);
  if (!values) return nullptr;
  I2cDevOptions options;
  options.bus = IntegerParameter(*values, "bus");
  options.retries = IntegerParameter(*values, "retries");
  return std::make_unique<ReopeningTransport>(
      kInfo, "i2c-dev:" + std::to_string(options.bus), [options](OpenFailure* failure) {
        return OpenI2cDevTransport(options, LinuxI2cDevKernel(), failure);
      },
      kMaxMessageBytes);
}

}  // namespace vorlik::commlib::i2c_dev
