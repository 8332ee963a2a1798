// The eleven exports of PlugIn_Scriptor: identifier 26, name "GT", a listed page.
#include <QPointer>

#include "code_page.h"
#include "plugin_entry_helpers.h"
#include "program_folder.h"
#include "qt_user_prompt.h"
#include "scriptor_page.h"
#include "settings_path.h"
#include "vorlik_plugin.h"

namespace {

using vorlik::plugin::BoundedText;
using vorlik::scriptor::ScriptorPage;

CLxComm* comm = nullptr;
QPointer<ScriptorPage> page;
std::wstring scalerFilePath;
std::wstring cmdText;

}  // namespace

int Initinal(QWidget* parent) {
  namespace files = vorlik::files;
  if (files::CurrentSettingsPath().empty()) files::DefaultSettingsPath();
  if (page) return 0;
  static vorlik::platform::QtUserPrompt prompt(parent);
  std::string settings = files::CurrentSettingsPath();
  vorlik::scriptor::DefaultFolders folders = vorlik::scriptor::DefaultFoldersFor(
      vorlik::platform::ProgramFolder(), settings, vorlik::platform::ProcessRunTimeFolders());
  page = new ScriptorPage(parent, [] { return comm; }, prompt, folders, settings);
  page->hide();
  return 0;
}

CLxComm* SetCommInterface(CLxComm* commInterface) {
  comm = commInterface;
  return comm;
}

void GetPIName(wchar_t* buffer, unsigned size) { vorlik::plugin::CopyName(L"GT", buffer, size); }

QWidget* GetPIHWnd() { return page; }

int GetPIID() { return vorlik::plugin::kScriptorId; }

void SetSettingFilePath(const wchar_t* path) {
  vorlik::files::SetCurrentSettingsPath(vorlik::platform::WideToUtf8(BoundedText(path)));
}

void ReleasePI() {}

const QIcon* GetPIICON() {
  static QIcon icon;
  vorlik::plugin::DrawLetterIcon(icon, "GT", QColor(40, 90, 160));
  return &icon;
}

// Kept only: the script page has no use for them yet.
void SetScalerFilePath(const wchar_t* path) { scalerFilePath = BoundedText(path); }
void SetCmd(const wchar_t* text) { cmdText = text ? text : L""; }

int GetPlugInType() { return vorlik::plugin::kTypeListedPage; }
