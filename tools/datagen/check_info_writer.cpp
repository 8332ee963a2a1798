// The register information files of the four register checks and the lists of registers they
// leave to a person. The files describe every register as it should be (the fault of a register
// is never read here), so each check on the simulated monitor finds exactly the planted faults of
// its kind: the dummy check the stuck bits, the default check the wrong reset values, the reserve
// check the leaky reserved bits.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "tools/datagen/byte_writer.h"
#include "tools/datagen/register_maker.h"
#include "tools/datagen/writers.h"

namespace vorlik::datagen {

namespace {

constexpr uint32_t kCheckRecordSize = 40;
constexpr uint32_t kReserveRecordSize = 56;
constexpr uint32_t kMcuPage = 0xFF;

// Record types of the check records.
enum CheckType : uint32_t { kPlain = 1, kPortIndex = 2, kPagedPort = 3, kOsd = 4, kUsb = 5 };
// Access values: anything else is written and read back.
enum CheckAccess : uint32_t { kReadOnly = 1, kWriteOnly = 2, kTested = 3 };

struct CheckRecord {
  uint32_t address = 0;
  uint32_t sub1 = 0;
  uint32_t sub2 = 0;
  uint32_t reference = 0;
  uint32_t type = kPlain;
  uint32_t access = kTested;
  uint8_t msb = 0;
  uint8_t lsb = 0;
  uint8_t defaultValue = 0;  // right-aligned
};

// One field of one byte of a register: what a check record describes.
struct ByteField {
  uint32_t byteIndex = 0;
  uint8_t lsb = 0;
  uint8_t msb = 0;
  FieldAccess access = FieldAccess::ReadWrite;
  uint8_t resetField = 0;
};

uint8_t Mask(uint8_t lsb, uint8_t msb) { return static_cast<uint8_t>(BitMask(lsb, msb)); }

// The fields of a register cut at byte boundaries, low bytes first.
std::vector<ByteField> ByteFieldsOf(const RegisterSource& reg) {
  std::vector<ByteField> out;
  for (const FieldSource& field : reg.fields) {
    const uint32_t fieldMask = BitMask(field.bitLow, field.bitHigh);
    const FieldAccess access = field.name == kReservedField        ? FieldAccess::Reserved
                               : (reg.readOnly & fieldMask) != 0   ? FieldAccess::ReadOnly
                               : (reg.writeOnly & fieldMask) != 0  ? FieldAccess::WriteOnly
                                                                   : FieldAccess::ReadWrite;
    for (uint32_t bit = field.bitLow; bit <= field.bitHigh;) {
      const uint32_t byte = bit / 8;
      const uint32_t top = std::min<uint32_t>(field.bitHigh, byte * 8 + 7);
      ByteField part;
      part.byteIndex = byte;
      part.lsb = static_cast<uint8_t>(bit - byte * 8);
      part.msb = static_cast<uint8_t>(top - byte * 8);
      part.access = access;
      part.resetField = static_cast<uint8_t>(((reg.resetValue >> (byte * 8)) & Mask(part.lsb, part.msb)) >>
                                             part.lsb);
      out.push_back(part);
      bit = top + 1;
    }
  }
  return out;
}

bool InDdrPages(uint32_t address) { return address >= kDdrFirst && address <= kDdrLast; }
bool IsPageSelect(const RegisterSource& reg) {
  return reg.access == Access::Plain && (reg.address & 0xFF) == kPageSelectOffset;
}

// Registers whose writes drive the device rather than hold a value: the soft reset, the USB and
// mailbox handshakes, the MDIO start bits, the power-domain locks and the ISP hold the checks set
// themselves. Writing patterns into them, or expecting their reset value after the check's own
// traffic, tells nothing; a person checks them.
bool DrivesTheDevice(const ControllerSource& c, const RegisterSource& reg) {
  if (reg.access != Access::Plain) return false;
  const uint32_t a = reg.address;
  if (a == kSoftResetAddress || a == 0xFFEE) return true;
  if (c.usb && (a == c.usb->controlAddress || a == c.usb->enableAddress ||
                a + 1 == c.usb->enableAddress))
    return true;
  const std::string& group = c.groups[reg.group].name;
  if (group == "MBOX" || group == "DOMAIN") return true;
  for (const MdioSource& mdio : c.mdio)
    if (a == mdio.first + 10u) return true;
  return false;
}

std::string BitsText(uint8_t msb, uint8_t lsb) {
  char text[16];
  if (msb == lsb)
    std::snprintf(text, sizeof text, "%d", msb);
  else
    std::snprintf(text, sizeof text, "%d : %d", msb, lsb);
  return text;
}

std::string HeaderOf(std::string_view tag, uint32_t count, uint32_t recordSize) {
  ByteWriter out;
  std::string name(tag);
  name.resize(8, '\0');
  out.Raw(name);
  out.U32(count);
  out.U32(recordSize);
  return out.Bytes();
}

std::string WriteCheckRecords(std::string_view tag, const std::vector<CheckRecord>& records) {
  ByteWriter out;
  out.Raw(HeaderOf(tag, static_cast<uint32_t>(records.size()), kCheckRecordSize));
  for (const CheckRecord& r : records) {
    for (uint32_t word : {r.address, r.sub1, r.sub2, r.reference, r.type, r.access}) out.U32(word);
    out.U8(r.msb);
    out.U8(r.lsb);
    out.U8(0);
    out.U8(0);
    out.U8(r.defaultValue);
    out.Raw(std::string(kCheckRecordSize - 29, '\0'));
  }
  return out.Bytes();
}

uint32_t AccessOf(FieldAccess access) {
  switch (access) {
    case FieldAccess::ReadOnly: return kReadOnly;
    case FieldAccess::WriteOnly: return kWriteOnly;
    default: return kTested;
  }
}

// The check records of one register source: one per field and byte, for every index of its run.
// `include` picks the fields.
void AddRecords(const RegisterSource& reg, std::vector<CheckRecord>& out,
                const std::function<bool(const ByteField&)>& include) {
  const std::vector<ByteField> fields = ByteFieldsOf(reg);
  const auto add = [&](uint32_t type, uint32_t address, uint32_t sub1, uint32_t sub2) {
    for (const ByteField& f : fields) {
      if (f.access == FieldAccess::Reserved || !include(f)) continue;
      CheckRecord r;
      r.type = type;
      r.address = address + (type == kPlain ? f.byteIndex : 0);
      r.sub1 = sub1;
      r.sub2 = sub2;
      r.reference = static_cast<uint32_t>(reg.group);
      r.access = AccessOf(f.access);
      r.msb = f.msb;
      r.lsb = f.lsb;
      r.defaultValue = f.resetField;
      out.push_back(r);
    }
  };
  switch (reg.access) {
    case Access::Plain: add(kPlain, reg.address, 0, 0); break;
    case Access::Port:
      for (uint32_t i = reg.index; i <= reg.indexTo; ++i) add(kPortIndex, reg.address, i, 0);
      break;
    case Access::PagedPort:
      for (uint32_t i = reg.index; i <= reg.indexTo; ++i) add(kPagedPort, reg.address, i, 0);
      break;
    case Access::OsdByte:
    case Access::UsbByte:
      for (uint32_t e = reg.index; e <= reg.indexTo; ++e)
        add(reg.access == Access::OsdByte ? kOsd : kUsb, reg.address, e, reg.page);
      break;
    case Access::Wide32: break;
  }
}

bool SortedByAddress(const CheckRecord& a, const CheckRecord& b) { return a.address < b.address; }

// The registers a check of the whole map walks: every 8/16-bit register but the page selects and
// the DDR window's pages, which the DDR check has to itself.
bool InMapChecks(const RegisterSource& reg) {
  return reg.access != Access::Wide32 && !IsPageSelect(reg) &&
         !(reg.access == Access::Plain && InDdrPages(reg.address));
}

// A paged stream port (type 5): Read All does not list it, so the default check has no value of
// it to compare.
bool OnStreamPort(const ControllerSource& c, const RegisterSource& reg) {
  if (reg.access != Access::PagedPort) return false;
  return std::ranges::any_of(c.ports, [&](const PortSource& port) {
    return port.dataAddress == reg.address && port.type == 5;
  });
}

}  // namespace

std::string WriteDummyInfo(const ControllerSource& c) {
  std::vector<CheckRecord> records;
  for (const RegisterSource& reg : c.registers) {
    // OSD and USB entries have no key form in the dummy check.
    if (!InMapChecks(reg) || reg.access == Access::OsdByte || reg.access == Access::UsbByte)
      continue;
    AddRecords(reg, records, [](const ByteField&) { return true; });
  }
  std::ranges::stable_sort(records, SortedByAddress);
  return WriteCheckRecords("DUMMY", records);
}

std::string WriteDefaultInfo(const ControllerSource& c) {
  std::vector<CheckRecord> records;
  for (const RegisterSource& reg : c.registers)
    if (InMapChecks(reg) && !OnStreamPort(c, reg))
      AddRecords(reg, records, [](const ByteField&) { return true; });
  std::ranges::stable_sort(records, SortedByAddress);
  return WriteCheckRecords("DEFAULT", records);
}

std::string WriteDdrInfo(const ControllerSource& c) {
  std::vector<CheckRecord> records;
  for (const RegisterSource& reg : c.registers) {
    if (reg.access != Access::Plain || !InDdrPages(reg.address)) continue;
    // The window's own registers would close the window under the check.
    if (reg.address >= 0xAFFC) continue;
    // The PHY's training words are write-only and the check expects them to read 0; any other
    // write-only or read-only bits cannot show a pattern.
    const bool training = reg.name.starts_with("DDR_TRAIN");
    AddRecords(reg, records, [training](const ByteField& f) {
      return f.access == FieldAccess::ReadWrite || (training && f.access == FieldAccess::WriteOnly);
    });
  }
  std::ranges::stable_sort(records, SortedByAddress);
  return WriteCheckRecords("DDR", records);
}

namespace {

enum ReserveType : uint32_t {
  kReservePlain = 1,
  kReservePort = 2,
  kReservePagedPort = 3,
  kReserveOsd = 4,
  kReserveCounted = 5,
};

struct ReserveRecord {
  uint32_t type = kReservePlain;
  uint32_t osdByteOnly = 0;
  uint32_t range = 0;
  uint32_t ip = 0;
  uint32_t address = 0;
  uint32_t sub1 = 0;
  uint32_t sub2 = 0;
  uint32_t lastAddress = 0;
  uint32_t lastSub = 0;
  uint8_t lsb = 0;
  uint8_t msb = 7;
};

std::string WriteReserveRecords(const std::vector<ReserveRecord>& records) {
  ByteWriter out;
  out.Raw(HeaderOf("RESERVE", static_cast<uint32_t>(records.size()), kReserveRecordSize));
  for (const ReserveRecord& r : records) {
    for (uint32_t word : {r.type, r.osdByteOnly, r.range, 0u, r.ip, r.address, r.sub1, r.sub2,
                          r.lastAddress, r.lastSub, 0u, 0u, 0u})
      out.U32(word);
    out.U8(r.lsb);
    out.U8(r.msb);
    out.U8(0);
    out.U8(0);
  }
  return out.Bytes();
}

// Runs of the positions in [first, last] for which `free` holds, cut where `cut` holds.
template <typename Free, typename Cut>
void FreeRuns(uint32_t first, uint32_t last, Free free, Cut cut,
              const std::function<void(uint32_t, uint32_t)>& run) {
  for (uint32_t at = first; at <= last;) {
    if (!free(at)) {
      ++at;
      continue;
    }
    uint32_t end = at;
    while (end < last && free(end + 1) && !cut(end + 1)) ++end;
    run(at, end);
    at = end + 1;
  }
}

void AddReservedFields(const ControllerSource& c, const RegisterSource& reg,
                       std::vector<ReserveRecord>& out) {
  for (const ByteField& f : ByteFieldsOf(reg)) {
    if (f.access != FieldAccess::Reserved) continue;
    const auto add = [&](uint32_t type, uint32_t address, uint32_t sub1, uint32_t sub2) {
      ReserveRecord r;
      r.type = type;
      r.osdByteOnly = type == kReserveOsd ? 1 : 0;
      r.ip = static_cast<uint32_t>(reg.group);
      r.address = address;
      r.sub1 = sub1;
      r.sub2 = sub2;
      r.lsb = f.lsb;
      r.msb = f.msb;
      out.push_back(r);
    };
    switch (reg.access) {
      case Access::Plain:
        if (!IsPageSelect(reg) && (reg.address >> 8) != kMcuPage)
          add(kReservePlain, reg.address + f.byteIndex, 0, 0);
        break;
      case Access::Port:
        for (uint32_t i = reg.index; i <= reg.indexTo; ++i) add(kReservePort, reg.address, i, 0);
        break;
      case Access::PagedPort:
        if (c.mailbox && reg.address == c.mailbox->portAddress) break;  // reached only by mail
        for (uint32_t i = reg.index; i <= reg.indexTo; ++i)
          add(kReservePagedPort, reg.address, i, 0);
        break;
      case Access::OsdByte:
        for (uint32_t e = reg.index; e <= reg.indexTo; ++e)
          add(kReserveOsd, reg.address, e, reg.page);
        break;
      case Access::UsbByte:
        for (uint32_t e = reg.index; e <= reg.indexTo; ++e)
          add(kReserveCounted, reg.address, e, reg.page);
        break;
      case Access::Wide32: break;
    }
  }
}

ReserveRecord RangeRecord(uint32_t type, uint32_t address, uint32_t first, uint32_t last) {
  ReserveRecord r;
  r.type = type;
  r.range = 1;
  r.address = address;
  r.sub1 = first;
  r.lastSub = last;
  return r;
}

}  // namespace

std::string WriteReserveInfo(const ControllerSource& c) {
  std::vector<ReserveRecord> records;
  std::vector<bool> isRegister(0x10000, false);
  for (const RegisterSource& reg : c.registers) {
    if (reg.access == Access::Wide32) continue;
    if (reg.access == Access::Plain)
      for (uint32_t a = reg.address; a <= reg.addressTo; ++a) isRegister[a] = true;
    AddReservedFields(c, reg, records);
  }
  // The unused addresses of every used page, and the unused indexes of the ports.
  for (uint32_t number = 0; number < 256; ++number) {
    const PageSource& page = c.pages[number];
    if (page.reserved || number == kMcuPage || InDdrPages(number << 8)) continue;
    const uint32_t base = number << 8;
    FreeRuns(
        page.start, std::min<uint32_t>(page.end, 0xFF),
        [&](uint32_t o) {
          return o != kPageSelectOffset && page.codes[o] == kCodeReserved && !isRegister[base + o];
        },
        [](uint32_t o) { return o == kPageSelectOffset + 1; },
        [&](uint32_t first, uint32_t last) {
          ReserveRecord r = RangeRecord(kReservePlain, base + first, 0, 0);
          r.lastAddress = base + last;
          records.push_back(r);
        });
  }
  for (const PortSource& port : c.ports) {
    if (port.mailbox) continue;
    if (port.type == 0 || port.type == 2) {
      FreeRuns(
          0, static_cast<uint32_t>(port.codes.size()) - 1,
          [&](uint32_t i) { return port.codes[i] == 0; }, [](uint32_t) { return false; },
          [&](uint32_t first, uint32_t last) {
            records.push_back(RangeRecord(kReservePort, port.dataAddress, first, last));
          });
      continue;
    }
    for (uint32_t p = 0; p < port.pages.size(); ++p) {
      const PortPageSource& page = port.pages[p];
      FreeRuns(
          0, static_cast<uint32_t>(page.codes.size()) - 1,
          [&](uint32_t i) { return page.codes[i] == 0; }, [](uint32_t) { return false; },
          [&](uint32_t first, uint32_t last) {
            records.push_back(
                RangeRecord(kReservePagedPort, port.dataAddress, p * 256 + first, p * 256 + last));
          });
    }
  }
  // Sorted by address; at one address singles of a port before its ranges, each by index, so the
  // command-selected port's dummy reads only ever move forward.
  std::ranges::stable_sort(records, [](const ReserveRecord& a, const ReserveRecord& b) {
    return std::tie(a.address, a.sub1) < std::tie(b.address, b.sub1);
  });
  return WriteReserveRecords(records);
}

std::string WriteManualList(const ControllerSource& c, ManualList list) {
  std::string text = list == ManualList::Ddr
                         ? "// Registers of the DDR window the check leaves to a person\r\n"
                         : "// Registers that drive the device: checked by hand\r\n";
  char line[64];
  if (list == ManualList::Ddr) {
    // The window's own address and command registers: writing them closes the window.
    std::snprintf(line, sizeof line, "0x%04X, 7 : 0\r\n", 0xAFFC);
    return text + line;
  }
  for (const RegisterSource& reg : c.registers) {
    if (!DrivesTheDevice(c, reg)) continue;
    for (const ByteField& f : ByteFieldsOf(reg)) {
      if (f.access == FieldAccess::Reserved) continue;
      std::snprintf(line, sizeof line, "0x%04X, %s\r\n", reg.address + f.byteIndex,
                    BitsText(f.msb, f.lsb).c_str());
      text += line;
    }
  }
  return text;
}

}  // namespace vorlik::datagen
