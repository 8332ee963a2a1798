// The library's own cost per transfer: a register read through the controller protocol and the
// traffic record over a bus that takes no time and answers at once ("ok" and zeros), so nothing
// but the library itself is measured. The goal is under 1 us a transfer. The argument: the record
// kept (1, as in the window) or not (0, as vorlik-cli runs).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "libs/comm/protocol/vorlik/vorlik_protocol.h"
#include "libs/comm/traffic/recording_transport.h"

namespace {

namespace commlib = vorlik::commlib;

class InstantBus final : public commlib::ByteTransport {
 public:
  const commlib::TransportInfo& Info() const override { return kInfo; }
  std::string Describe() const override { return "instant bus"; }
  int32_t SetClockKhz(uint32_t) override { return commlib::kOk; }
  int32_t Write(uint8_t, std::span<const uint8_t>) override { return commlib::kOk; }
  int32_t WriteRead(uint8_t, std::span<const uint8_t>, std::span<uint8_t> in) override {
    std::fill(in.begin(), in.end(), 0);  // status Ok, data 0
    return commlib::kOk;
  }

 private:
  static constexpr commlib::TransportInfo kInfo{"instant", "A bus that takes no time", {}};
};

void ProtocolReadPerTransfer(benchmark::State& state) {
  InstantBus bus;
  commlib::TrafficRing ring;
  ring.Keep(state.range(0) != 0);
  const bool trace = false;
  commlib::RecordingTransport recording(bus, ring, trace);
  commlib::VorlikProtocol protocol(recording);
  uint8_t value = 0;
  uint32_t address = 0;
  for (auto _ : state) {
    if (protocol.ReadRegisters(commlib::RegisterSpace::Wide, address++ & 0xFFFF, {&value, 1},
                               true) != commlib::kOk)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProtocolReadPerTransfer)->Arg(1)->Arg(0)->ArgName("kept");

void ProtocolWritePerTransfer(benchmark::State& state) {
  InstantBus bus;
  commlib::TrafficRing ring;
  ring.Keep(state.range(0) != 0);
  const bool trace = false;
  commlib::RecordingTransport recording(bus, ring, trace);
  commlib::VorlikProtocol protocol(recording);
  uint8_t value = 0;
  for (auto _ : state) {
    ++value;
    if (protocol.WriteRegisters(commlib::RegisterSpace::Wide, 0x10, {&value, 1}, true) !=
        commlib::kOk)
      state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProtocolWritePerTransfer)->Arg(1)->Arg(0)->ArgName("kept");

}  // namespace
