#include "cli/page_sessions.h"

#include <iostream>

#include "host/core/console_prompt.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"

namespace vorlik::cli {

PageSessions::PageSessions()
    : registry_(regdesk::BuiltInResources()),
      session16_(registry_, std::string(), std::string()),
      session32_(session16_) {}

bool PageSessions::Select(const regdesk::ScalerInfo& identified, bool readReserve,
                          bool blockReads) {
  // The command's page list names the pages to read, reserved ones included.
  session16_.SetHideReserve(false);
  session16_.SetReadReserve(readReserve);
  session16_.SetBlockReads(blockReads);
  host::ConsolePrompt prompt(std::cerr);
  // The command has read the description already: it is not parsed a second time.
  if (!registry_.Find(identified.scalerName)) registry_.Insert(identified, prompt);
  return session16_.SelectController(identified.scalerId, &identified.scalerName, prompt) ==
         regdesk::RegisterSession::Selection::kSelected;
}

regdesk::RegisterPageSession& PageSessions::Of(bool map32) {
  if (map32) return session32_;
  return session16_;
}

}  // namespace vorlik::cli
