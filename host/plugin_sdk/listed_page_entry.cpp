/*
 * Implements the plug-in exports once for every listed-page plug-in, taking the name, id, icon and
 * page factory from ThisListedPage(). The host's state lives in file-scope variables. The comm
 * pointer is handed to the page only through a lambda that reads it at call time, so the page
 * still sees a pointer that SetCommInterface sets after Initinal.
 */
#include "host/plugin_sdk/listed_page_entry.h"

#include <QPointer>

#include "common/files/settings_path.h"
#include "host/plugin_sdk/plugin_entry_helpers.h"
#include "platform/core/code_page.h"
#include "platform/qt/qt_user_prompt.h"

namespace {

using vorlik::plugin::BoundedText;
using vorlik::plugin::ThisListedPage;

CLxComm* comm = nullptr;
// The QPointer becomes null once the parent deletes the page, so GetPIHWnd then returns null.
QPointer<QWidget> page;
std::wstring scalerFilePath;
std::wstring cmdText;

}  // namespace

int Initinal(QWidget* parent) {
  namespace files = vorlik::files;
  // This runs only when the host has set no settings path yet.
  if (files::CurrentSettingsPath().empty()) files::DefaultSettingsPath();
  // A second Initinal keeps the existing page and ignores the new parent.
  if (page) return 0;
  // The prompt is static, so it outlives the page that holds it, and it is bound to the parent of
  // the first call.
  static vorlik::platform::QtUserPrompt prompt(parent);
  page = ThisListedPage().create(parent, [] { return comm; }, prompt, files::CurrentSettingsPath());
  page->hide();
  return 0;
}

CLxComm* SetCommInterface(CLxComm* commInterface) {
  comm = commInterface;
  return comm;
}

void GetPIName(wchar_t* buffer, unsigned size) {
  vorlik::plugin::CopyName(ThisListedPage().name, buffer, size);
}

QWidget* GetPIHWnd() { return page; }

int GetPIID() { return ThisListedPage().id; }

void SetSettingFilePath(const wchar_t* path) {
  vorlik::files::SetCurrentSettingsPath(vorlik::platform::WideToUtf8(BoundedText(path)));
}

void ReleasePI() {}

const QIcon* GetPIICON() {
  static QIcon icon;
  vorlik::plugin::DrawLetterIcon(icon, ThisListedPage().iconLetters,
                                 ThisListedPage().iconBackground);
  return &icon;
}

// Kept only: no page reads them yet.
void SetScalerFilePath(const wchar_t* path) { scalerFilePath = BoundedText(path); }
// Unlike the scaler file path, the command text is copied whole, without the kPathSize bound, and
// null clears it.
void SetCmd(const wchar_t* text) { cmdText = text ? text : L""; }

int GetPlugInType() { return vorlik::plugin::kTypeListedPage; }
