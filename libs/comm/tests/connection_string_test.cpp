/*
 * Checks how a connection text becomes a transport: splitting the transport name from its
 * parameters, resolving those parameters against a declared table of keys, kinds, defaults and
 * ranges, parsing unsigned numbers, opening transports through the registry, and the tab-separated
 * description built from that registry. The declaration kDeclared feeds the resolution tests, and
 * the last two tests walk the whole transport registry.
 */
#include "libs/comm/bus/connection_string.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "libs/comm/transports/transport_descriptions.h"
#include "libs/comm/transports/transport_registry.h"

namespace vorlik::commlib {
namespace {

TEST(ConnectionStringTest, SplitsTransportFromParameters) {
  struct Case {
    const char* text;
    const char* transport;  // null: no connection string
    const char* parameters;
  };
  // Spaces around the name and the parameters are trimmed, only the first colon splits (the aux
  // case keeps its second one), and an empty transport name gives no connection string at all.
  const Case cases[] = {
      {"sim:65", "sim", "65"},
      {"sim", "sim", ""},
      {"  sim : 45,delay-us=20 ", "sim", "45,delay-us=20"},
      {"i2c-dev:/dev/i2c-3", "i2c-dev", "/dev/i2c-3"},
      {"aux:/dev/drm_dp_aux0:x", "aux", "/dev/drm_dp_aux0:x"},
      {"", nullptr, ""},
      {"   ", nullptr, ""},
      {":65", nullptr, ""},
  };
  for (const Case& c : cases) {
    const std::optional<ConnectionString> split = SplitConnectionString(c.text);
    ASSERT_EQ(split.has_value(), c.transport != nullptr) << c.text;
    if (!split) continue;
    EXPECT_EQ(split->transport, c.transport) << c.text;
    EXPECT_EQ(split->parameters, c.parameters) << c.text;
  }
}

constexpr std::string_view kModes[] = {"fast", "slow"};
// Going by the cases below, unit accepts 1 to 300 inclusive, mode only its listed choices, and
// wait any 32-bit value.
constexpr ParameterInfo kDeclared[] = {
    {"unit", "", ParameterKind::Integer, "7", 1, 300},
    {"mode", "", ParameterKind::Choice, "slow", 0, 0, kModes},
    {"wait", "", ParameterKind::Integer, "0", 0, 0xFFFFFFFF},
};

TEST(ConnectionStringTest, ResolvesParametersAgainstTheirDeclaration) {
  struct Case {
    const char* parameters;
    ParameterValues expected;
  };
  // An empty expected map marks text that has to be refused with an error message.
  const Case cases[] = {
      {"", {{"unit", "7"}, {"mode", "slow"}, {"wait", "0"}}},
      {"45", {{"unit", "45"}, {"mode", "slow"}, {"wait", "0"}}},
      {"unit=0x2A, mode=fast", {{"unit", "0x2A"}, {"mode", "fast"}, {"wait", "0"}}},
      {"wait=4294967295,300", {}},  // a bare value only comes first
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<ParameterValues> values = ParseParameters(c.parameters, kDeclared, &error);
    if (c.expected.empty()) {
      EXPECT_FALSE(values) << c.parameters;
      EXPECT_FALSE(error.empty()) << c.parameters;
      continue;
    }
    ASSERT_TRUE(values) << c.parameters << ": " << error;
    EXPECT_EQ(*values, c.expected) << c.parameters;
  }
  // 0x12c is 300, the top of unit's range, and IntegerParameter converts the kept text to its
  // number.
  const ParameterValues values = *ParseParameters("0x12c", kDeclared, nullptr);
  EXPECT_EQ(IntegerParameter(values, "unit"), 300u);
}

TEST(ConnectionStringTest, RefusesWhatTheDeclarationDoesNotAccept) {
  // In order: below and above the range, a sign, trailing characters, an unknown choice, an
  // unknown key, a repeated key, empty items, an empty value, an empty key, and one past 32 bits.
  for (const char* parameters : {"0", "301", "unit=-1", "unit=1x", "mode=medium", "colour=red",
                                 "unit=5,unit=6", "45,", ",45", "unit=", "=5", "wait=4294967296"}) {
    std::string error;
    EXPECT_FALSE(ParseParameters(parameters, kDeclared, &error)) << parameters;
    EXPECT_FALSE(error.empty()) << parameters;
  }
}

TEST(ConnectionStringTest, ParsesUnsignedNumbers) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  };
  // Hex takes either case of x but needs digits after it, and neither a sign nor surrounding
  // spaces is accepted.
  const Case cases[] = {
      {"0", 0},           {"65", 65}, {"0x41", 0x41}, {"0XfF", 0xFF}, {"4294967295", 0xFFFFFFFF},
      {"4294967296", {}}, {"", {}},   {"0x", {}},     {"-1", {}},     {"+1", {}},
      {"12 ", {}}};
  for (const Case& c : cases) EXPECT_EQ(ParseUnsigned(c.text), c.value) << c.text;
}

TEST(ConnectionStringTest, OpensOnlyTransportsThatExistWithValidParameters) {
  std::string error;
  EXPECT_NE(OpenTransport("sim:45,fault=nack", &error), nullptr) << error;
  // An unknown transport, chips 999 and 13, an unknown fault choice and an empty string all give
  // null and an error message.
  for (const char* connection : {"usb:1", "sim:999", "sim:13", "sim:65,fault=often", ""}) {
    error.clear();
    EXPECT_EQ(OpenTransport(connection, &error), nullptr) << connection;
    EXPECT_FALSE(error.empty()) << connection;
  }
  // Each registered transport's defaults have to be accepted by its own declaration, written as
  // key=default.
  for (const TransportEntry& entry : Transports())
    for (const ParameterInfo& parameter : entry.info().parameters)
      EXPECT_TRUE(
          ParseParameters(std::string(parameter.key) + "=" + std::string(parameter.defaultValue),
                          entry.info().parameters, nullptr))
          << entry.info().name << " " << parameter.key << ": its default must be accepted";
}

// What the host's options dialog is made from: every transport and parameter of the table.
TEST(ConnectionStringTest, TransportDescriptionsListEveryTransportAndParameter) {
  const std::string text = DescribeTransports();
  // rfind at position 0 tests that the text starts with the sim transport line.
  EXPECT_EQ(text.rfind("transport\tsim\tSimulated monitor\n", 0), 0u) << text;
  // An integer parameter leaves the choice field empty, so two tabs meet before the description.
  EXPECT_NE(text.find("\nparameter\tchip\tinteger\t65\t1\t255\t\tIC type of the controller"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nparameter\tfault\tchoice\tnone\t0\t0\tnone|nack|busy|busy-bit|no-block\t"),
            std::string::npos)
      << text;
  size_t lines = 0;
  // One line per transport and one per parameter, each ending in a newline, so the newline count
  // has to match exactly.
  for (const TransportEntry& entry : Transports()) lines += 1 + entry.info().parameters.size();
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), lines);
}

}  // namespace
}  // namespace vorlik::commlib
