/*
 * Builds the tool's top widget: the shared RegisterSession and the Register32Session over it, one
 * field edit window and one watch window for both pages, and the two register pages in a tab
 * control. The 32-bit page is added as a tab only while the selected controller has a 32-bit map.
 * Host messages arrive through event() and OnMessage. An identified chip goes to the session,
 * which decides whether the tabs change, and each tab change or reselection is reported to the
 * host. Teardown deletes the session observers by hand before the sessions go.
 */
#include "plugins/regdesk/ui/regdesk_dialog.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "host/plugin_sdk/vorlik_plugin.h"
#include "platform/core/code_page.h"
#include "platform/qt/window_message.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/ui/field_edit_window.h"
#include "plugins/regdesk/ui/regdesk_messages.h"
#include "plugins/regdesk/ui/register16_page.h"
#include "plugins/regdesk/ui/register32_page.h"
#include "plugins/regdesk/ui/watch_window.h"

namespace vorlik::regdesk {

namespace {

constexpr char kRegisterTab[] = "Register";
constexpr char k32BitTab[] = "32Bit Register";

}  // namespace

RegDeskDialog::RegDeskDialog(QWidget* host, std::function<CLxComm*()> comm,
                             platform::UserPrompt& prompt, const std::string& settingsPath,
                             const std::string& programFolder)
    : QWidget(host),
      host_(host),
      prompt_(prompt),
      registry_(BuiltInResources()),
      session_(std::make_unique<RegisterSession>(registry_, settingsPath, programFolder)),
      session32_(std::make_unique<Register32Session>(*session_)) {
  setObjectName("1000");
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("1102");
  fieldEdit_ = new FieldEditWindow(this, host, *session_, *session32_, comm, prompt);
  watch_ = new WatchWindow(this, *session_, comm, prompt);
  page16_ = new Register16Page(tabs_, host, *session_, comm, prompt, *fieldEdit_);
  page32_ = new Register32Page(tabs_, host, *session32_, std::move(comm), prompt, *fieldEdit_);
  // Not a tab yet: SelectController adds it for a controller with a 32-bit map.
  page32_->hide();
  // The 16-bit page's Watch hands over a plain register when one is selected; without one the
  // watch window is only shown.
  page16_->SetWatch([this](std::optional<uint16_t> address) {
    if (address) watch_->Watch({.kind = kRegPlain, .address = *address});
    else watch_->show();
  });
  fieldEdit_->SetWatch([this](const FieldRegisterKey& key, const std::string& field) {
    watch_->Watch(key, field);
  });
  tabs_->addTab(page16_, kRegisterTab);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  // The page's height plus the tab bar and a few pixels, so the whole page fits under the tabs.
  resize(page16_->size() + QSize(0, tabs_->tabBar()->sizeHint().height() + 8));
  connect(tabs_, &QTabWidget::currentChanged, this, &RegDeskDialog::OnTabChanged);
}

// Members die after this body, and QWidget children only in ~QWidget after that. Without these
// deletes the pages, which live under tabs_ whether or not the 32-bit tab is shown, would outlive
// the sessions they listen to.
RegDeskDialog::~RegDeskDialog() {
  // The pages and the field edit window observe the sessions: they go first.
  delete tabs_;
  delete fieldEdit_;
  delete watch_;
}

bool RegDeskDialog::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            return OnMessage(message, wParam, lParam);
          }))
    return true;
  return QWidget::event(event);
}

platform::LRESULT RegDeskDialog::OnMessage(platform::UINT message, platform::WPARAM wParam,
                                           platform::LPARAM lParam) {
  switch (message) {
    case platform::kMsgChipIdentified:
      SelectController(static_cast<int32_t>(wParam), lParam);
      break;
    case kMsgRegisterInfoPath:
      // A null path is ignored.
      if (const auto* path = reinterpret_cast<const wchar_t*>(wParam))
        session_->SetRegisterInfoPath(platform::WideToUtf8(path));
      break;
    default:
      break;
  }
  return 0;
}

void RegDeskDialog::SelectController(int32_t scalerId, platform::LPARAM modelName) {
  const auto* text = reinterpret_cast<const plugin::ModelNameText*>(modelName);
  // An unknown IC type comes with an empty model name: there is no description to look for.
  std::optional<std::string> name;
  // A null structure or null text is treated like an empty name: nullptr goes to the session.
  if (text && text->text && *text->text) name = platform::WideToUtf8(text->text);
  // Any outcome but kSelected leaves the tabs and the current page as they are.
  if (session_->SelectController(scalerId, name ? &*name : nullptr, prompt_) !=
      RegisterSession::Selection::kSelected)
    return;
  const bool has32 = session_->Has32BitMap();
  if (has32 && tabs_->count() == 1) {
    tabs_->addTab(page32_, k32BitTab);
    platform::SendMessage(host_, platform::kMsgTabsChanged,
                          reinterpret_cast<platform::WPARAM>(this), 0);
  } else if (!has32 && tabs_->count() == 2) {
    tabs_->removeTab(1);
    page32_->hide();
    platform::SendMessage(host_, platform::kMsgTabsChanged,
                          reinterpret_cast<platform::WPARAM>(this), 0);
  }
  // setCurrentIndex fires currentChanged, and so OnTabChanged, only when the index moves; when tab
  // 0 is already current the host is told directly.
  if (tabs_->currentIndex() == 0)
    OnTabChanged();
  else
    tabs_->setCurrentIndex(0);
}

void RegDeskDialog::OnTabChanged() {
  platform::SendMessage(host_, platform::kMsgTabsChanged, reinterpret_cast<platform::WPARAM>(this),
                        0);
}

void RegDeskDialog::closeEvent(QCloseEvent* event) {
  // The settings are saved when the register page closes, as the program closes. The page itself
  // is not closed here: another page may still keep the program open.
  page16_->SaveSettings();
  event->accept();
}

}  // namespace vorlik::regdesk
