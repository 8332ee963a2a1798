// The port, OSD and USB sections of a description, each found by its header from the start of
// the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "plugins/regdesk/core/description/description_cursor.h"
#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

std::optional<PortInfo> ParsePortSection(const DescriptionText& text, uint16_t dataAddress);
std::optional<OsdInfo> ParseOsdSection(const DescriptionText& text, uint16_t address);
std::optional<UsbInfo> ParseUsbSection(const DescriptionText& text, uint16_t address);

}  // namespace vorlik::regdesk
