// The eleven exports of PlugIn_Scriptor: identifier 26, name "GT", a listed page.
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <cwchar>

#include "code_page.h"
#include "program_folder.h"
#include "qt_user_prompt.h"
#include "scriptor_page.h"
#include "settings_path.h"
#include "vorlik_plugin.h"

namespace {

using vorlik::scriptor::ScriptorPage;

CLxComm* comm = nullptr;
QPointer<ScriptorPage> page;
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

void GetPIName(wchar_t* buffer, unsigned size) {
  if (size == 0) return;
  std::wcsncpy(buffer, L"GT", size - 1);
  buffer[size - 1] = L'\0';
}

QWidget* GetPIHWnd() { return page; }

int GetPIID() { return vorlik::plugin::kScriptorId; }

void SetSettingFilePath(const wchar_t* path) {
  vorlik::files::SetCurrentSettingsPath(vorlik::platform::WideToUtf8(Bounded(path)));
}

void ReleasePI() {}

const QIcon* GetPIICON() {
  static QIcon icon;
  if (icon.isNull() && qGuiApp) {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(40, 90, 160));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, "GT");
    painter.end();
    icon = QIcon(pixmap);
  }
  return &icon;
}

// Kept only: the script page has no use for them yet.
void SetScalerFilePath(const wchar_t* path) { scalerFilePath = Bounded(path); }
void SetCmd(const wchar_t* text) { cmdText = text ? text : L""; }

int GetPlugInType() { return vorlik::plugin::kTypeListedPage; }
