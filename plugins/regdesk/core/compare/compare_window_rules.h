// The compare window's rules that need no widget: its file filters, its grid's columns, and what
// the user is told when a write of all differences did not write every difference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/compare/dump_compare.h"

namespace vorlik::regdesk {

// The choosers of the current and backup dumps and of "Load".
inline constexpr char kCompareFileFilter[] = "Text file |*.txt|BIN File(*.bin)|*.bin||";
// "Save" of a loaded dump.
inline constexpr char kLoadedDumpSaveFilter[] = "TXT File(*.txt)|*.txt||";
// A differing value's cells, 0x00BBGGRR.
inline constexpr uint32_t kDifferenceRed = 255;

struct GridColumn {
  std::string_view header;
  int width;
};

// The grid after a compare ("Reg", "Current", "Backup") and after "Load" ("Reg", "Value").
std::vector<GridColumn> CompareGridColumns();
std::vector<GridColumn> LoadedGridColumns();

// A double click writes a row back only on its backup value.
inline constexpr int kBackupColumn = 2;

// After "Write all difference" that ended with `result`: how many registers were written and
// which (the first ones), which did not read back the value written, and where a device error or
// a cancel stopped the run, so that nobody takes the rest for written. Empty for a run that wrote
// every difference.
std::string WriteAllNotice(const std::vector<WriteOutcome>& outcomes, int32_t result);

}  // namespace vorlik::regdesk
