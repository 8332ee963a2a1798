// vorlik-datagen: writes every controller's generated files. Run by the build; see
// tools/README.md.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "platform/core/atomic_file.h"
#include "tools/datagen/output_files.h"

namespace {

using vorlik::datagen::OutputRoot;

constexpr const char* kUsage =
    "usage: vorlik-datagen --embedded DIR --program-folder DIR --test-data DIR [--stamp FILE]\n";

// A file whose bytes did not change keeps its time, so nothing that depends on it is rebuilt.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
  // Equal bytes count as success without any write.
  if (vorlik::platform::ReadWholeFile(path.string()) == bytes) return true;
  std::error_code error;
  // The error_code overload keeps a failure to create the folder from throwing.
  std::filesystem::create_directories(path.parent_path(), error);
  std::string why;
  if (vorlik::platform::ReplaceFileContents(path.string(), bytes, &why,
                                            vorlik::platform::Durability::kRenameOnly))
    return true;
  std::cerr << "vorlik-datagen: " << path.string() << ": " << why << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  // Arguments are read as flag-value pairs, and a later repeat of a flag overwrites the earlier
  // value.
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  const std::map<OutputRoot, std::string> roots = {
      {OutputRoot::Embedded, options["--embedded"]},
      {OutputRoot::ProgramFolder, options["--program-folder"]},
      {OutputRoot::TestData, options["--test-data"]},
  };
  for (const auto& [root, folder] : roots) {
    // An even argc means an odd number of arguments, so one flag has no value; this gets the usage
    // text, just as a missing folder does.
    if (folder.empty() || argc % 2 == 0) {
      std::cerr << kUsage;
      return 2;
    }
  }
  // The first failing write ends the run with 1, and files written before it stay written.
  for (const auto& controller : vorlik::datagen::BuildControllers()) {
    if (controller.scalerName.empty()) {
      std::cerr << "vorlik-datagen: scaler ID " << controller.scalerId
                << " has no model name in the IC-type table\n";
      return 1;
    }
    for (const auto& file : vorlik::datagen::ControllerFiles(controller))
      if (!WriteIfChanged(std::filesystem::path(roots.at(file.root)) / file.path, file.bytes))
        return 1;
  }
  // The stamp is written, as one newline, only after every controller's files are written.
  if (const std::string stamp = options["--stamp"]; !stamp.empty()) std::ofstream(stamp).put('\n');
  return 0;
}
