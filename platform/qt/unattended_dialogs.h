// For runs that nobody watches (the host's screenshot mode): every modal dialog of the process,
// the host's and the plug-ins' alike, is answered Cancel as soon as it is shown, and what it
// asked is written to a stream, so that the run never waits for a user who is not there.
#pragma once

#include <QObject>
#include <ostream>

namespace vorlik::platform {

// A modal dialog that ends by itself (a progress window waiting for its worker) sets this
// property to true: it is left to run, and nothing is written for it.
inline constexpr char kEndsByItselfProperty[] = "vorlikEndsByItself";

class UnattendedDialogs : public QObject {
 public:
  // Watches the whole application while it exists; `out` gets one line per dialog: a message
  // box's text, or a dialog's title (and a file dialog's filters) with " (cancelled)".
  explicit UnattendedDialogs(std::ostream& out);
  ~UnattendedDialogs() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::ostream& out_;
};

}  // namespace vorlik::platform
