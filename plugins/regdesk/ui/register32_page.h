// The 32-bit register page (dialog 1024): a thin window over the Register32Session. The grid shows
// 16 rows of four 32-bit registers per page of the controller's 32-bit map; clicks, edits, the 32
// bit boxes, the slider (half the value) and the buttons become session calls and device
// operations. Every device result goes to the host as message 1127.
#pragma once

#include <functional>

#include "plugins/regdesk/core/session/register32_session.h"
#include "plugins/regdesk/ui/field_edit_window.h"
#include "plugins/regdesk/ui/register_page_base.h"

namespace vorlik::regdesk {

// The 32-bit page's notify id of its grid (the grid's control id).
inline constexpr uint32_t kGrid32NotifyId = 1103;

class Register32Page : public RegisterPageBase {
 public:
  // `fieldEdit` is the tool's field edit window, which this page's box shows.
  Register32Page(QWidget* parent, QWidget* host, Register32Session& session,
                 std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                 FieldEditWindow& fieldEdit);

  // "Compare": the compare window in 32-bit mode.
  void OpenCompare() override;

 protected:
  // "Hide reserve" changes only the page box: the grid lists every page.
  void OptionsChanged() override;

 private:
  void BuildControls();

  Register32Session& session32_;
};

}  // namespace vorlik::regdesk
