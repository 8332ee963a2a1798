/*
 * Builds the 8/16-bit page on RegisterPageBase. It adds the Option, CheckReg, Debug Mode and Watch
 * buttons and the boxes of the two port windows and the USB window, lays them out beside the grid,
 * and hands the boxes to AccessWindows. A register click goes to the access windows and, for an
 * address with an MDIO mode on this controller, to the MDIO window. Of the options, only Hide
 * reserve is followed, and it rebuilds the grid. Settings are saved when the page closes or when
 * the main dialog asks.
 */
#include "plugins/regdesk/ui/register16_page.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/files/file_replace.h"
#include "platform/qt/control_id.h"
#include "plugins/regdesk/ui/access_windows.h"
#include "plugins/regdesk/ui/check_window.h"
#include "plugins/regdesk/ui/compare_dialog.h"
#include "plugins/regdesk/ui/option_dialog.h"
#include "plugins/regdesk/ui/regdesk_messages.h"

namespace vorlik::regdesk {

namespace {

using platform::MakeControl;

}  // namespace

Register16Page::Register16Page(QWidget* parent, QWidget* host, RegisterSession& session,
                               std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                               FieldEditWindow& fieldEdit)
    : RegisterPageBase(
          parent, host, session, std::move(comm), prompt,
          {.page = "1023",
           .grid = kGridNotifyId,
           .pageBox = 1012,
           .read = 1008,
           .values = {.firstBit = 1037, .slider = 1093, .decimal = 1088, .down = 1098, .up = 1096},
           .bitsPerRow = 4,
           .fieldEditBox = 1144,
           .fieldEditText = "Access Field Edit Win.",
           .map32 = false,
           .headerWidth = 52,
           .cellWidth = 30},
          kByteScale, fieldEdit),
      session_(session),
      builtHideReserve_(session.HideReserve()) {
  // Controls come first: AccessWindows takes the window boxes, and Start needs the whole page in
  // place.
  BuildControls();
  checkWindow_ = new CheckWindow(this, host, session_, comm_, prompt_);
  ConnectControls();
  accessWindows_ = std::make_unique<AccessWindows>(this, session_, comm_, results_, prompt_,
                                                   std::array{portWin1_, portWin2_}, usbWin_);
  mdio_ = new MdioWindow(this, host, session_, comm_, prompt_);
  // Start adds the page as the session's listener; called here, after the base constructor, the
  // virtual OptionsChanged and RegisterClicked reach this class's overrides.
  Start();
}

void Register16Page::BuildControls() {
  option_ = MakeControl<QPushButton>(this, 1051, "Option");
  checkReg_ = MakeControl<QPushButton>(this, 1027, "CheckReg");
  debugMode_ = MakeControl<QPushButton>(this, 1052, "Debug Mode");
  watchButton_ = MakeControl<QPushButton>(this, 1401, "Watch");
  portWin1_ = MakeControl<QCheckBox>(this, 1015, "Access Port Win 1");
  portWin2_ = MakeControl<QCheckBox>(this, 1016, "Access Port Win 2");
  usbWin_ = MakeControl<QCheckBox>(this, 1017, "Access USB EHCI/OHCI");
  // The field edit window's box, made with the shared controls, follows the other window boxes.
  setTabOrder(usbWin_, fieldEditWin_);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Page select :", this));
  top->addWidget(pageBox_, 1);

  auto* device = new QGridLayout;
  device->addWidget(read_, 0, 0);
  device->addWidget(readAll_, 0, 1);
  device->addWidget(stop_, 1, 0);
  device->addWidget(run_, 1, 1);
  device->addWidget(compare_, 2, 0);
  device->addWidget(option_, 2, 1);
  device->addWidget(checkReg_, 3, 0);
  device->addWidget(debugMode_, 3, 1);
  device->addWidget(watchButton_, 4, 0);

  auto* side = new QVBoxLayout;
  side->addLayout(device);
  side->addWidget(values_.Group());
  for (QWidget* box : std::initializer_list<QWidget*>{portWin1_, portWin2_, usbWin_, fieldEditWin_})
    side->addWidget(box);
  side->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(grid_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  // Wide enough for all 16 columns and the controls, small enough for a 1024 x 768 screen.
  resize(840, 600);
}

void Register16Page::ConnectControls() {
  connect(option_, &QPushButton::clicked, this, &Register16Page::ShowOptions);
  connect(checkReg_, &QPushButton::clicked, this, &Register16Page::ShowCheckWindow);
  connect(debugMode_, &QPushButton::clicked, this, [this] {
    // Nothing happens without a connection.
    if (CLxComm* comm = comm_()) session_.RunDebugMode(*comm, results_);
  });
  connect(watchButton_, &QPushButton::clicked, this, [this] {
    if (!watch_) return;
    // The page's cells name only registers of the 16-bit map.
    const std::optional<uint32_t> address = SelectedAddress();
    // Cut to 16 bits; no selection, or a cell without a register, gives std::nullopt, so the watch
    // window is only shown.
    watch_(address ? std::optional<uint16_t>(static_cast<uint16_t>(*address)) : std::nullopt);
  });
}

void Register16Page::OpenCompare() {
  if (CLxComm* comm = comm_()) OpenCompareDialog(this, session_, *comm, results_, prompt_, false);
}

void Register16Page::OptionsChanged() {
  // Other option changes leave the grid alone, because a rebuild empties every cell until it is
  // read again.
  if (builtHideReserve_ == session_.HideReserve()) return;
  builtHideReserve_ = session_.HideReserve();
  Rebuild();
}

void Register16Page::HandleMessage(platform::UINT message, platform::WPARAM wParam) {
  accessWindows_->HandleMessage(message, wParam);
}

void Register16Page::RegisterClicked(uint32_t address) {
  // The 16-bit map's addresses fit in 16 bits; the cast keeps the low half.
  const auto at = static_cast<uint16_t>(address);
  accessWindows_->RegisterClicked(at);
  // The MDIO window opens only when the controller's scaler id and the address give an MDIO mode.
  if (auto mode = MdioModeOfAddress(session_.Description().scalerId, at)) mdio_->Open(*mode, at);
}

void Register16Page::ShowOptions() {
  // Runs modally on the stack, so the page waits until it closes.
  OptionDialog options(this, session_);
  options.exec();
}

void Register16Page::ShowCheckWindow() {
  // The check window is created once in the constructor and is only shown and brought to the front
  // here.
  checkWindow_->show();
  checkWindow_->raise();
  checkWindow_->activateWindow();
}

void Register16Page::SaveSettings() {
  // Only a failed save shows a message; success is silent.
  if (!session_.SaveSettings())
    prompt_.Message(std::string(files::kSaveFailMessage) +
                    " The register page's settings "
                    "were not saved.");
}

void Register16Page::closeEvent(QCloseEvent* event) {
  // Saving happens on the page's own close as well as on the main dialog's close.
  SaveSettings();
  event->accept();
}

}  // namespace vorlik::regdesk
