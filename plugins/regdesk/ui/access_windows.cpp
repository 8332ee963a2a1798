/*
 * Owns the register page's two port windows and its OSD and USB windows, and wires the page's
 * check boxes to show and hide them. A PortWindowSwitch tracks which port window is shown and
 * active, so a register click is handed to the right one. The windows' own messages flow back
 * through HandleMessage, which unticks the matching box. That in turn hides the window and updates
 * the switch.
 */
#include "plugins/regdesk/ui/access_windows.h"

#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "plugins/regdesk/ui/regdesk_messages.h"

namespace vorlik::regdesk {

namespace {

// A tool window opens beside the page the first time, as far right as the screen lets it; after
// that it stays where the user put it.
void ShowBeside(QWidget* page, QWidget* window) {
  if (!window->testAttribute(Qt::WA_Moved)) {
    const QPoint right = page->mapToGlobal(QPoint(page->width(), 0));
    const QRect screen = page->screen()->availableGeometry();
    // The window is clamped to the screen. For example, a page edge at x 1800, a screen right edge
    // at 1919 and a window 300 wide give x 1619.
    window->move(std::max(screen.left(), std::min(right.x(), screen.right() - window->width())),
                 std::max(screen.top(), right.y()));
  }
  window->show();
}

}  // namespace

AccessWindows::AccessWindows(QWidget* page, RegisterSession& session,
                             std::function<CLxComm*()> comm, ResultSink& results,
                             platform::UserPrompt& prompt,
                             std::array<QCheckBox*, kPortWindows> portBoxes, QCheckBox* usbBox)
    : page_(page), session_(session), prompt_(prompt), portBoxes_(portBoxes), usbBox_(usbBox) {
  for (int number = 1; number <= kPortWindows; ++number) {
    // The windows are numbered 1 and 2 to match the switch and the closing messages.
    ports_[number - 1] = new PortWindow(page, number, session, comm, results, prompt);
    QObject::connect(portBoxes_[number - 1], &QCheckBox::toggled, page,
                     [this, number](bool on) { ShowPort(number, on); });
  }
  osd_ = new BlockWindow(page, Block::kOsd, session, comm, results, prompt);
  usb_ = new BlockWindow(page, Block::kUsb, session, comm, results, prompt);
  QObject::connect(usbBox_, &QCheckBox::toggled, page, [this, page](bool on) {
    if (on)
      ShowBeside(page, usb_);
    else
      usb_->hide();
  });
}

void AccessWindows::ShowPort(int number, bool show) {
  PortWindow& window = Port(number);
  if (show) {
    ShowBeside(page_, &window);
    // Showing a port window also makes it the active one.
    switch_.Shown(number);
  } else {
    window.hide();
    switch_.Closed(number);
  }
}

void AccessWindows::RegisterClicked(uint16_t address) {
  const ScalerInfo& info = session_.Description();
  const PortClick click = PortOfRegister(info, address);
  const std::optional<int> active = switch_.Active();
  if (click.kind == PortClick::Kind::kUndescribed) {
    // The window keeps what it shows; only the user learns why nothing came over.
    if (active) prompt_.Message(UndescribedPortMessage(address));
    return;
  }
  if (active && HandsOver(click, Port(*active).ShownPort())) {
    Port(*active).SetPort(*click.port);
    return;
  }
  // The OSD window opens only for a click that matched no port, and only when the description has
  // a nonempty OSD section at that address. A port click that is not handed over does nothing.
  if (click.kind == PortClick::Kind::kNone && address == info.osd.address && info.osd.count != 0 &&
      !info.osd.entries.empty()) {
    ShowBeside(page_, osd_);
  }
}

bool AccessWindows::HandleMessage(platform::UINT message, platform::WPARAM wParam) {
  if (message == kMsgPortWindowActive) {
    for (PortWindow* window : ports_)
      if (reinterpret_cast<platform::WPARAM>(window) == wParam) switch_.Activated(window->Number());
    return true;
  }
  if (message == kMsgPortWindowClosed) {
    if (wParam >= 1 && wParam <= static_cast<platform::WPARAM>(kPortWindows))
      portBoxes_[wParam - 1]->setChecked(false);
    return true;
  }
  if (message == kMsgUsbWindowClosed) {
    usbBox_->setChecked(false);
    return true;
  }
  // Any other message is left for the caller to handle.
  return false;
}

}  // namespace vorlik::regdesk
