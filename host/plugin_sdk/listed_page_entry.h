// The eleven exports of a plug-in that is a listed page, written once (listed_page_entry.cpp,
// built into each such plug-in): the plug-in only says what it is and how its page is made.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>

#include "host/plugin_sdk/vorlik_plugin.h"
#include "platform/core/user_prompt.h"

namespace vorlik::plugin {

struct ListedPage {
  const wchar_t* name;  // GetPIName
  int id;               // GetPIID
  const char* iconLetters;
  QColor iconBackground;
  // The page, hidden, under the host's `parent`; `comm` gives the host's object once it is set.
  // The settings path is the host's (or the default one) when this is called.
  std::function<QWidget*(QWidget* parent, std::function<CLxComm*()> comm,
                         platform::UserPrompt& prompt, const std::string& settingsPath)>
      create;
};

// Defined by each listed-page plug-in.
const ListedPage& ThisListedPage();

}  // namespace vorlik::plugin
