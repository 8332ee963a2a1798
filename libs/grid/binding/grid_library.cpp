/*
 * Loads the grid library once per path string, resolves each of its exports into a GridFunctions
 * table and caches the outcome, failure included, in a process-wide map that is never emptied.
 * LoadGridLibrary opens the library and runs BindAll, which calls Bind once per export; the first
 * missing name becomes the sentence for the user. The pointers handed out point into the cached
 * entry, so they stay valid for the rest of the process.
 */
#include "libs/grid/binding/grid_library.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/core/dynamic_library.h"

namespace vorlik::grid {
namespace {

// One cache entry: the open library, its resolved exports, whether every one of them resolved, and
// the sentence for the user when something is wrong (empty otherwise).
struct Loaded {
  platform::DynamicLibrary library;
  GridFunctions functions{};
  bool complete = false;
  std::string problem;
};

// Resolves one export; only the first miss is recorded, so the problem names a single export even
// when several are absent.
template <typename Function>
bool Bind(const platform::DynamicLibrary& library, const char* name, Function& function,
          std::string& missing) {
  function = library.As<Function>(name);
  if (!function && missing.empty()) missing = name;
  return function != nullptr;
}

void BindAll(Loaded& loaded, const std::string& path) {
  const platform::DynamicLibrary& lib = loaded.library;
  GridFunctions& f = loaded.functions;
  std::string missing;
  Bind(lib, "LXGridCreate", f.create, missing);
  Bind(lib, "LXGridInitList", f.initList, missing);
  Bind(lib, "LXGridInitTable", f.initTable, missing);
  Bind(lib, "LXGridAddRow", f.addRow, missing);
  Bind(lib, "LXGridDeleteRow", f.deleteRow, missing);
  Bind(lib, "LXGridClear", f.clear, missing);
  Bind(lib, "LXGridGetRowCount", f.getRowCount, missing);
  Bind(lib, "LXGridSetCellText", f.setCellText, missing);
  Bind(lib, "LXGridGetCellText", f.getCellText, missing);
  Bind(lib, "LXGridSetCellColor", f.setCellColor, missing);
  Bind(lib, "LXGridSetCellStyle", f.setCellStyle, missing);
  Bind(lib, "LXGridResetRowColors", f.resetRowColors, missing);
  Bind(lib, "LXGridSetColWidth", f.setColWidth, missing);
  Bind(lib, "LXGridAutoSizeColumns", f.autoSizeColumns, missing);
  Bind(lib, "LXGridRefresh", f.refresh, missing);
  Bind(lib, "LXGridGetSelection", f.getSelection, missing);
  Bind(lib, "LXGridGetCurRow", f.getCurRow, missing);
  Bind(lib, "LXGridGetCurCol", f.getCurCol, missing);
  Bind(lib, "LXGridSelectCell", f.selectCell, missing);
  Bind(lib, "LXGridSetEditable", f.setEditable, missing);
  Bind(lib, "LXGridSetHeaderColumn", f.setHeaderColumn, missing);
  Bind(lib, "LXGridSetColumnResize", f.setColumnResize, missing);
  Bind(lib, "LXGridSetGridLines", f.setGridLines, missing);
  Bind(lib, "LXGridSetAlternatingRows", f.setAlternatingRows, missing);
  // Every Bind runs even after a miss; the table counts as complete only when none was missing,
  // e.g. a library without LXGridRefresh gives the path followed by " lacks LXGridRefresh".
  loaded.complete = missing.empty();
  if (!loaded.complete) loaded.problem = path + " lacks " + missing;
}

// Grids are made and used on the UI thread only, so the table needs no lock.
std::map<std::string, std::unique_ptr<Loaded>>& LoadedLibraries() {
  static auto* libraries = new std::map<std::string, std::unique_ptr<Loaded>>;
  return *libraries;  // never destroyed: grids may outlive static destruction order
}

}  // namespace

const GridFunctions* LoadGridLibrary(const std::string& path, std::string* problem) {
  auto& libraries = LoadedLibraries();
  auto found = libraries.find(path);
  if (found == libraries.end()) {
    auto loaded = std::make_unique<Loaded>();
    if (loaded->library.Open(path)) {
      BindAll(*loaded, path);
    } else {
      loaded->problem = "cannot load the grid library (" + loaded->library.Error() + ")";
    }
    // Stored even when the open failed, so a later call with the same path returns the same
    // problem without trying to load again.
    found = libraries.emplace(path, std::move(loaded)).first;
  }
  const Loaded& loaded = *found->second;
  if (problem) *problem = loaded.problem;
  return loaded.complete ? &loaded.functions : nullptr;
}

std::string GridLibraryProblem(const std::string& programFolder) {
  std::string problem;
  LoadGridLibrary(programFolder + kLXGridLibrary, &problem);
  return problem;
}

}  // namespace vorlik::grid
