// The eleven exports of PlugIn_RegDesk: identifier 16, name "CtrlReg", a listed page. The host
// lists identifier 16 first, so the register page is the first page of the program.
#include <QPointer>

#include "code_page.h"
#include "plugin_entry_helpers.h"
#include "program_folder.h"
#include "qt_user_prompt.h"
#include "regdesk_dialog.h"
#include "settings_path.h"
#include "vorlik_plugin.h"

namespace {

using vorlik::plugin::BoundedText;
using vorlik::regdesk::RegDeskDialog;

constexpr wchar_t kName[] = L"CtrlReg";

CLxComm* comm = nullptr;
QPointer<RegDeskDialog> dialog;
std::wstring scalerFilePath;
std::wstring cmdText;

}  // namespace

int Initinal(QWidget* parent) {
  namespace files = vorlik::files;
  if (files::CurrentSettingsPath().empty()) files::DefaultSettingsPath();
  if (dialog) return 0;
  static vorlik::platform::QtUserPrompt prompt(parent);
  dialog = new RegDeskDialog(parent, [] { return comm; }, prompt, files::CurrentSettingsPath(),
                             vorlik::platform::ProgramFolder());
  dialog->hide();
  return 0;
}

CLxComm* SetCommInterface(CLxComm* commInterface) {
  comm = commInterface;
  return comm;
}

void GetPIName(wchar_t* buffer, unsigned size) { vorlik::plugin::CopyName(kName, buffer, size); }

QWidget* GetPIHWnd() { return dialog; }

int GetPIID() { return vorlik::plugin::kRegDeskId; }

void SetSettingFilePath(const wchar_t* path) {
  vorlik::files::SetCurrentSettingsPath(vorlik::platform::WideToUtf8(BoundedText(path)));
}

void ReleasePI() {}

const QIcon* GetPIICON() {
  static QIcon icon;
  vorlik::plugin::DrawLetterIcon(icon, "Reg", QColor(150, 60, 40));
  return &icon;
}

// Kept only: nothing of the register tool reads them.
void SetScalerFilePath(const wchar_t* path) { scalerFilePath = BoundedText(path); }
void SetCmd(const wchar_t* text) { cmdText = text ? text : L""; }

int GetPlugInType() { return vorlik::plugin::kTypeListedPage; }
