/*
 * Tells plug-in pages the identified controller's IC type and model name, then its revision,
 * through a PageSender the caller supplies.
 */
#include "host/core/page_messages.h"

#include <string>

#include "common/comm/ic_types.h"
#include "platform/core/code_page.h"

namespace vorlik::host {

void SendChipType(const PageSender& send, QWidget* page, int icType) {
  const std::wstring name = platform::Utf8ToWide(comm::ModelNameOf(icType));
  // name and text are locals, so the pointer passed as lParam is usable only while send runs.
  const plugin::ModelNameText text{name.c_str()};
  send(page, platform::kMsgChipIdentified, static_cast<platform::WPARAM>(icType),
       reinterpret_cast<platform::LPARAM>(&text));
}

void BroadcastChipIdentified(const PageSender& send, std::span<const PlugInEntry> entries,
                             int icType, int revision) {
  // Two passes, so that every page gets the type before any page gets the revision.
  for (const auto& entry : entries) SendChipType(send, entry.exports.getPIHWnd(), icType);
  for (const auto& entry : entries)
    send(entry.exports.getPIHWnd(), platform::kMsgChipRevision,
         static_cast<platform::WPARAM>(revision), 0);
}

}  // namespace vorlik::host
