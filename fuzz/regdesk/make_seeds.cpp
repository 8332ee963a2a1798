// Writes small seed files for the fuzz targets: a generated controller cut down to its first
// pages, in every layout the readers know.
//   make_seeds CORPUS_ROOT    (one folder per target below it)
#include <cstdio>
#include <filesystem>
#include <string>
#include <optional>

#include "fuzz/seed_files.h"
#include "tools/datagen/controller_source.h"
#include "tools/datagen/writers.h"

namespace {

using namespace vorlik::datagen;
namespace fs = std::filesystem;
using vorlik::fuzz::WriteSeed;

constexpr uint32_t kKeptPages = 4;
constexpr size_t kKeptPages32 = 3;

// The controller with only its first pages: small files that still hold every kind of record.
ControllerSource CutDown(ControllerSource c) {
  for (uint32_t page = kKeptPages; page < c.pages.size(); ++page) c.pages[page] = PageSource{};
  std::erase_if(c.registers,
                [](const RegisterSource& reg) { return reg.address >> 8 >= kKeptPages; });
  std::erase_if(c.ports,
                [](const PortSource& port) { return port.dataAddress >> 8 >= kKeptPages; });
  c.pages32.resize(std::min(c.pages32.size(), kKeptPages32));
  const uint32_t lastWide = c.pages32.empty() ? 0 : c.pages32.back().pageId * 256 + 0xFF;
  std::erase_if(c.registers32, [&](const RegisterSource& reg) { return reg.address > lastWide; });
  return c;
}

// The description declaring only the kept pages: a fraction of the size, with every kind of
// section still in it, so that the fuzzer's runs are not spent on empty pages.
std::string WithKeptPagesOnly(std::string text) {
  char first[16];
  std::snprintf(first, sizeof first, "[PG%02X]", kKeptPages);
  const size_t cut = text.find(first);
  size_t resume = cut;
  while (resume != std::string::npos && text.compare(resume, 3, "[PG") == 0)
    resume = text.find("\n[", resume + 1) == std::string::npos ? std::string::npos
                                                                : text.find("\n[", resume + 1) + 1;
  text.erase(cut, resume == std::string::npos ? std::string::npos : resume - cut);
  const std::string count = "PageCount=";
  const size_t at = text.find(count) + count.size();
  text.replace(at, text.find_first_of("\r\n", at) - at, std::to_string(kKeptPages));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> seedRoot = vorlik::fuzz::SeedRoot(argc, argv);
  if (!seedRoot) return 2;
  const fs::path& root = *seedRoot;
  for (int32_t id : {45, 65}) {
    const ControllerSource c = CutDown(BuildController(id));
    const std::string stem = std::to_string(id);
    WriteSeed(root / "description_fuzzer", stem + ".txt", WriteDescription(c));
    WriteSeed(root / "description_fuzzer", stem + "_pages.txt",
              WithKeptPagesOnly(WriteDescription(c)));
    WriteSeed(root / "page32_table_fuzzer", stem + ".bin", WritePage32Table(c));
    WriteSeed(root / "combine_field_db_fuzzer", stem + ".bin", WriteCombineFieldDb(c));
    for (uint32_t version : {2u, 3u, 4u}) {
      WriteSeed(root / "ip_db_fuzzer", stem + "_v" + std::to_string(version) + ".bin",
                WriteIpDb(c, version));
    }
    WriteSeed(root / "reg_info_fuzzer", stem + "_dummy.bin", WriteDummyInfo(c));
    WriteSeed(root / "reg_info_fuzzer", stem + "_reserve.bin", WriteReserveInfo(c));
    // The register reader's input: a key (kind 2, the first port's data register) and the file.
    const std::string key = {2, 0x41, 0x02, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t version : {2u, 3u, 4u, 5u}) {
      for (AddressSpace space : {AddressSpace::Narrow, AddressSpace::Wide32})
        WriteSeed(root / "register_db_fuzzer",
                  stem + (space == AddressSpace::Wide32 ? "_32_v" : "_v") +
                      std::to_string(version) + ".bin",
                  key + WriteRegisterDb(c, space, version));
    }
  }
  return 0;
}
