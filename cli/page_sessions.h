// The register pages' sessions on the command line: a command that reads a register map as the
// register pages do drives the map of either width through the same RegisterPageSession. No
// settings file is read or written; reserved 16-bit pages are listed, and read when the command
// reads reserved registers.
#pragma once

#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/session/register32_session.h"
#include "plugins/regdesk/core/session/register_session.h"

namespace vorlik::cli {

class PageSessions {
 public:
  PageSessions();
  PageSessions(const PageSessions&) = delete;
  PageSessions& operator=(const PageSessions&) = delete;

  // The identified controller selected with the command's options; false (the reason on stderr)
  // when no built-in description of it can be loaded.
  bool Select(const regdesk::ScalerInfo& identified, bool readReserve, bool blockReads = false);
  // The session of the 32-bit map with `map32`, of the 16-bit map otherwise.
  regdesk::RegisterPageSession& Of(bool map32);

 private:
  regdesk::ScalerRegistry registry_;
  regdesk::RegisterSession session16_;
  regdesk::Register32Session session32_;
};

}  // namespace vorlik::cli
