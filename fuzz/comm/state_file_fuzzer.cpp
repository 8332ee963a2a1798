// The state-file reader on any text, for every chip with a generated model. The first byte picks
// the chip (comm_fuzz_checks.h), the rest is the file. A state it returns has the shape of the chip's
// model, reads back from its own text, and the device runs on it and stays within that shape.
#include <optional>
#include <vector>

#include "fuzz/comm/comm_fuzz_checks.h"
#include "fuzz/comm/device_walk.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/state_codec.h"

namespace {

using namespace vorlik::commlib::sim;
using vorlik::commlib::fuzz::kModelIcTypes;

// One device per chip, built once: a state is restored into it for each input.
std::vector<SimDevice>& Devices() {
  static std::vector<SimDevice> devices = [] {
    std::vector<SimDevice> built;
    for (int icType : kModelIcTypes) {
      std::optional<ChipModel> model = BuiltInChipModel(icType);
      // A generated model that does not decode is silently replaced by the identification
      // registers: that alone is a failure here.
      VORLIK_FUZZ_CHECK(model && !model->ports.empty());
      built.emplace_back(std::move(*model));
    }
    return built;
  }();
  return devices;
}

bool HasMailbox(const ChipModel& model) {
  for (const PortModel& port : model.ports)
    if (port.kind == PortKind::Mailbox) return true;
  return false;
}

// What the device relies on without checking again, and what the file can only hold for a chip
// that has the block.
void CheckShape(const SimState& state, const ChipModel& model) {
  VORLIK_FUZZ_CHECK(state.registers.size() == kRegisterCount);
  VORLIK_FUZZ_CHECK(state.ports.size() == model.ports.size());
  for (size_t p = 0; p < model.ports.size(); ++p)
    VORLIK_FUZZ_CHECK(state.ports[p].size() == model.ports[p].Size());
  VORLIK_FUZZ_CHECK(state.cursors.size() == model.ports.size());
  VORLIK_FUZZ_CHECK(state.ddrWindow <= DdrWindow::Open);
  if (!model.ddrWindow) VORLIK_FUZZ_CHECK(state.ddrWindow == DdrWindow::Closed);
  if (!HasMailbox(model)) VORLIK_FUZZ_CHECK(state.mailbox == MailboxReceiver{});
  if (!model.hasRegister32Map) VORLIK_FUZZ_CHECK(state.registers32.empty());
  VORLIK_FUZZ_CHECK(state.mailbox.lowNibble <= 0xF);
}

void CheckRoundTrip(const SimState& state, const ChipModel& model, const SimState& reset) {
  const std::optional<SimState> again = DecodeState(EncodeState(model, reset, state), model, reset);
  VORLIK_FUZZ_CHECK(again && *again == state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SimDevice& device = Devices()[data[0] % kModelIcTypes.size()];
  const ChipModel& model = device.Model();
  const SimState& reset = device.ResetValues();
  std::optional<SimState> state =
      DecodeState(vorlik::commlib::fuzz::AsText(data + 1, size - 1), model, reset);
  if (!state) return 0;
  CheckShape(*state, model);
  CheckRoundTrip(*state, model, reset);

  device.Restore(std::move(*state));
  vorlik::commlib::fuzz::WalkDevice(device);
  CheckShape(device.State(), model);
  CheckRoundTrip(device.State(), model, reset);
  return 0;
}
