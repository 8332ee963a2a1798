// The messages the host sends to plug-in pages about the identified controller.
#pragma once

#include <functional>
#include <span>

#include "host/core/plugin_loader.h"
#include "platform/core/window_messages.h"

namespace vorlik::host {

// Delivers a message to a page window; a null window ignores it.
using PageSender = std::function<platform::LRESULT(QWidget* page, platform::UINT, platform::WPARAM,
                                                   platform::LPARAM)>;

// 1126 with the IC type and, through a ModelNameText, its model name (empty when unknown).
void SendChipType(const PageSender& send, QWidget* page, int icType);

// After an identification: 1126 to every page in list order, then 1142 with `revision` to every
// page. Pages not created yet get them on a null window.
void BroadcastChipIdentified(const PageSender& send, std::span<const PlugInEntry> entries,
                             int icType, int revision);

}  // namespace vorlik::host
