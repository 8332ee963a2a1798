// The "Watch" window of the register tool: registers and bit fields read at every interval on a
// worker while the monitor runs, listed with their current, smallest and largest value and the
// number of changes, and plotted over time. Opened from the register page's "Watch" button (the
// selected register) and from the field edit window's "Watch" button (the selected field).
// Thin over the core's watch (watch_session.h, watch_poller.h, watch_csv.h).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/fields/field_register.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/core/watch/watch_item.h"
#include "plugins/regdesk/core/watch/watch_poller.h"
#include "plugins/regdesk/core/watch/watch_session.h"
#include "plugins/regdesk/ui/watch_plot_view.h"

namespace vorlik::regdesk {

// What the window says about the firmware: a watch is for a running monitor.
inline constexpr char kWatchFirmwareNote[] =
    "The watch reads the registers while the monitor runs: it does not stop the firmware "
    "(Scaler Stop on the toolbar does, if you need it).";

class WatchWindow : public QDialog, public RegisterSessionListener {
 public:
  WatchWindow(QWidget* tool, RegisterSession& session, std::function<CLxComm*()> comm,
              platform::UserPrompt& prompt);
  ~WatchWindow() override;

  // Adds the register of `key`, or with `field` one of its fields, shows the window and watches.
  // An item that cannot be watched is explained in a message.
  void Watch(const FieldRegisterKey& key, std::string_view field = {});

  const WatchSession& Session() const { return *watch_; }
  WatchPlotView& Plot() { return *plot_; }
  // Takes the samples recorded since the last refresh into the list and the plot (a timer does
  // it ten times a second).
  void Refresh();

  void SessionChanged(unsigned parts) override;

 protected:
  void done(int result) override;

 private:
  void BuildControls();
  // (Re)starts the worker at the chosen interval.
  void Start();
  void Stop();
  void SaveCsv();
  void SavePicture();

  RegisterSession& session_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  std::optional<WatchCatalog> catalog_;
  // The worker reads through its own copy of the description, which the page may replace.
  std::optional<ScalerInfo> description_;
  std::unique_ptr<WatchSession> watch_;
  std::unique_ptr<WatchReader> reader_;
  std::unique_ptr<WatchPoller> poller_;

  QLabel* note_;
  QSpinBox* interval_;
  QPushButton* pause_;
  QPushButton* clear_;
  QPushButton* saveCsv_;
  QPushButton* copyPicture_;
  QPushButton* savePng_;
  QPushButton* resetZoom_;
  QLabel* rate_;
  QTreeWidget* list_;
  WatchPlotView* plot_;
  QTimer refresh_;
};

}  // namespace vorlik::regdesk
