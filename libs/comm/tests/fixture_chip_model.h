// A small hand-written chip model with one of everything a generated model may hold.
#pragma once

#include "libs/comm/simulator/chip_model.h"

namespace vorlik::commlib::sim {

inline ChipModel FixtureModel() {
  ChipModel model;
  model.icType = 65;
  model.registers = {
      {0x1000, 0x5A, 0xF0, 0x00, 0x00},  // high nibble read-only
      {0x1001, 0x00, 0x00, 0x0F, 0x00},  // low nibble write-only
      {0x1002, 0x81, 0x00, 0x00, 0x81},  // bits 7 and 0 reserved
  };
  PortModel mailbox{0x6100};  // registers 0x6102..0x6107, data 0x6162, handshake 0x6102
  mailbox.kind = PortKind::Mailbox;
  mailbox.dataAddress = 0x6162;
  mailbox.controlAddress = 0x6102;
  mailbox.pages = 2;
  mailbox.pageLength = 0x100;
  model.ports = {
      {0x2000},              // 8-bit index at 0x2000, data at 0x2001
      {0x2010, true, true},  // 16-bit index at 0x2010/0x2011, data at 0x2012, stepping on
      mailbox,
  };
  model.ddrWindow = true;
  model.hasRegister32Map = true;
  model.registers32 = {{0x100, 0x12345678, 0xFF000000}};
  return model;
}

}  // namespace vorlik::commlib::sim
