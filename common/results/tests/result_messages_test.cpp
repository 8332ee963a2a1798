/*
 * Checks that the result table is sorted with unique codes from 0 to 0xFFFF, that lookups return
 * exact texts or empty for absent codes, and the status-bar format.
 */
#include "common/results/result_messages.h"

#include <gtest/gtest.h>

#include <set>

namespace vorlik::results {
namespace {

TEST(ResultMessages, TableHoldsEveryCodeOnceInOrder) {
  const auto& table = ResultMessageTable();
  // Strictly increasing codes rule out duplicates and keep the binary search in
  // LookupResultMessage valid.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].code, table[i].code);
  EXPECT_EQ(table.front().code, 0);
  EXPECT_EQ(table.back().code, 0xFFFF);
}

TEST(ResultMessages, LookupFindsExactTexts) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Leading and doubled spaces are part of the texts; 0x2800 and -1 have no entry, so they give
  // empty text.
  const Case cases[] = {
      {0x0000, "No error!"},
      {0x0006, "DLL is not initialized"},
      {0x001C, " New LxComm memory fail!"},
      {0x001E, "IC Type don't support!"},
      {0x0D28, "Switch to rom code  fail!"},
      {0x1600, "GT cmd is illegal!"},
      {0x4C16, "UsbHubHidGen2  pc return i2c status fail!"},
      {0xFFFF, "No information of this error!"},
      {0x2800, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupResultMessage(c.code), c.text) << c.code;
}

TEST(ResultMessages, BridgeOnlyCodesHaveTheirOwnTexts) {
  EXPECT_NE(LookupResultMessage(0x2D0A).find("only for"), std::string_view::npos);
  EXPECT_NE(LookupResultMessage(0x2D0B).find("only for"), std::string_view::npos);
  EXPECT_NE(LookupResultMessage(0x2D0A), LookupResultMessage(0x2D0B));
}

TEST(ResultMessages, StatusText) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Code 0 gives OK rather than the table's own text for 0x0000.
  const Case cases[] = {
      {0, "OK"},
      {6, "DLL is not initialized ErrorCode:0x6"},
      {0x1E, "IC Type don't support! ErrorCode:0x1E"},
      {0x2800, " ErrorCode:0x2800"},
      {0x1C, " New LxComm memory fail! ErrorCode:0x1C"},
      {-2, " ErrorCode:0xFFFFFFFE"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultStatusText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace vorlik::results
