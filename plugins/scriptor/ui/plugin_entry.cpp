// PlugIn_Scriptor: identifier 26, name "GT", a listed page.
#include "host/plugin_sdk/listed_page_entry.h"
#include "platform/core/program_folder.h"
#include "platform/core/user_folders.h"
#include "plugins/scriptor/ui/scriptor_page.h"

// Returns one page description, built on the first call, with the page's colour and a factory that
// the host calls with a parent, a device accessor, the prompt and the settings path.
const vorlik::plugin::ListedPage& vorlik::plugin::ThisListedPage() {
  static const ListedPage page{
      L"GT", kScriptorId, "GT", QColor(40, 90, 160),
      [](QWidget* parent, std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
         const std::string& settingsPath) -> QWidget* {
        // The default folders come from the program folder, the settings path and the process's
        // run-time folders.
        scriptor::DefaultFolders folders = scriptor::DefaultFoldersFor(
            platform::ProgramFolder(), settingsPath, platform::ProcessRunTimeFolders());
        return new scriptor::ScriptorPage(parent, std::move(comm), prompt, folders, settingsPath);
      }};
  return page;
}
