/*
 * Builds the shared base of the port, OSD and USB tool windows. It creates the Stop and Run
 * buttons that drive the scaler directly and the hidden pass and fail icons. It forwards the
 * grid's notify messages to the subclass's OnNotify. Stopped() must succeed before a device
 * action, and Report() sends each result both to the host's result sink and to the icons. The
 * window registers with the session as a listener for its whole lifetime.
 */
#include "plugins/regdesk/ui/access_window_parts.h"

#include <QStyle>

#include "libs/grid/lx_grid.h"
#include "platform/qt/control_id.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kReservedGrey = 0x808080;
constexpr uint32_t kChangedRed = 255;
constexpr int kIconSize = 16;

QLabel* Icon(QWidget* parent, int id, QStyle::StandardPixmap pixmap, const QString& tip) {
  auto* label = platform::MakeControl<QLabel>(parent, id);
  // The labels are created hidden, with a 16 x 16 standard style icon, so nothing shows until the
  // first Show.
  label->setPixmap(parent->style()->standardIcon(pixmap).pixmap(kIconSize, kIconSize));
  label->setToolTip(tip);
  label->hide();
  return label;
}

}  // namespace

PassFailIcons::PassFailIcons(QWidget* parent, int passId, int failId)
    : pass_(Icon(parent, passId, QStyle::SP_DialogApplyButton, "Pass")),
      fail_(Icon(parent, failId, QStyle::SP_MessageBoxCritical, "Fail")) {}

void PassFailIcons::Hide() {
  pass_->hide();
  fail_->hide();
}

void PassFailIcons::Show(int32_t result) {
  // The two calls always leave exactly one icon visible.
  pass_->setVisible(result == 0);
  fail_->setVisible(result != 0);
}

AccessWindow::AccessWindow(QWidget* page, const AccessWindowIds& ids, RegisterSession& session,
                           std::function<CLxComm*()> comm, ResultSink& results,
                           platform::UserPrompt& prompt)
    : QWidget(page, Qt::Tool),
      page_(page),
      gridId_(ids.grid),
      postsStop_(ids.postsStop),
      session_(session),
      comm_(std::move(comm)),
      results_(results),
      prompt_(prompt),
      grid_(platform::MakeControl<grid::CDLXGrid>(this, static_cast<int>(ids.grid))),
      stop_(platform::MakeControl<QPushButton>(this, 1013, "Stop")),
      run_(platform::MakeControl<QPushButton>(this, 1014, "Run")),
      icons_(this, ids.pass, ids.fail),
      values_(this, kByteScale, ids.values, "Bit Edit", 8, false) {
  connect(stop_, &QPushButton::clicked, this, [this] {
    // When comm_ has no communication object, the click does nothing and no result is reported.
    if (CLxComm* comm = comm_()) Report(comm->ScalerStop());
  });
  connect(run_, &QPushButton::clicked, this, [this] {
    if (CLxComm* comm = comm_()) Report(comm->ScalerRun());
  });
  session_.AddListener(this);
}

AccessWindow::~AccessWindow() {
  session_.RemoveListener(this);
}

bool AccessWindow::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            // Only notify messages from this window's own grid are passed on, and each one is
            // answered with 0.
            if (message == platform::kMsgNotify && wParam == gridId_) {
              const auto* notify = reinterpret_cast<const LXGridNotify*>(lParam);
              OnNotify(notify->hdr.code, notify->row, notify->col);
            }
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

CLxComm* AccessWindow::Stopped() {
  CLxComm* comm = comm_();
  if (!comm) return nullptr;
  const int32_t stopped = comm->ScalerStop();
  if (stopped != 0) {
    Report(stopped);
    return nullptr;
  }
  // A successful stop never changes the icons. Its result is only posted, and only when postsStop_
  // is set.
  if (postsStop_) results_.PostResult(stopped);
  return comm;
}

void AccessWindow::Report(int32_t result) {
  results_.PostResult(result);
  icons_.Show(result);
}

RegisterAccess AccessWindow::Access(CLxComm& comm) const {
  // A fresh RegisterAccess is built for each call, so it uses the session's current description
  // and its reserve-read setting.
  return RegisterAccess(session_.Description(), {.readReserve = session_.ReadReserve()}, comm);
}

void PaintGridCell(grid::CDLXGrid& grid, int row, int col, CellShade shade) {
  LXGridCellStyle style{};
  style.row = row;
  style.col = col;
  style.flags = kLXGridStyleBackground;
  style.background = static_cast<int32_t>(kLXGridDefaultColour);
  // Plain cells keep the grid's default background. Only the background flag is set, so other
  // styling of the cell is not touched.
  if (shade == CellShade::kReserved) style.background = kReservedGrey;
  if (shade == CellShade::kChanged) style.background = kChangedRed;
  grid.SetCellStyle(style);
}

}  // namespace vorlik::regdesk
