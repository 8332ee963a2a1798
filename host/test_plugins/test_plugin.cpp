// A tool page library for the loader and window tests; each variant is this file built with its
// own identifier, type, name and faults:
//   TEST_PLUGIN_ID, TEST_PLUGIN_NAME (wide literal)
//   TEST_PLUGIN_TYPE          left undefined: no GetPlugInType export
//   TEST_PLUGIN_NO_SETCMD     a required export is missing
//   TEST_PLUGIN_NO_PAGE       Initinal creates no page
#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cwchar>

#include "host/plugin_sdk/vorlik_plugin.h"
#include "host/test_plugins/test_plugin_record.h"
#include "platform/qt/window_message.h"

namespace {

TestPlugInRecord record;
QPointer<QWidget> page;

class RecordingPage : public QWidget {
 public:
  explicit RecordingPage(QWidget* parent) : QWidget(parent) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Close) {
      ++record.closeEvents;
      if (record.refusesClose) {
        event->ignore();
        return true;
      }
    }
    if (vorlik::platform::HandleWindowMessage(
            event,
            [](vorlik::platform::UINT message, vorlik::platform::WPARAM wParam,
               vorlik::platform::LPARAM lParam) -> vorlik::platform::LRESULT {
              TestPlugInMessage seen{message, wParam, {}};
              if (message == vorlik::platform::kMsgChipIdentified)
                seen.modelName =
                    reinterpret_cast<const vorlik::plugin::ModelNameText*>(lParam)->text;
              record.messages.push_back(seen);
              return 0;
            })) {
      return true;
    }
    return QWidget::event(event);
  }
};

}  // namespace

VORLIK_PLUGIN_EXPORT TestPlugInRecord* TestRecord() {
  return &record;
}

int Initinal(QWidget* parent) {
  ++record.initinalCalls;
  record.parent = parent;
#ifndef TEST_PLUGIN_NO_PAGE
  if (!page) {
    page = new RecordingPage(parent);
    page->resize(TEST_PLUGIN_ID * 20 + 300, 200);
    page->hide();
  }
#endif
  return 0;
}

CLxComm* SetCommInterface(CLxComm* comm) {
  record.comm = comm;
  return comm;
}

void GetPIName(wchar_t* buffer, unsigned size) {
  record.nameBufferSize = size;
  if (size == 0) return;
  // Cut without a terminator, as a careless plug-in would: the host must cope.
  std::wcsncpy(buffer, TEST_PLUGIN_NAME, size);
}

QWidget* GetPIHWnd() {
  return page;
}
int GetPIID() {
  return TEST_PLUGIN_ID;
}
void SetSettingFilePath(const wchar_t* path) {
  record.settingsPath = path;
}
void ReleasePI() {}

const QIcon* GetPIICON() {
  static QIcon icon;
  if (icon.isNull() && qGuiApp) {
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromHsv(TEST_PLUGIN_ID * 13 % 360, 200, 220));
    icon = QIcon(pixmap);
  }
  return &icon;
}

void SetScalerFilePath(const wchar_t*) {}

#ifndef TEST_PLUGIN_NO_SETCMD
void SetCmd(const wchar_t*) {}
#endif

#ifdef TEST_PLUGIN_TYPE
int GetPlugInType() {
  return TEST_PLUGIN_TYPE;
}
#endif
