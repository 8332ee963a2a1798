// PlugIn_RegDesk: identifier 16, name "CtrlReg", a listed page. The host lists identifier 16
// first, so the register page is the first page of the program.
#include "host/plugin_sdk/listed_page_entry.h"
#include "platform/core/program_folder.h"
#include "plugins/regdesk/ui/regdesk_dialog.h"

const vorlik::plugin::ListedPage& vorlik::plugin::ThisListedPage() {
  static const ListedPage page{
      L"CtrlReg", kRegDeskId, "Reg", QColor(150, 60, 40),
      [](QWidget* parent, std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
         const std::string& settingsPath) -> QWidget* {
        return new regdesk::RegDeskDialog(parent, std::move(comm), prompt, settingsPath,
                                          platform::ProgramFolder());
      }};
  return page;
}
