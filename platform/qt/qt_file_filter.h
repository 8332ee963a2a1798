// File dialog filters written as "Txt file|*.txt|Bin file|*.bin||", as Qt name filters.
#pragma once

#include <QStringList>
#include <string_view>

namespace vorlik::platform {

// One Qt name filter per entry, "Txt file (*.txt)"; several patterns "*.bmp;*.png" become
// "(*.bmp *.png)". The list's order is the entries' order, so indexes stay the same.
QStringList ToQtNameFilters(std::string_view filter);

}  // namespace vorlik::platform
