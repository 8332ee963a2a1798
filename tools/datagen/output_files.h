// The files of one controller and where they go: the table of writers. A new kind of output
// (the simulated monitor's chip model, say) is one more row in ControllerFiles().
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/controller_source.h"

namespace vorlik::datagen {

enum class OutputRoot {
  Embedded,       // built in: READALLDATA_<n>.txt, READALLDATA_32BIT_<n>.bin (the register tool),
                  // CHIPMODEL_<scaler ID>.bin (the simulated monitor in Comm.so)
  ProgramFolder,  // installed beside the program: <scaler name>/DB.bin ..., the register
                  // information files and <scaler name>/RegCheck/*CheckManually.TXT
  TestData,       // for the tests only: the older database layouts
};

// The register information files installed in each controller's folder.
inline constexpr char kDummyInfoFile[] = "DummyRegInfo.bin";
inline constexpr char kDefaultInfoFile[] = "DefaultRegInfo.bin";
inline constexpr char kDdrInfoFile[] = "DDRRegInfo.bin";
inline constexpr char kReserveInfoFile[] = "ReserveRegInfo.bin";

struct OutputFile {
  OutputRoot root;
  std::string path;  // relative to its root
  std::string bytes;
};

std::vector<OutputFile> ControllerFiles(const ControllerSource& controller);

// The controllers whose databases are also written in the older layouts.
bool HasLayoutCopies(int32_t scalerId);

}  // namespace vorlik::datagen
