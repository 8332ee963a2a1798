/*
 * Checks that CommIdOfName matches the known names regardless of letter case, and that a near miss
 * or an unknown name gives 0.
 */
#include "host/core/comm_type_lookup.h"

#include <gtest/gtest.h>

namespace vorlik::host {
namespace {

TEST(CommTypes, NamesMatchWithoutCase) {
  EXPECT_EQ(CommIdOfName("AUX"), 1);
  EXPECT_EQ(CommIdOfName("newnorvaneusb"), 14);
  EXPECT_EQ(CommIdOfName("FtdiUsb"), 4);
  EXPECT_EQ(CommIdOfName("GFXI2C"), 5);
  EXPECT_EQ(CommIdOfName("NorvaneUSB2"), 0);
  EXPECT_EQ(CommIdOfName(""), 0);
  EXPECT_EQ(KnownCommTypes().size(), 7u);
}

}  // namespace
}  // namespace vorlik::host
