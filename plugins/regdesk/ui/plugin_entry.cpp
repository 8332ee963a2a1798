// The eleven exports of PlugIn_RegDesk: identifier 16, name "CtrlReg", a listed page. The host
// lists identifier 16 first, so the register page is the first page of the program.
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cwchar>

#include "code_page.h"
#include "program_folder.h"
#include "qt_user_prompt.h"
#include "regdesk_dialog.h"
#include "settings_path.h"
#include "vorlik_plugin.h"

namespace {

using vorlik::regdesk::RegDeskDialog;

constexpr wchar_t kName[] = L"CtrlReg";

CLxComm* comm = nullptr;
QPointer<RegDeskDialog> dialog;
std::wstring scalerFilePath;
std::wstring cmdText;

// Kept to the contract's 260 characters.
std::wstring Bounded(const wchar_t* text) {
  if (!text) return {};
  std::wstring copy(text);
  if (copy.size() >= vorlik::plugin::kPathSize) copy.resize(vorlik::plugin::kPathSize - 1);
  return copy;
}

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

// The whole name with room for it; otherwise its first size - 1 characters.
void GetPIName(wchar_t* buffer, unsigned size) {
  if (size == 0) return;
  const size_t copied = std::min<size_t>(std::wcslen(kName), size - 1);
  std::wmemcpy(buffer, kName, copied);
  buffer[copied] = L'\0';
}

QWidget* GetPIHWnd() { return dialog; }

int GetPIID() { return vorlik::plugin::kRegDeskId; }

void SetSettingFilePath(const wchar_t* path) {
  vorlik::files::SetCurrentSettingsPath(vorlik::platform::WideToUtf8(Bounded(path)));
}

void ReleasePI() {}

const QIcon* GetPIICON() {
  static QIcon icon;
  if (icon.isNull() && qGuiApp) {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(150, 60, 40));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, "Reg");
    painter.end();
    icon = QIcon(pixmap);
  }
  return &icon;
}

// Kept only: nothing of the register tool reads them.
void SetScalerFilePath(const wchar_t* path) { scalerFilePath = Bounded(path); }
void SetCmd(const wchar_t* text) { cmdText = text ? text : L""; }

int GetPlugInType() { return vorlik::plugin::kTypeListedPage; }
