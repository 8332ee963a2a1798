/*
 * Builds the list of every file generated for one controller. Each entry gives its root, its path
 * under that root and its bytes, and a writer called here produces the bytes. Files under
 * ProgramFolder sit in a folder named after the scaler. The 32-bit page table and 32-bit database
 * are added only when the controller has 32-bit pages. For the IDs where HasLayoutCopies is true,
 * test copies of the register and IP databases are also written in layout versions 2, 3 and 4, in
 * a folder named by the scaler ID.
 */
#include "tools/datagen/output_files.h"

#include "tools/datagen/writers.h"

namespace vorlik::datagen {

bool HasLayoutCopies(int32_t scalerId) {
  return scalerId == 42 || scalerId == 65;
}

std::vector<OutputFile> ControllerFiles(const ControllerSource& c) {
  using enum OutputRoot;
  std::vector<OutputFile> files;
  const std::string folder = c.scalerName + "/";
  // Every 32-bit output follows this flag, both here and in the test copies. A controller with an
  // empty pages32 gets none of them.
  const bool wide = !c.pages32.empty();
  files.push_back(
      {Embedded, "READALLDATA_" + std::to_string(c.textResource) + ".txt", WriteDescription(c)});
  files.push_back(
      {Embedded, "CHIPMODEL_" + std::to_string(c.scalerId) + ".bin", WriteChipModel(c)});
  if (wide)
    files.push_back({Embedded, "READALLDATA_32BIT_" + std::to_string(c.table32Resource) + ".bin",
                     WritePage32Table(c)});
  // Version 5 makes WriteRegisterDb pick its sized layout, so the installed databases are version
  // 5 and the installed IPDB is version 4.
  files.push_back({ProgramFolder, folder + "DB.bin", WriteRegisterDb(c, AddressSpace::Narrow, 5)});
  if (wide)
    files.push_back(
        {ProgramFolder, folder + "32BitDB.bin", WriteRegisterDb(c, AddressSpace::Wide32, 5)});
  files.push_back({ProgramFolder, folder + "IPDB.bin", WriteIpDb(c, 4)});
  files.push_back({ProgramFolder, folder + "CombineFieldDB.bin", WriteCombineFieldDb(c)});
  files.push_back({ProgramFolder, folder + kDummyInfoFile, WriteDummyInfo(c)});
  files.push_back({ProgramFolder, folder + kDefaultInfoFile, WriteDefaultInfo(c)});
  files.push_back({ProgramFolder, folder + kDdrInfoFile, WriteDdrInfo(c)});
  files.push_back({ProgramFolder, folder + kReserveInfoFile, WriteReserveInfo(c)});
  files.push_back({ProgramFolder, folder + "RegCheck/DummyCheckManually.TXT",
                   WriteManualList(c, ManualList::Dummy)});
  files.push_back({ProgramFolder, folder + "RegCheck/DefaultCheckManually.TXT",
                   WriteManualList(c, ManualList::Default)});
  files.push_back({ProgramFolder, folder + "RegCheck/DDRCheckManually.TXT",
                   WriteManualList(c, ManualList::Ddr)});
  // Only the IDs 42 and 65 go past this point. Every other controller gets only the installed and
  // embedded files.
  if (!HasLayoutCopies(c.scalerId)) return files;

  const std::string tests = std::to_string(c.scalerId) + "/";
  for (uint32_t version : {2u, 3u, 4u}) {
    // For example, version 3 gives DB_v3.bin, 32BitDB_v3.bin and IPDB_v3.bin under "<scaler ID>/".
    const std::string suffix = "_v" + std::to_string(version) + ".bin";
    files.push_back(
        {TestData, tests + "DB" + suffix, WriteRegisterDb(c, AddressSpace::Narrow, version)});
    if (wide)
      files.push_back({TestData, tests + "32BitDB" + suffix,
                       WriteRegisterDb(c, AddressSpace::Wide32, version)});
    files.push_back({TestData, tests + "IPDB" + suffix, WriteIpDb(c, version)});
  }
  return files;
}

}  // namespace vorlik::datagen
