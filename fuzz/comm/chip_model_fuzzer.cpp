// The chip-model reader on any bytes. A model it returns writes back to bytes that read as the
// same model, and a device built from it runs a short walk over its blocks (device_walk.h) and
// stores a state that reads back.
#include <optional>
#include <string>

#include "fuzz/comm/comm_fuzz_checks.h"
#include "fuzz/comm/device_walk.h"
#include "libs/comm/simulator/chip_model_codec.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/state_codec.h"

namespace {

using namespace vorlik::commlib::sim;

// A device holds every port's memory four times over (state, reset values, two masks) and fills
// every cell run: the reader bounds each port, not their sum, so a few kilobytes of model can
// ask for gigabytes. Models beyond this stay undriven; the generated ones are far below it.
constexpr uint64_t kCheapDevice = uint64_t{1} << 22;

uint64_t DeviceCost(const ChipModel& model) {
  uint64_t cost = 0;
  for (const PortModel& port : model.ports) {
    cost += port.Size();
    for (const CellRun& run : port.cells) cost += uint64_t{run.last} - run.first + 1;
  }
  return cost;
}

std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<ChipModel> model = DecodeChipModel({data, size});
  if (!model) return 0;
  VORLIK_FUZZ_CHECK(DecodeChipModel(AsBytes(EncodeChipModel(*model))) == model);
  if (DeviceCost(*model) > kCheapDevice) return 0;

  SimDevice device(*model);
  vorlik::commlib::fuzz::WalkDevice(device);
  const SimState& state = device.State();
  const SimState& reset = device.ResetValues();
  VORLIK_FUZZ_CHECK(DecodeState(EncodeState(*model, reset, state), *model, reset) == state);
  return 0;
}
