/*
 * Table-driven tests of ToQtNameFilters. Each case pairs a pipe-separated filter with the exact Qt
 * name filters expected. The cases cover several patterns, spaces around patterns, a missing
 * closing "||", UTF-8 text, descriptions that already end in their own patterns, and an empty
 * filter.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/core/tests/case_printer.h"
#include "platform/qt/qt_file_filter.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;

struct FilterCase {
  const char* name;
  const char* filter;
  QStringList expected;
};

const FilterCase kFilterCases[] = {
    {"TwoEntries", "Txt file|*.txt|Bin file|*.bin||", {"Txt file (*.txt)", "Bin file (*.bin)"}},
    {"SeveralPatterns", "Images|*.bmp;*.png||", {"Images (*.bmp *.png)"}},
    {"SpacesAroundPatterns", "Images|*.bmp; *.png ||", {"Images (*.bmp *.png)"}},
    {"WithoutClosingBars", "All files|*.*", {"All files (*.*)"}},
    {"NonAsciiDescription", "Fichier \xC3\xA0 lire|*.gt||", {"Fichier \u00E0 lire (*.gt)"}},
    {"DescriptionNamesItsPattern", "BIN File(*.bin)|*.bin||", {"BIN File(*.bin)"}},
    {"DescriptionNamesOtherPatterns", "Dump(*.txt)|*.bin||", {"Dump(*.txt) (*.bin)"}},
    {"TrailingSpaceOfDescription",
     "Text file |*.txt|BIN File(*.bin)|*.bin||",
     {"Text file (*.txt)", "BIN File(*.bin)"}},
    {"Empty", "", {}},
};

class QtNameFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtNameFilters, OnePerEntryInOrder) {
  EXPECT_EQ(ToQtNameFilters(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtNameFilters, ::testing::ValuesIn(kFilterCases));

}  // namespace
}  // namespace vorlik::platform
