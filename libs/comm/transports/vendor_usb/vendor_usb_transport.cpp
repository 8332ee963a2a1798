/*
 * Stands in for the maker's USB bridges as a transport that can be chosen and described but
 * carries no transfers. CreateVendorUsbTransport checks the bridge parameter against the known
 * names and keeps the chosen one only for Describe. Every transfer and clock setting answers
 * kNotInitialized.
 */
#include "libs/comm/transports/vendor_usb/vendor_usb_transport.h"

#include "libs/comm/bus/connection_string.h"

namespace vorlik::commlib::vendor_usb {

namespace {

// The only values the "bridge" choice accepts; anything else makes parsing fail and creation
// return null.
constexpr std::string_view kBridges[] = {"TypeCUSB", "NorvaneUSB", "NewNorvaneUSB", "UsbHubI2C"};

constexpr ParameterInfo kParameters[] = {
    {"bridge", "Which of the maker's USB bridges", ParameterKind::Choice, "NorvaneUSB", 0, 0,
     kBridges},
};

constexpr TransportInfo kInfo{
    "usb-bridge", "The maker's own USB bridges, whose USB protocols this program does not have",
    kParameters};

class VendorUsbTransport final : public ByteTransport {
 public:
  explicit VendorUsbTransport(std::string bridge) : bridge_(std::move(bridge)) {}

  const TransportInfo& Info() const override { return kInfo; }
  // The text names the chosen bridge and the transports that do work, so the host can show the
  // user why transfers fail.
  std::string Describe() const override {
    return bridge_ +
           " bridge (not supported: its USB protocol is not available to this program; "
           "use the simulated monitor, an FTDI adapter, a graphics card's I2C or AUX)";
  }
  // The arguments are ignored and nothing is sent; the failure comes at once, on every call.
  int32_t Write(uint8_t, std::span<const uint8_t>) override { return kNotInitialized; }
  int32_t WriteRead(uint8_t, std::span<const uint8_t>, std::span<uint8_t>) override {
    return kNotInitialized;
  }
  int32_t SetClockKhz(uint32_t) override { return kNotInitialized; }

 private:
  std::string bridge_;
};

}  // namespace

const TransportInfo& VendorUsbTransportInfo() {
  return kInfo;
}

std::unique_ptr<ByteTransport> CreateVendorUsbTransport(std::string_view parameters,
                                                        std::string* error) {
  // Parsed against the same table Info reports, so the accepted key and choices match what
  // DescribeTransports lists.
  const std::optional<ParameterValues> values =
      ParseParameters(parameters, kInfo.parameters, error);
  if (!values) return nullptr;
  return std::make_unique<VendorUsbTransport>(values->at("bridge"));
}

}  // namespace vorlik::commlib::vendor_usb
