// The debug-message window: a live log of the host's notices and of every transfer on the bus,
// read from the communication library's traffic record in batches on a timer while the window
// is shown, with pause, clear, a filter by slave or result, and Save to a text file.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "platform/core/user_prompt.h"
#include "platform/qt/window_message.h"
#include "plugins/debugmessage/core/traffic_follower.h"
#include "plugins/debugmessage/ui/debug_log_model.h"

class CLxComm;

namespace vorlik::debugmessage {

class DebugMessageWindow : public QWidget {
 public:
  // How often the shown window reads the record: often, so the library's ring (4,096 transfers)
  // seldom turns over unread even on the simulated monitor, which answers at once; the cost is
  // a fraction of a microsecond a transfer (bench/README.md).
  static constexpr int kRefreshMs = 10;

  // A top-level window owned by `mainWindow`, which it tells (1246) when the user closes it.
  // `comm` gives the host's communication object, or null before there is one.
  DebugMessageWindow(QWidget* mainWindow, std::function<CLxComm*()> comm,
                     platform::UserPrompt& prompt, size_t capacity = DebugLog::kDefaultCapacity);

  const DebugLogModel& Model() const { return model_; }
  // Reads what the record added since the last read and lists it (unless paused).
  void TakeTraffic();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::LRESULT OnMessage(platform::UINT message);
  void AddNotice(const char* text);
  void Add(const std::vector<LogEntry>& entries);
  void SetPaused(bool paused);
  void ApplyFilter();
  void Save();
  void ShowCounts();

  QPointer<QWidget> mainWindow_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  DebugLogModel model_;
  TrafficSource source_;
  TrafficFollower follower_;
  // The whole ring in one call: the library's lock is taken once a tick.
  std::array<CommTransfer, 4096> batch_{};
  bool paused_ = false;
  QTimer timer_;

  QPushButton* pause_ = nullptr;
  QLineEdit* slaveFilter_ = nullptr;
  QComboBox* resultFilter_ = nullptr;
  QListView* list_ = nullptr;
  QLabel* counts_ = nullptr;
};

}  // namespace vorlik::debugmessage
