// The six exports of DebugMessage.so: the host creates the window once (Initinal with its main
// window), hands over its communication object, and shows and docks the window itself.
#include <QPointer>
#include <string>

#include "host/plugin_sdk/plugin_entry_helpers.h"
#include "host/plugin_sdk/vorlik_plugin.h"
#include "platform/qt/qt_user_prompt.h"
#include "plugins/debugmessage/ui/debug_message_window.h"

namespace {

CLxComm* comm = nullptr;
QPointer<vorlik::debugmessage::DebugMessageWindow> window;
std::wstring settingFilePath;

}  // namespace

int Initinal(QWidget* parent) {
  if (window) return 0;
  static vorlik::platform::QtUserPrompt prompt(parent);
  window = new vorlik::debugmessage::DebugMessageWindow(parent, [] { return comm; }, prompt);
  window->hide();
  return 0;
}

CLxComm* SetCommInterface(CLxComm* commInterface) {
  comm = commInterface;
  return comm;
}

void GetPIName(wchar_t* buffer, unsigned size) {
  vorlik::plugin::CopyName(L"DebugMessage", buffer, size);
}

QWidget* GetPIHWnd() { return window; }

// Kept only: the window has no settings of its own yet.
void SetSettingFilePath(const wchar_t* path) {
  settingFilePath = vorlik::plugin::BoundedText(path);
}

void ReleasePI() {}
