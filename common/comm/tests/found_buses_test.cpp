// The bus list crosses the library's exports as text: what the library encodes, the command line
// decodes to the same list, and text of another form is refused rather than half read.
#include "common/comm/found_buses.h"

#include <gtest/gtest.h>

namespace vorlik::comm {
namespace {

TEST(FoundBuses, DecodeGivesBackWhatEncodeWrote) {
  BusList list;
  list.i2cAdapters = {{"i2c-dev:3", "GFXI2C", "DP AUX adapter", "AMDGPU aux (card0-DP-1)", ""}};
  list.auxChannels = {{"aux:0", "AUX", "DP AUX channel", "card0-DP-1, connected", "DPCD only"},
                      {"aux:1", "AUX", "DP AUX channel", "Schirm \xC3\xBC" "ber HDMI", ""}};
  list.ftdiSearchError = "libusb: access denied";
  const std::optional<BusList> decoded = DecodeBusList(EncodeBusList(list));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->i2cAdapters, list.i2cAdapters);
  EXPECT_EQ(decoded->auxChannels, list.auxChannels);
  EXPECT_TRUE(decoded->ftdiDevices.empty());
  EXPECT_EQ(decoded->ftdiSearchError, list.ftdiSearchError);
  EXPECT_EQ(FormatBusList(*decoded), FormatBusList(list));
}

// A name with a tab or a line end (sysfs names are the drivers' text) stays one field.
TEST(FoundBuses, SeparatorsInsideAFieldBecomeSpaces) {
  BusList list;
  list.ftdiDevices = {{"ftdi:0", "FTDIUSB", "FT232H", "odd\tname\nhere", ""}};
  const std::optional<BusList> decoded = DecodeBusList(EncodeBusList(list));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->ftdiDevices.size(), 1u);
  EXPECT_EQ(decoded->ftdiDevices[0].name, "odd name here");
}

TEST(FoundBuses, TextOfAnotherFormIsRefused) {
  EXPECT_TRUE(DecodeBusList(""));
  for (const char* text : {"usb\taux:0\tAUX\tw\tn\t\n", "aux\taux:0\tAUX\tw\tn\n",
                           "aux\taux:0\tAUX\tw\tn\t", "ftdi-search-error\ta\tb\n"})
    EXPECT_FALSE(DecodeBusList(text)) << text;
}

}  // namespace
}  // namespace vorlik::comm
