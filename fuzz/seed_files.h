// What the fuzz targets' seed writers share: the corpus root from the command line and one file
// written below it per seed, in the folder of the target it feeds.
//   make_seeds CORPUS_ROOT
#pragma once

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace vorlik::fuzz {

inline std::optional<std::filesystem::path> SeedRoot(int argc, char** argv) {
  if (argc == 2) return std::filesystem::path(argv[1]);
  std::cerr << "usage: make_seeds CORPUS_ROOT\n";
  return std::nullopt;
}

inline void WriteSeed(const std::filesystem::path& folder, const std::string& name,
                      const std::string& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace vorlik::fuzz
