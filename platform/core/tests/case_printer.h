// Table cases print as their name, so each case shows up by name in ctest and in failures.
#pragma once

#include <ostream>

namespace vorlik::platform::testing {

template <typename Case>
requires requires(const Case& c) {
  *c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace vorlik::platform::testing
