// Which boxes the page-select dialog shows.
#include "plugins/regdesk/core/session/page_select_box.h"

#include <gtest/gtest.h>

namespace vorlik::regdesk {
namespace {

// Page 0x01 is reserved and page 0x02 is absent from info. With hideReserve set, both are hidden
// and only the described page 0x00 shows. Without it, all three show, including the undescribed
// one.
TEST(PageSelectBoxTest, HideReserveHidesReservedAndMissingPagesOnly) {
  ScalerInfo info;
  info.pages[0x00] = PageInfo{.page = 0x00, .name = "SYS"};
  info.pages[0x01] = PageInfo{.page = 0x01, .name = "Reserved", .reserved = 1};
  struct Case {
    uint16_t page;
    bool hideReserve;
    bool shown;
  };
  const Case cases[] = {
      {0x00, true, true},  {0x01, true, false}, {0x02, true, false},
      {0x00, false, true}, {0x01, false, true}, {0x02, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowsPageBox(info, c.page, c.hideReserve), c.shown)
        << "page " << c.page << " hideReserve " << c.hideReserve;
}

}  // namespace
}  // namespace vorlik::regdesk
