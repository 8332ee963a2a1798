// The device set-up scripts the register checks run before they reach certain pages: one row per
// (scaler ID, page threshold), each a GT script that starts by selecting a page with register
// 0x9F. Which rows run, and when, depends on the check.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/register_access.h"

namespace vorlik::regdesk {

struct PreCheckRow {
  int32_t scalerId;
  uint32_t threshold;  // a page number
  std::string_view script;
};

// The rows in table order.
std::span<const PreCheckRow> PreCheckRows();

// Scripts are translated with this delay ratio into a table of at most this many bytes.
inline constexpr int32_t kPreCheckDelayRatio = 10000;
inline constexpr size_t kPreCheckTableLimit = 65536;

// One check run's use of the rows of the access's controller.
class PreCheckScripts {
 public:
  PreCheckScripts(const RegisterAccess& access, platform::UserPrompt& prompt)
      : access_(access), prompt_(prompt), ran_(PreCheckRows().size(), false) {}

  // Dummy and DDR checks: every row not yet run whose threshold is at or below `page`, in table
  // order; each row runs once per check.
  void RunDue(uint32_t page);
  // Reserve check: rows in table order from where the last call stopped; another controller's row
  // is passed over, a row whose threshold lies above `page` stops the scan until a later call.
  void RunInOrder(uint32_t page);
  // Default check, before `page` is read: the first row whose threshold equals the page. Every
  // register its writes address (the page followed through its writes to 0x9F) that `values`
  // does not hold yet is read first, under its key "0x%04X", into `values` and `saved`; then the
  // script runs. Returns the first device error.
  int32_t RunCapturing(uint32_t page, std::map<std::string, uint8_t>& values,
                       std::map<uint16_t, uint8_t>& saved);

  // The registers a translated table writes, in order, the page followed through 0x9F.
  static std::vector<uint16_t> WrittenRegisters(std::span<const uint8_t> table);

 private:
  // The script's command table; empty when it does not translate.
  std::vector<uint8_t> Translate(std::string_view script);
  int32_t Run(std::span<const uint8_t> table);

  const RegisterAccess& access_;
  platform::UserPrompt& prompt_;
  std::vector<bool> ran_;
  size_t next_ = 0;  // RunInOrder's position
};

}  // namespace vorlik::regdesk
