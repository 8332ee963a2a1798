// A small controller description with one of every kind of address, for the access and batch
// read tests.
#pragma once

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk::testing {

// Page 0x00: 0x0000 register, 0x0001 reserved, 0x0002 index register, 0x0003 indexed port (index
// register 0x0002, three indexes, the middle one reserved), 0x0004 command port (two indexes),
// 0x0005 paged port (page register 0x0011, pages 0 and 1), 0x0006 OSD, 0x0007 USB.
// Page 0x01: 0x0100 register, 0x0101 USB again. Page 0x02: reserved. Page 0xFF: the MCU page.
ScalerInfo SmallScaler(int32_t scalerId = 0x30);

}  // namespace vorlik::regdesk::testing
