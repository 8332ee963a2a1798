// Writes seed files for the fuzz targets with the library's own writers: the state file of each
// generated chip at power-on and after a walk over its blocks (device_walk.h), and the chip
// models cut down to a few records of each kind.
//   make_seeds CORPUS_ROOT    (one folder per target below it)
#include <filesystem>
#include <iostream>
#include <optional>

#include "fuzz/comm/comm_fuzz_checks.h"
#include "fuzz/comm/device_walk.h"
#include "fuzz/seed_files.h"
#include "libs/comm/simulator/chip_model_codec.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/state_codec.h"

namespace {

using namespace vorlik::commlib::sim;
namespace fs = std::filesystem;
using vorlik::commlib::fuzz::kModelIcTypes;
using vorlik::fuzz::WriteSeed;

constexpr size_t kKeptRecords = 8;

// The model with a few records of each list: a small file that still holds every kind of one.
ChipModel CutDown(ChipModel model) {
  model.registers.resize(std::min(model.registers.size(), kKeptRecords));
  model.registers32.resize(std::min(model.registers32.size(), kKeptRecords));
  for (PortModel& port : model.ports) port.cells.resize(std::min(port.cells.size(), kKeptRecords));
  return model;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> seedRoot = vorlik::fuzz::SeedRoot(argc, argv);
  if (!seedRoot) return 2;
  const fs::path& root = *seedRoot;
  for (size_t chip = 0; chip < kModelIcTypes.size(); ++chip) {
    const std::optional<ChipModel> model = BuiltInChipModel(kModelIcTypes[chip]);
    if (!model) {
      std::cerr << "make_seeds: no model of IC type " << kModelIcTypes[chip] << "\n";
      return 1;
    }
    const std::string stem = std::to_string(model->icType);
    // Only cut-down models: a whole one is decoded, encoded, decoded again and built into a
    // device of the whole chip for every mutation, at a tenth of the runs, while the cut-down
    // ones hold every kind of record (and reach more of the reader in the same time).
    WriteSeed(root / "chip_model_fuzzer", stem + "_cut.bin", EncodeChipModel(CutDown(*model)));

    // The state-file target's input: the chip's place in the table, then the file.
    const std::string pick(1, static_cast<char>(chip));
    SimDevice device(*model);
    const SimState& reset = device.ResetValues();
    WriteSeed(root / "state_file_fuzzer", stem + "_reset.txt",
              pick + EncodeState(*model, reset, device.State()));
    vorlik::commlib::fuzz::WalkDevice(device);
    // Half an offset into the mailbox, so that its line has every field set.
    for (const PortModel& port : model->ports) {
      if (port.kind != PortKind::Mailbox) continue;
      vorlik::commlib::fuzz::walk::Put(device, port.DataAddress(), 0x77);
      vorlik::commlib::fuzz::walk::Put(device, port.indexAddress + 5, 0x35);
      vorlik::commlib::fuzz::walk::Put(device, port.controlAddress, 0x01);
    }
    std::string used = EncodeState(*model, reset, device.State());
    WriteSeed(root / "state_file_fuzzer", stem + "_used.txt", pick + used);
    // What another process appends: the lines of its changes, whole and with the last cut short.
    const std::string changes = StateLines(*model, reset, device.State());
    WriteSeed(root / "state_refresh_fuzzer", stem + "_changes.txt", pick + changes);
    WriteSeed(root / "state_refresh_fuzzer", stem + "_half_line.txt",
              pick + changes.substr(0, changes.size() - changes.size() / 3));
    // An older file: the register, port and EEPROM lines under the version 2 header.
    std::string older;
    for (size_t start = used.find('\n') + 1; start < used.size();) {
      const size_t end = used.find('\n', start) + 1;
      if (used[start] == 'r' || used[start] == 'p' || used[start] == 'e')
        older += used.substr(start, end - start);
      start = end;
    }
    WriteSeed(root / "state_file_fuzzer", stem + "_v2.txt",
              pick + "vorlik-sim-state 2 chip " + stem + "\n" + older);
  }
  return 0;
}
