// The option dialog (1017 "Option") of the register pages: "Hide reserve" and "Read reserve",
// each stored in the session as soon as it is clicked; OK and Cancel both keep what was clicked.
#pragma once

#include <QDialog>

#include "plugins/regdesk/core/session/register_session.h"

namespace vorlik::regdesk {

class OptionDialog : public QDialog {
 public:
  OptionDialog(QWidget* parent, RegisterSession& session);
};

}  // namespace vorlik::regdesk
