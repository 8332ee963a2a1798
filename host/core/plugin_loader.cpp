/*
 * Scans a folder for plug-in libraries and binds each one, keeping those whose type has
 * kTypeListedPage as candidates. The candidates are ordered with the preferred identifiers first,
 * and each is appended as an entry after it is given the settings path and the comm object. A
 * library that fails to bind is recorded with its reason in skipped_. lastModule_ follows the last
 * successful bind, and ReleaseLastLibrary clears every entry but closes only that one module.
 */
#include "host/core/plugin_loader.h"

#include <algorithm>
#include <array>

#include "platform/core/code_page.h"
#include "platform/core/dynamic_library.h"

namespace vorlik::host {

// Example: for ids {7, 3, 9} where only 9 is among kPreferredIds, 9 is found at position 2 and the
// result is {2, 0, 1}. The taken flags keep a moved position out of the scan-order pass, so no
// position appears twice.
std::vector<size_t> PlugInOrder(std::span<const int> ids) {
  std::vector<size_t> order;
  std::vector<bool> taken(ids.size(), false);
  for (int preferred : plugin::kPreferredIds) {
    auto it = std::find(ids.begin(), ids.end(), preferred);
    // Only the first candidate of a preferred identifier moves up; it cannot be taken twice
    // because the preferred identifiers differ.
    if (it != ids.end()) {
      size_t position = static_cast<size_t>(it - ids.begin());
      taken[position] = true;
      order.push_back(position);
    }
  }
  for (size_t i = 0; i < ids.size(); ++i)
    if (!taken[i]) order.push_back(i);
  return order;
}

void PlugInLoader::Load(const std::string& folder, const std::string& settingsPath, CLxComm* comm) {
  std::vector<PlugInExports> candidates;
  for (const std::string& path : ListPlugInLibraries(folder)) {
    std::string reason;
    auto bound = BindPlugInLibrary(path, &reason);
    if (!bound) {
      skipped_.push_back({path, std::move(reason)});
      continue;
    }
    // Overwritten on every successful bind, so after the loop it holds the last bound library even
    // when that library was not listed.
    lastModule_ = bound->module;
    const auto& exports = bound->exports;
    // A library without getPlugInType counts as type 0 and is therefore never listed.
    int type = exports.getPlugInType ? exports.getPlugInType() : 0;
    if (type & plugin::kTypeListedPage) candidates.push_back(exports);
  }

  std::vector<int> ids;
  for (const auto& candidate : candidates) ids.push_back(candidate.getPIID());
  // Append is called in display order, so each entry's index matches its position in the sorted
  // list rather than its scan position.
  for (size_t position : PlugInOrder(ids)) Append(candidates[position], settingsPath, comm);
}

void PlugInLoader::Append(const PlugInExports& exports, const std::string& settingsPath,
                          CLxComm* comm) {
  // Zeroed and terminated by us as well: a plug-in that cuts a long name may leave it open.
  std::array<wchar_t, plugin::kNameSize> name{};
  exports.getPIName(name.data(), plugin::kNameSize);
  name.back() = L'\0';
  exports.setSettingFilePath(platform::Utf8ToWide(settingsPath).c_str());
  exports.setCommInterface(comm);

  PlugInEntry entry;
  entry.exports = exports;
  entry.icon = exports.getPIICON();
  // Entries are only ever appended, so the current size is this entry's position.
  entry.index = static_cast<int>(entries_.size());
  entry.name = platform::WideToUtf8(name.data());
  entries_.push_back(std::move(entry));
}

void PlugInLoader::ReleaseLastLibrary() {
  entries_.clear();
  platform::CloseLibrary(lastModule_);
  lastModule_ = nullptr;
}

}  // namespace vorlik::host
