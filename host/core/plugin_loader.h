// The plug-in list: every library of PlugIn/ that asks to be a page, in display order, each told
// the settings file and the communication object.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/core/plugin_library.h"

class CLxComm;

namespace vorlik::host {

// A file of PlugIn/ that is not used, and why: its path, then the loader's text.
struct SkippedPlugIn {
  std::string path;
  std::string reason;
};

struct PlugInEntry {
  PlugInExports exports;
  int index = 0;                // position in the list, from 0
  std::string name;             // what GetPIName gave, in UTF-8
  const QIcon* icon = nullptr;  // what GetPIICON gave; owned by the plug-in
};

// Display order of the candidates (given by their identifiers, in scan order): for each
// preferred identifier the first candidate that has it, then the rest in scan order. Returns
// positions into `ids`.
std::vector<size_t> PlugInOrder(std::span<const int> ids);

class PlugInLoader {
 public:
  PlugInLoader() = default;
  PlugInLoader(const PlugInLoader&) = delete;
  PlugInLoader& operator=(const PlugInLoader&) = delete;

  // Binds every library of `folder`, lists those whose type has kTypeListedPage and hands each
  // listed one the settings path and `comm`. Libraries that do not bind are released and kept
  // in Skipped(); bound ones stay loaded whether listed or not.
  void Load(const std::string& folder, const std::string& settingsPath, CLxComm* comm);

  const std::vector<PlugInEntry>& Entries() const { return entries_; }
  // The files that did not bind, in scan order: nobody should wonder where a page went.
  const std::vector<SkippedPlugIn>& Skipped() const { return skipped_; }
  // The module of the library bound last; null when none was.
  void* LastModule() const { return lastModule_; }

  // Forgets every entry and releases the library bound last. Its windows must be gone first.
  void ReleaseLastLibrary();

 private:
  void Append(const PlugInExports& exports, const std::string& settingsPath, CLxComm* comm);

  std::vector<PlugInEntry> entries_;
  std::vector<SkippedPlugIn> skipped_;
  void* lastModule_ = nullptr;
};

}  // namespace vorlik::host
