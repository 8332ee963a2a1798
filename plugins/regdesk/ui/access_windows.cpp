#include "access_windows.h"

#include <QSignalBlocker>

#include "regdesk_messages.h"

namespace vorlik::regdesk {

AccessWindows::AccessWindows(QWidget* page, RegisterSession& session,
                             std::function<CLxComm*()> comm, ResultSink& results,
                             platform::UserPrompt& prompt,
                             std::array<QCheckBox*, kPortWindows> portBoxes, QCheckBox* usbBox)
    : session_(session), prompt_(prompt), portBoxes_(portBoxes), usbBox_(usbBox) {
  for (int number = 1; number <= kPortWindows; ++number) {
    ports_[number - 1] = new PortWindow(page, number, session, comm, results, prompt);
    QObject::connect(portBoxes_[number - 1], &QCheckBox::toggled, page,
                     [this, number](bool on) { ShowPort(number, on); });
  }
  osd_ = new BlockWindow(page, Block::kOsd, session, comm, results, prompt);
  usb_ = new BlockWindow(page, Block::kUsb, session, comm, results, prompt);
  QObject::connect(usbBox_, &QCheckBox::toggled, page, [this](bool on) { usb_->setVisible(on); });
}

void AccessWindows::ShowPort(int number, bool show) {
  PortWindow& window = Port(number);
  window.setVisible(show);
  if (show) {
    switch_.Shown(number);
  } else {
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
  if (click.kind == PortClick::Kind::kNone && address == info.osd.address && info.osd.count != 0 &&
      !info.osd.entries.empty()) {
    osd_->show();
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
  return false;
}

}  // namespace vorlik::regdesk
