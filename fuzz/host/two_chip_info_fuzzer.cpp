// The two-chip table reader on any TwoChipInfo.ini: it ends, lists "Normal" first when it lists
// anything, at most 256 entries, each name once and no text longer than its 260-character buffer.
// The file lives on /dev/shm where it exists, so that writing it costs nothing.
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/fuzz_work_folder.h"
#include "host/core/two_chip_info.h"
#include "platform/core/atomic_file.h"
#include "platform/core/user_prompt.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

size_t Characters(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

const std::string& FilePath() {
  static const vorlik::fuzzing::WorkFolder folder("two-chip-fuzz");
  static const std::string path = folder.Path("TwoChipInfo.ini");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik;
  Require(platform::ReplaceFileContents(
      FilePath(), {reinterpret_cast<const char*>(data), size}, nullptr,
      platform::Durability::kRenameOnly));
  platform::ScriptedPrompt prompt;
  const host::TwoChipTable table = host::ReadTwoChipTable(FilePath(), prompt);
  const auto& names = table.Names();
  Require(names.size() <= 256);
  Require(names.empty() || names.front() == host::kNormalTwoChipName);
  Require(std::set<std::string>(names.begin(), names.end()).size() == names.size());
  for (const std::string& name : names) {
    const host::TwoChipInfo* entry = table.Find(name);
    Require(entry && entry->name == name);
    Require(Characters(entry->name) <= host::kTwoChipTextLength);
    Require(Characters(entry->specialGt) <= host::kTwoChipTextLength);
  }
  return 0;
}
