#include "plugins/regdesk/core/compare/compare_window_rules.h"

#include <unordered_map>

#include "platform/core/text_format.h"

namespace vorlik::regdesk {

namespace {

// Keys named in a notice; a long run says how many more there are.
constexpr size_t kKeysNamed = 16;

std::string KeyList(const std::vector<std::string>& keys) {
  std::string list;
  for (size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) list += (i ? ", " : "") + keys[i];
  if (keys.size() > kKeysNamed) list += " and " + std::to_string(keys.size() - kKeysNamed) + " more";
  return list;
}

}  // namespace

std::vector<GridColumn> CompareGridColumns() {
  return {{"Reg", 130}, {"Current", 130}, {"Backup", 130}};
}

std::vector<GridColumn> LoadedGridColumns() { return {{"Reg", 200}, {"Value", 200}}; }

std::string WriteAllNotice(const std::vector<WriteOutcome>& outcomes, int32_t result) {
  if (result == 0) return {};
  // A register written twice (a restore writes again what the ports' accesses moved) counts
  // once, by how its last write ended; the lists keep the order of the first writes.
  std::vector<std::string> keys;
  std::unordered_map<std::string, int32_t> last;
  for (const WriteOutcome& outcome : outcomes)
    if (last.insert_or_assign(outcome.key, outcome.result).second) keys.push_back(outcome.key);
  std::vector<std::string> written, notTaken;
  for (const std::string& key : keys) {
    if (last[key] == 0) written.push_back(key);
    if (last[key] == kResultNotWritable) notTaken.push_back(key);
  }
  std::string notice = std::to_string(written.size()) + " register(s) written";
  notice += written.empty() ? "." : ": " + KeyList(written) + ".";
  if (!notTaken.empty())
    notice += "\n" + std::to_string(notTaken.size()) +
              " register(s) did not read back the value written: " + KeyList(notTaken) + ".";
  if (result == kResultUserCancel) {
    notice += "\nThe write was cancelled; the differences after it were not written.";
  } else if (result != kResultNotWritable) {
    // A device error ends the run at the row that failed.
    const bool rowFailed = !outcomes.empty() && outcomes.back().result == result;
    notice += "\nThe write stopped with error " +
              ("0x" + platform::HexDigits(static_cast<uint32_t>(result))) +
              (rowFailed ? " at " + outcomes.back().key : std::string()) +
              "; the differences after it were not written.";
  }
  return notice;
}

}  // namespace vorlik::regdesk
