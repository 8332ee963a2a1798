// A program folder for one window test: the real Comm.so (unless left out) and a PlugIn/ folder
// with the chosen test plug-ins, the window built on it, and the messages it showed.
#pragma once

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/vorlik_comm.h"
#include "host/test_plugins/test_plugin_record.h"
#include "host/ui/main_frame.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/core/user_prompt.h"

// Test plug-in messages print as "message wparam 'model name'".
inline void PrintTo(const TestPlugInMessage& m, std::ostream* os) {
  *os << m.message << ' ' << m.wParam << " '" << std::string(m.modelName.begin(), m.modelName.end())
      << "'";
}

namespace vorlik::host::testing {

class HostFixture : public ::testing::Test {
 protected:
  struct Plugin {
    const char* fileName;  // decides the scan order
    const char* variant;   // test_plugin_<variant>.so
  };

  static void SetUpTestSuite();

  // Builds the program folder and the window, as start-up does, up to the view showing page 0
  // and the window shown.
  void Start(std::vector<Plugin> plugins, bool withCommLibrary = true);

  template <typename Widget>
  Widget* Find(const char* objectName) const {
    auto* widget = frame->findChild<Widget*>(objectName);
    EXPECT_NE(widget, nullptr) << objectName;
    return widget;
  }
  QAction* Action(const char* objectName) const { return Find<QAction>(objectName); }
  QString ResultText() const { return Find<QLabel>("50043")->text(); }
  // The record of a test plug-in loaded by the window.
  static TestPlugInRecord& Record(const char* variant);

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  CVorlikComm comm;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace vorlik::host::testing
