// The connection a comm type's options dialog edits: the library's description of its
// transports, a connection string split by it and composed again.
#include "host/core/transport_options.h"

#include <gtest/gtest.h>

namespace vorlik::host {
namespace {

// The lines are tab-separated. A transport line opens a transport. Each parameter line after it
// gives name, kind, default, minimum, maximum, choices separated by |, and description. A line of
// unknown kind is passed over.
constexpr std::string_view kDescriptions =
    "transport\tsim\tSimulated monitor\n"
    "parameter\tchip\tinteger\t65\t1\t255\t\tIC type\n"
    "parameter\tfault\tchoice\tnone\t0\t0\tnone|nack|busy\thow the bus fails\n"
    "something\tfrom a later library\n"
    "transport\ti2c-dev\tLinux I2C adapter\n"
    "parameter\tbus\tinteger\t0\t0\t255\t\tadapter number\n";

// The unknown line between the two transports adds nothing, so sim keeps exactly two parameters.
TEST(TransportOptionsTest, DescriptionsGiveTransportsAndTheirParameters) {
  const auto options = ParseTransportDescriptions(kDescriptions);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].name, "sim");
  EXPECT_EQ(options[0].summary, "Simulated monitor");
  ASSERT_EQ(options[0].parameters.size(), 2u);
  EXPECT_FALSE(options[0].parameters[0].isChoice);
  EXPECT_EQ(options[0].parameters[0].maximum, 255u);
  EXPECT_EQ(options[0].parameters[1].choices, (std::vector<std::string>{"none", "nack", "busy"}));
  EXPECT_EQ(options[1].parameters[0].description, "adapter number");
}

TEST(TransportOptionsTest, ConnectionsSplitAndComposeAgain) {
  const auto options = ParseTransportDescriptions(kDescriptions);
  struct Case {
    const char* connection;
    size_t transport;
    std::vector<std::string> values;
    const char* composed;
  };
  // Missing values take their defaults (65, none), and spaces around names and values are trimmed.
  // The first value may be bare or named. Composing always writes the first value bare and adds
  // only the other values that differ from their defaults, by name, as in sim:47,fault=nack.
  for (const Case& c :
       {Case{"sim", 0, {"65", "none"}, "sim:65"}, Case{"sim:45", 0, {"45", "none"}, "sim:45"},
        Case{" sim: chip=47 , fault=nack", 0, {"47", "nack"}, "sim:47,fault=nack"},
        Case{"i2c-dev:3", 1, {"3"}, "i2c-dev:3"}}) {
    const auto choice = ParseConnection(options, c.connection);
    ASSERT_TRUE(choice) << c.connection;
    EXPECT_EQ(choice->transport, c.transport) << c.connection;
    EXPECT_EQ(choice->values, c.values) << c.connection;
    EXPECT_EQ(ComposeConnection(options[choice->transport], choice->values), c.composed);
  }
  // A transport absent from the descriptions gives no choice at all.
  EXPECT_FALSE(ParseConnection(options, "usb:1"));
}

}  // namespace
}  // namespace vorlik::host
