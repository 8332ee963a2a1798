/*
 * Gives tests small byte and source helpers: reading and writing little-endian 32-bit words inside
 * byte strings, finding ASCII text stored as two-byte characters, and building generator fields,
 * registers and a fixture controller. The fixture always carries the DISP and PORTS groups, and
 * its registers are sorted into the 32-bit or the narrow list by their access.
 */
#include "plugins/regdesk/core/tests/fixture_bytes.h"

namespace vorlik::regdesk::testing {

// The word is built from byte 3 down to byte 0, so the bytes 78 56 34 12 give 0x12345678;
// std::string::at throws if fewer than four bytes remain.
uint32_t WordAt(const std::string& data, size_t offset) {
  uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<uint8_t>(data.at(offset + k));
  return value;
}

// Stores the low byte first, the reverse of WordAt, so SetWord followed by WordAt returns the same
// value.
void SetWord(std::string& data, size_t offset, uint32_t value) {
  for (int k = 0; k < 4; ++k) data.at(offset + k) = static_cast<char>(value >> (8 * k));
}

// Each character is followed by a zero byte, the UTF-16LE form of ASCII text; the result is npos
// when the text is absent.
size_t FindWide(const std::string& data, std::string_view text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return data.find(wide);
}

datagen::FieldSource Field(std::string name, uint8_t low, uint8_t high) {
  datagen::FieldSource field;
  field.name = std::move(name);
  field.bitLow = low;
  field.bitHigh = high;
  return field;
}

// address and addressTo start equal, giving a one-address register; callers widen addressTo
// themselves.
datagen::RegisterSource Reg(std::string name, datagen::Access access, uint32_t address,
                            size_t group, std::initializer_list<datagen::FieldSource> fields,
                            uint32_t index, uint32_t indexTo, uint32_t page) {
  datagen::RegisterSource reg;
  reg.name = std::move(name);
  reg.access = access;
  reg.address = reg.addressTo = address;
  reg.group = group;
  reg.fields = fields;
  reg.index = index;
  reg.indexTo = indexTo;
  reg.page = page;
  return reg;
}

// scalerId 42, DISP with id 1 first and PORTS with id 7 second; each register keeps its given
// order within the list its access selects.
datagen::ControllerSource Fixture(std::initializer_list<datagen::RegisterSource> registers) {
  datagen::ControllerSource c;
  c.scalerId = 42;
  c.scalerName = "FIXTURE";
  datagen::GroupSource disp;
  disp.id = 1;
  disp.name = "DISP";
  disp.title = "Display control";
  disp.tags = {"video"};
  datagen::GroupSource ports;
  ports.id = 7;
  ports.name = "PORTS";
  ports.title = "Port tables";
  ports.tags = {"io", "page"};
  c.groups = {disp, ports};
  for (const datagen::RegisterSource& reg : registers)
    (reg.access == datagen::Access::Wide32 ? c.registers32 : c.registers).push_back(reg);
  return c;
}

}  // namespace vorlik::regdesk::testing
