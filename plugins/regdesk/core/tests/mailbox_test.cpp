// The mailbox port call by call: the expected sequences are put together from the protocol's
// steps (offset transfer, handshake, page selection), for the register set of controller 44 and
// the one every other mailbox controller uses.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk::testing {
namespace {

using Calls = std::vector<std::string>;

// The mailbox registers X02..X07 and X62 (x is X00) and the handshake control register.
struct Mailbox {
  unsigned x, control;

  void Handshake(Calls& calls, unsigned keep, unsigned set) const {
    calls.push_back(CallText("WriteRegBitEx", {control, keep, set}));
    calls.push_back(CallText("ReadRegEx", {control}));  // busy clear at the first poll
  }
  void Transfer(Calls& calls, unsigned offset) const {
    calls.push_back(CallText("WriteRegBitEx", {x + 0x02, 0xF7, 0}));
    for (auto [reg, value] : {std::pair{0x03u, 0xA4u}, {0x04u, 0u}, {0x06u, 0u}, {0x07u, 0u}})
      calls.push_back(CallText("WriteRegEx", {x + reg, value}));
    for (unsigned nibble : {(offset & 0x0F) | 0x20, (offset & 0x0F) | 0x30, (offset >> 4) | 0x20,
                            (offset >> 4) | 0x30}) {
      calls.push_back(CallText("WriteRegEx", {x + 0x05, nibble}));
      Handshake(calls, 0xFE, 0x01);
    }
  }
  void Read(Calls& calls, unsigned index16, unsigned pageByte) const {
    const unsigned offset = index16 & 0xFF;
    if (offset == 0xF4)
      calls.push_back(CallText("WriteRegBitEx", {0x000A, 0xF7, 0}));
    else
      SelectPage(calls, index16 >> 8, pageByte);
    Transfer(calls, offset >= 0xE0 ? offset & 0xDF : offset);
    calls.push_back(CallText("WriteRegEx", {x + 0x03, 0xA4}));
    Handshake(calls, 0xFD, 0x02);
    calls.push_back(CallText("ReadRegEx", {x + 0x04}));
  }
  // pageByte: what the mailbox's page register reads before the page goes into bits 6-5.
  void SelectPage(Calls& calls, unsigned page, unsigned pageByte) const {
    calls.push_back(CallText("WriteRegBitEx", {0x000A, 0xF7, 0}));
    Read(calls, 0xF4, 0);
    calls.push_back(CallText("WriteRegEx", {x + 0x62, (pageByte & 0x9F) | ((page << 5) & 0x60)}));
    Transfer(calls, 0xF4);
  }
};

// SmallScaler with its paged port moved to the controller's mailbox data register.
ScalerInfo MailboxScaler(int32_t scalerId, uint16_t dataAddress) {
  ScalerInfo info = SmallScaler(scalerId);
  PortInfo port = info.ports.at(0x0005);
  port.dataAddress = dataAddress;
  info.ports[dataAddress] = port;
  return info;
}

TEST(Mailbox, PlainWriteSelectsThePageStoresThroughTheDataRegisterAndReadsBack) {
  struct Case {
    int32_t scalerId;
    uint16_t port;
    Mailbox mailbox;
  };
  // Controller 45 reaches its port at 0x6162 through the 0xDFxx registers, handshaking on 0x6102.
  const Case cases[] = {{44, 0x6162, {0x6100, 0x6102}},
                        {45, 0x6162, {0xDF00, 0x6102}},
                        {65, 0xDF62, {0xDF00, 0xDF02}}};
  for (const Case& c : cases) {
    const ScalerInfo info = MailboxScaler(c.scalerId, c.port);
    RegisterDevice device;
    // The page register reads 0x9F both times the page is selected; then the byte written.
    device.readScript[c.mailbox.x + 0x04] = {0x9F, 0x9F, 0x5A};
    RegisterAccess access(info, {}, device, device);
    char key[16];
    std::snprintf(key, sizeof key, "0x%04X_0105", c.port);
    uint8_t readBack = 0;
    ASSERT_EQ(access.WriteByKey(key, 0x5A, 0, readBack), 0) << key;
    EXPECT_EQ(readBack, 0x5A);

    Calls expected;
    c.mailbox.SelectPage(expected, 1, 0x9F);
    expected.push_back(CallText("WriteRegEx", {c.mailbox.x + 0x62, 0x5A}));
    c.mailbox.Transfer(expected, 0x05);
    c.mailbox.Read(expected, 0x0105, 0x9F);
    EXPECT_THAT(device.calls, ::testing::ElementsAreArray(expected)) << key;
  }
}

TEST(Mailbox, MaskedWriteMergesTheCurrentByteAndHighOffsetsReadWithBitFiveCleared) {
  const Mailbox mailbox{0xDF00, 0xDF02};
  const ScalerInfo info = MailboxScaler(65, 0xDF62);
  RegisterDevice device;
  // Page byte, current value, page byte, value read back.
  device.readScript[0xDF04] = {0x00, 0x3C, 0x00, 0x35};
  RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  ASSERT_EQ(access.WritePortPage(info.ports.at(0xDF62), 0x02E5, 0x05, 0xF0, readBack), 0);
  EXPECT_EQ(readBack, 0x35);

  Calls expected;
  mailbox.Read(expected, 0x02E5, 0x00);
  expected.push_back(CallText("WriteRegEx", {0xDF62, 0x35}));
  mailbox.Transfer(expected, 0xE5);
  mailbox.Read(expected, 0x02E5, 0x00);
  EXPECT_THAT(device.calls, ::testing::ElementsAreArray(expected));
  EXPECT_THAT(expected, ::testing::Contains("WriteRegEx(0xDF05, 0x2C)")) << "0xE5 read as 0xC5";
}

TEST(Mailbox, TheMailboxPageRegisterItselfIsWrittenWithoutSelectingAPage) {
  const Mailbox mailbox{0x6100, 0x6102};
  const ScalerInfo info = MailboxScaler(44, 0x6162);
  RegisterDevice device;
  device.readScript[0x6104] = {0x41};
  RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  EXPECT_EQ(access.WriteByKey("0x6162_00F4", 0x40, 0, readBack), kResultNotWritable);
  EXPECT_EQ(readBack, 0x41);

  Calls expected{CallText("WriteRegEx", {0x6162, 0x40})};
  mailbox.Transfer(expected, 0xF4);
  mailbox.Read(expected, 0x00F4, 0);
  EXPECT_THAT(device.calls, ::testing::ElementsAreArray(expected));
}

TEST(Mailbox, AHandshakeThatNeverCompletesEndsTheWriteWithThePollingFailure) {
  const ScalerInfo info = MailboxScaler(65, 0xDF62);
  RegisterDevice device;
  device.registers[0xDF02] = 0x04;  // busy, for good
  RegisterAccess access(info, {}, device, device);
  uint8_t readBack = 0;
  EXPECT_EQ(access.WriteByKey("0xDF62_0105", 0x5A, 0, readBack), kResultPollingFail);
  EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "ReadRegEx(0xDF02)"), 200);
  EXPECT_EQ(device.calls.back(), "Sleep(2)");
}

}  // namespace
}  // namespace vorlik::regdesk::testing
