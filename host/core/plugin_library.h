// Finding plug-in libraries in PlugIn/ and binding their exports by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/plugin_sdk/vorlik_plugin.h"

namespace vorlik::host {

// The exports of one plug-in library; getPlugInType may be null, the others never are.
struct PlugInExports {
  plugin::InitinalFn initinal = nullptr;
  plugin::SetCommInterfaceFn setCommInterface = nullptr;
  plugin::GetPINameFn getPIName = nullptr;
  plugin::GetPIHWndFn getPIHWnd = nullptr;
  plugin::GetPIIDFn getPIID = nullptr;
  plugin::SetSettingFilePathFn setSettingFilePath = nullptr;
  plugin::ReleasePIFn releasePI = nullptr;
  plugin::GetPIICONFn getPIICON = nullptr;
  plugin::SetScalerFilePathFn setScalerFilePath = nullptr;
  plugin::SetCmdFn setCmd = nullptr;
  plugin::GetPlugInTypeFn getPlugInType = nullptr;
};

struct BoundPlugIn {
  void* module = nullptr;  // stays loaded; see PlugInLoader
  PlugInExports exports;
};

// Absolute paths of the entries "*.so" in `folder`, sorted by file name so the order does not
// depend on the file system. Folders of such a name are listed too, so that skipping them can be
// reported. Empty when the folder is missing.
std::vector<std::string> ListPlugInLibraries(const std::string& folder);

// Loads the library and binds the ten required exports and GetPlugInType, holding the
// process-wide binding lock. nullopt, with the library released and the reason in *reason (the
// file's path first, then the loader's text), when it is a folder, does not load or lacks a
// required export.
std::optional<BoundPlugIn> BindPlugInLibrary(const std::string& path,
                                             std::string* reason = nullptr);

// The six exports of the debug-message library (PlugIn/DebugMessage/), none of them optional.
struct DebugMessageExports {
  plugin::InitinalFn initinal = nullptr;
  plugin::SetCommInterfaceFn setCommInterface = nullptr;
  plugin::GetPINameFn getPIName = nullptr;
  plugin::GetPIHWndFn getPIHWnd = nullptr;
  plugin::SetSettingFilePathFn setSettingFilePath = nullptr;
  plugin::ReleasePIFn releasePI = nullptr;
};

struct BoundDebugMessage {
  void* module = nullptr;  // stays loaded for the life of the process
  DebugMessageExports exports;
};

// Loads and binds the debug-message library as BindPlugInLibrary binds a plug-in: the same file
// checks, the same lock, and nullopt with the reason when it cannot be used.
std::optional<BoundDebugMessage> BindDebugMessageLibrary(const std::string& path,
                                                         std::string* reason = nullptr);

}  // namespace vorlik::host
