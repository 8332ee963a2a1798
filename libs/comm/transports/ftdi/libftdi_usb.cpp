/*
 * Implements the FtdiUsb seam on libftdi1. Find walks libftdi's list of FTDI devices and describes
 * each one by its USB product id and release. Open walks a fresh copy of the same list to the
 * index-th entry, opens the chosen interface, resets it and switches it into MPSSE mode. The
 * LibFtdiPort it returns owns the libftdi context and passes Write and Read straight to it;
 * destroying the port resets the bit mode and closes the USB handle. Both searches build their own
 * context, so an index from Find names the same chip in Open only while the set of plugged-in
 * chips stays the same.
 */
#include <ftdi.h>
#include <libusb.h>

#include "libs/comm/transports/ftdi/ftdi_usb.h"

namespace vorlik::commlib::ftdi {

namespace {

// Hands a context from ftdi_new back to ftdi_free, so every early return in Find and Open releases
// it.
struct ContextDeleter {
  void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

// Frees a list filled by ftdi_usb_find_all; Find and Open take the list into a DeviceList only
// after the search succeeded.
struct ListDeleter {
  void operator()(ftdi_device_list* list) const { ftdi_list_free2(list); }
};
using DeviceList = std::unique_ptr<ftdi_device_list, ListDeleter>;

// Product ids that Describe tells apart; any other id is listed as a generic serial chip with no
// MPSSE interface.
constexpr uint16_t kFt2232ProductId = 0x6010;
constexpr uint16_t kFt4232ProductId = 0x6011;
constexpr uint16_t kFt232hProductId = 0x6014;
// The bcdDevice release that marks an H-series chip under the shared FT2232 product id.
constexpr uint16_t kHighSpeedFt2232Release = 0x0700;

// Maps the product id to a chip name and its count of MPSSE interfaces. That count stays 0 for
// FT2232C/D and for unknown chips, which marks them as unfit for I2C.
FtdiDevice Describe(ftdi_context* context, libusb_device* device) {
  FtdiDevice found;
  libusb_device_descriptor descriptor{};
  libusb_get_device_descriptor(device, &descriptor);
  found.productId = descriptor.idProduct;
  found.usbBus = libusb_get_bus_number(device);
  found.usbAddress = libusb_get_device_address(device);
  switch (descriptor.idProduct) {
    case kFt232hProductId:
      found.chip = "FT232H";
      found.mpsseInterfaces = 1;
      break;
    case kFt4232ProductId:
      found.chip = "FT4232H";
      found.mpsseInterfaces = 2;
      break;
    case kFt2232ProductId:
      // The older FT2232C/D shares the id; only the H series has the 60 MHz MPSSE used here.
      if (descriptor.bcdDevice == kHighSpeedFt2232Release) {
        found.chip = "FT2232H";
        found.mpsseInterfaces = 2;
      } else {
        found.chip = "FT2232C/D";
      }
      break;
    default:
      found.chip = "FTDI serial chip";
      break;
  }
  // Reading the strings opens the device, which needs permission; the chip is listed anyway.
  char description[128] = "";
  char serial[64] = "";
  // The strings are copied only when the call succeeds, so on failure description and serial stay
  // empty.
  if (ftdi_usb_get_strings2(context, device, nullptr, 0, description, sizeof description, serial,
                            sizeof serial) == 0) {
    found.description = description;
    found.serial = serial;
  }
  return found;
}

// Owns one opened context in MPSSE mode; only LibFtdi::Open makes one, after every set-up step has
// succeeded.
class LibFtdiPort final : public FtdiPort {
 public:
  explicit LibFtdiPort(Context context) : context_(std::move(context)) {}
  // Takes the interface out of MPSSE mode before closing; the results of both calls are ignored.
  ~LibFtdiPort() override {
    ftdi_set_bitmode(context_.get(), 0, BITMODE_RESET);
    ftdi_usb_close(context_.get());
  }
  int Write(std::span<const uint8_t> bytes) override {
    const int written =
        ftdi_write_data(context_.get(), bytes.data(), static_cast<int>(bytes.size()));
    // A short write becomes -1, so callers only check for a negative value. For example, 5 of 12
    // bytes written returns -1, while a library error code passes through unchanged.
    return written == static_cast<int>(bytes.size()) ? written : (written < 0 ? written : -1);
  }
  int Read(std::span<uint8_t> buffer) override {
    // Passes libftdi's count or its negative error through unchanged; 0 only means that nothing
    // has arrived yet.
    return ftdi_read_data(context_.get(), buffer.data(), static_cast<int>(buffer.size()));
  }
  std::string ErrorText() const override { return ftdi_get_error_string(context_.get()); }

 private:
  Context context_;
};

class LibFtdi final : public FtdiUsb {
 public:
  // A failed search returns an empty list with the reason in *error; a search that finds no chips
  // also returns empty but leaves *error untouched.
  std::vector<FtdiDevice> Find(std::string* error) override {
    std::vector<FtdiDevice> devices;
    Context context(ftdi_new());
    ftdi_device_list* list = nullptr;
    // 0, 0: every product id of FTDI's own vendor id that the library knows.
    if (!context || ftdi_usb_find_all(context.get(), &list, 0, 0) < 0) {
      if (error) *error = context ? ftdi_get_error_string(context.get()) : "libftdi failed";
      return devices;
    }
    // The list is taken over only after the search succeeded, so it is freed once the walk is
    // done.
    DeviceList owned(list);
    // Entries keep libftdi's order, which is the order Open's index counts in.
    for (ftdi_device_list* entry = list; entry; entry = entry->next)
      devices.push_back(Describe(context.get(), entry->dev));
    return devices;
  }

  // Opens by position in a fresh search rather than by a handle from Find, so each call finds the
  // chip again even at a new USB address.
  std::unique_ptr<FtdiPort> Open(unsigned index, unsigned interfaceIndex, unsigned timeoutMs,
                                 OpenFailure* failure) override {
    // Every failure path goes through here, so *failure is filled exactly when null is returned.
    auto fail = [&](int32_t code, std::string message) -> std::unique_ptr<FtdiPort> {
      if (failure) *failure = {code, std::move(message)};
      return nullptr;
    };
    const std::string name = "FTDI device ftdi:" + std::to_string(index);
    Context context(ftdi_new());
    if (!context) return fail(kFtdiNoDevice, "libftdi could not start");
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context.get(), &list, 0, 0) < 0)
      return fail(kFtdiNoDevice, "cannot search USB for FTDI devices: " +
                                     std::string(ftdi_get_error_string(context.get())));
    DeviceList owned(list);
    ftdi_device_list* entry = list;
    // Steps index entries along. For example, index 2 with one chip plugged in ends on null and
    // fails with kFtdiNoDevice.
    for (unsigned i = 0; entry && i < index; ++i) entry = entry->next;
    if (!entry) return fail(kFtdiNoDevice, "no " + name + ": no such FTDI chip is plugged in");
    // Set on the context, so they hold for each later read and write of this port.
    context->usb_read_timeout = static_cast<int>(timeoutMs);
    context->usb_write_timeout = static_cast<int>(timeoutMs);
    // The interface is chosen before ftdi_usb_open_dev, which opens the interface the context
    // names. For example, interfaceIndex 1 gives INTERFACE_B.
    if (ftdi_set_interface(context.get(),
                           static_cast<ftdi_interface>(INTERFACE_A + interfaceIndex)) < 0 ||
        ftdi_usb_open_dev(context.get(), entry->dev) < 0)
      return fail(kFtdiNoDevice, "cannot open " + name + ": " +
                                     ftdi_get_error_string(context.get()) +
                                     " (no permission? see docs/hardware.md)");
    // A short latency timer: every answer comes back within a millisecond.
    if (ftdi_usb_reset(context.get()) < 0 || ftdi_tcioflush(context.get()) < 0 ||
        ftdi_set_latency_timer(context.get(), 1) < 0 ||
        ftdi_set_bitmode(context.get(), 0, BITMODE_RESET) < 0 ||
        ftdi_set_bitmode(context.get(), 0, BITMODE_MPSSE) < 0) {
      // A failing reset, flush, latency or bit-mode step reports kFtdiMpsseModeFail, unlike the
      // open errors above. The reason is read before the close, and the device is closed here
      // because no port exists yet to close it.
      std::string reason = ftdi_get_error_string(context.get());
      ftdi_usb_close(context.get());
      return fail(kFtdiMpsseModeFail, "cannot put " + name + " into MPSSE mode: " + reason);
    }
    // The context moves into the port, whose destructor now closes it.
    return std::make_unique<LibFtdiPort>(std::move(context));
  }
};

}  // namespace

// One process-wide instance; LibFtdi holds no state, and each call builds its own libftdi context.
FtdiUsb& LibFtdiUsb() {
  static LibFtdi usb;
  return usb;
}

}  // namespace vorlik::commlib::ftdi
