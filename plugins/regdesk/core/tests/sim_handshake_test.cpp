// The USB and mailbox routines on the simulated monitor, through Comm.so as the register tool
// and `vorlik-cli reg read/write` run them: on controller 65 the two blocks share one handshake
// register, and a controller whose busy bit never clears ends them with the polling failure
// instead of a hang. The bytes used are ones the generated controller makes wholly read-write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/tests/sim_comm.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::regdesk {
namespace {

constexpr int32_t kChip = 65;
constexpr uint32_t kBusyPollPauseMs = 2;

// Counts the pauses instead of taking them.
class CountingWaiter : public script::Waiter {
 public:
  void SleepMs(uint32_t milliseconds) override {
    if (milliseconds == kBusyPollPauseMs) ++busyPauses;
  }
  void BusyWaitUs(uint32_t) override {}

  int busyPauses = 0;
};

// The first register of `access` at `address` of the generated controller without read-only,
// write-only or reserved bits, with an index from `firstIndex` on.
const datagen::RegisterSource* Writable(const datagen::ControllerSource& c, datagen::Access access,
                                        uint32_t address, uint32_t firstIndex = 0) {
  const auto found = std::ranges::find_if(c.registers, [&](const datagen::RegisterSource& reg) {
    return reg.access == access && reg.address == address && reg.index >= firstIndex &&
           (reg.readOnly | reg.writeOnly | reg.reserved) == 0;
  });
  return found == c.registers.end() ? nullptr : &*found;
}

class SimHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
    setenv("VORLIK_SIM_STATE", "none", 1);
    platform::ScriptedPrompt prompt;
    info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(kChip, prompt);
    ASSERT_TRUE(info);
    mailboxPort = &info->ports.at(controller.mailbox->portAddress);
    usbByte = Writable(controller, datagen::Access::UsbByte, controller.usb->dataAddr[0]);
    // Past the first page, so that the page selection counts.
    mailboxByte = Writable(controller, datagen::Access::PagedPort, mailboxPort->dataAddress, 0x100);
    ASSERT_TRUE(usbByte && mailboxByte);
  }
  void Connect(const wchar_t* connection) {
    ASSERT_EQ(comm.SetCmdLine(connection), 0);
    ASSERT_EQ(comm.SetDebugMode(3), 0);
  }
  std::string MailboxKey(uint32_t index16) const {
    char key[16];
    std::snprintf(key, sizeof key, "0x%04X_%04X", mailboxPort->dataAddress, index16);
    return key;
  }

  CLxComm& comm = testing::SimComm();
  const datagen::ControllerSource controller = datagen::BuildController(kChip);
  const datagen::RegisterSource* usbByte = nullptr;
  const datagen::RegisterSource* mailboxByte = nullptr;
  std::optional<ScalerInfo> info;
  const PortInfo* mailboxPort = nullptr;
  CountingWaiter waiter;
};

TEST_F(SimHandshakeTest, UsbAndMailboxTakeTurnsOnTheSharedHandshakeRegister) {
  Connect(L"sim:65 sim-reset");
  const RegisterAccess access(*info, {.readReserve = true}, comm, waiter);
  const auto entry = static_cast<uint16_t>(usbByte->index);
  const auto lane = static_cast<int>(usbByte->page);
  const uint32_t index16 = mailboxByte->index;
  const std::string key = MailboxKey(index16);
  const struct {
    uint8_t usb, mailbox, mask, mailboxRead;
  } cases[] = {{0x99, 0x5A, 0x00, 0x5A}, {0x06, 0x03, 0xF0, 0x53}};
  for (const auto& c : cases) {
    uint8_t readBack = 0;
    ASSERT_EQ(access.WriteUsbByte(entry, lane, c.usb, c.mask, readBack), 0);
    ASSERT_EQ(access.WriteByKey(key, c.mailbox, c.mask, readBack), 0) << key;
    EXPECT_EQ(readBack, c.mailboxRead) << key;
    std::array<uint8_t, 4> usb{};
    ASSERT_EQ(access.ReadUsbEntry(entry, usb), 0);
    EXPECT_EQ(usb[lane] & ~c.mask, c.usb) << "the bridge kept its byte";
    waiter.busyPauses = 0;
    std::vector<uint8_t> page;
    ASSERT_EQ(access.ReadPortPage(*mailboxPort, static_cast<uint16_t>(index16 >> 8), page), 0);
    EXPECT_EQ(page.at(index16 & 0xFF), c.mailboxRead) << key;
    EXPECT_EQ(waiter.busyPauses, 0) << "a whole mailbox page without a busy poll";
  }
}

TEST_F(SimHandshakeTest, AStuckBusyBitEndsUsbAndMailboxReadsWithThePollingFailure) {
  Connect(L"sim:65,fault=busy-bit sim-reset");
  const RegisterAccess access(*info, {.readReserve = true}, comm, waiter);
  std::array<uint8_t, 4> usb{};
  EXPECT_EQ(access.ReadUsbEntry(static_cast<uint16_t>(usbByte->index), usb), kResultPollingFail);
  EXPECT_EQ(waiter.busyPauses, kHandshakePolls);
  ASSERT_EQ(comm.SetCmdLine(L"sim-reset"), 0) << "the busy bit the bridge left goes";
  std::vector<uint8_t> page;
  EXPECT_EQ(access.ReadPortPage(*mailboxPort, static_cast<uint16_t>(mailboxByte->index >> 8), page),
            kResultPollingFail);
  EXPECT_EQ(waiter.busyPauses, 2 * kHandshakePolls);
}

}  // namespace
}  // namespace vorlik::regdesk
