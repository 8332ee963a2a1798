/*
 * Builds a fixed ScalerInfo for the tests. It sets named pages with their per-address lists, an
 * indexed port at 0x0003, a command port at 0x0004 and a paged port at 0x0005 with two port pages.
 * It also adds OSD at 0x0006 and USB entries whose data addresses start at 0x0007. Each call
 * returns a new value in which only the id varies.
 */
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk::testing {

ScalerInfo SmallScaler(int32_t scalerId) {
  ScalerInfo info;
  info.scalerId = scalerId;
  info.scalerName = "Small";
  info.pageCount = 256;
  info.pages[0x00] = {0x00, "Main", 0, 7, 0, {1, 0, 2, 3, 5, 5, 6, 7}};
  info.pages[0x01] = {0x01, "Usb", 0, 1, 0, {1, 7}};
  info.pages[0x02] = {0x02, "Spare", 0, 1, 1, {1, 1}};
  // The 0xFF page's list has 256 entries, all 1, built with the vector count-and-value
  // constructor.
  info.pages[0xFF] = {0xFF, "Mcu", 0, 255, 0, std::vector<int32_t>(256, 1)};

  PortInfo indexed;
  indexed.dataAddress = 0x0003;
  indexed.indexAddress = 0x0002;
  indexed.length = 3;
  indexed.cmd = {0x10, 0x00, 0x50, 0x01};  // WriteRegEx(0x0050, 1)
  indexed.moveLeftBit = 1;
  indexed.andMask = 0x81;
  indexed.portType = kPortIndexed;
  indexed.types = {1, 0, 1};
  // Ports are keyed by their data address, so each port's dataAddress and its map key must agree.
  info.ports[0x0003] = indexed;

  PortInfo command;
  command.dataAddress = 0x0004;
  command.length = 2;
  command.cmd = {0x10, 0x00, 0x51, 0x00};  // WriteRegEx(0x0051, 0)
  command.portType = kPortCommand;
  command.types = {1, 1};
  info.ports[0x0004] = command;

  PortInfo paged;
  paged.dataAddress = 0x0005;
  paged.indexAddress = 0x0010;
  paged.andMask = 0x00;
  paged.portType = kPortPaged;
  paged.pageCount = 2;
  paged.pageSelect = 0x0011;
  paged.pageMoveLeftBit = 4;
  paged.pageAnd = 0x0F;
  paged.portPages[0] = {0, 2, {1, 0}};
  paged.portPages[1] = {1, 1, {1}};
  info.ports[0x0005] = paged;

  info.osd.address = 0x0006;
  info.osd.addrM = 0x0090;
  info.osd.andM = 0xF0;
  info.osd.addrL = 0x0091;
  info.osd.moveL = 0;
  info.osd.andL = 0x00;
  info.osd.entries[0x0123] = {1, 0, 1};

  info.usb.dataAddr = {0x0007, 0x0101, 0x0102, 0x0103};
  info.usb.addrM = 0x0092;
  info.usb.addrL = 0x0093;
  info.usb.entries[0x0004] = {1, 1, 0, 1};
  return info;
}

}  // namespace vorlik::regdesk::testing
