/*
 * Turns a ControllerSource into an INI-style text description with CRLF line endings.
 * WriteDescription walks the controller in a fixed order: the scaler header, the page summary, one
 * section per page, one per port, then the OSD and USB sections when they are present. Each part
 * goes to a helper that appends to one shared DescriptionText. Code lists are written as decimal
 * numbers and command-table bytes as hexadecimal, and each list ends in a comma.
 */
#include <string>

#include "tools/datagen/writers.h"

#include "platform/core/text_format.h"

namespace vorlik::datagen {

namespace {

// Accumulates the whole description. Every line ends in CRLF, and Take hands the buffer over by
// move, so it is called once, after the last line.
class DescriptionText {
 public:
  void Section(const std::string& name) { text_ += "[" + name + "]\r\n"; }
  void Key(const std::string& key, const std::string& value) {
    text_ += key + "=" + value + "\r\n";
  }
  // Numbers go through std::to_string, so values are decimal: an index address 0x0240 is written
  // as 576, while section names carry addresses in hex.
  void Key(const std::string& key, long value) { Key(key, std::to_string(value)); }
  void Blank() { text_ += "\r\n"; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Codes as the type lists give them: decimal, each followed by a comma.
template <typename Codes>
std::string CodeList(const Codes& codes, size_t first, size_t count, const char* separator) {
  std::string list;
  // The separator follows every code, the last one included: codes {1, 0, 1} with first 0, count 3
  // and "," give "1,0,1,". A count of 0 gives an empty string.
  for (size_t i = first; i < first + count; ++i) list += std::to_string(codes[i]) + separator;
  return list;
}

std::string CommandList(const std::vector<uint8_t>& bytes) {
  std::string list;
  for (uint8_t value : bytes) list += platform::Format("0x%02X, ", value);
  // pop_back removes only the space of the last piece, so the comma stays. An empty command list
  // stays empty.
  if (!list.empty()) list.pop_back();  // "0x03, 0x9F, 0xC0,"
  return list;
}

void WritePage(DescriptionText& out, unsigned number, const PageSource& page) {
  // Page 10 gives the prefix "PG0A", and every key of the section repeats it.
  const std::string prefix = platform::Format("PG%02X", number);
  out.Section(prefix);
  // A reserved page writes only its name and reserved flag, with no code list or bounds.
  out.Key(prefix + "_Name", page.reserved ? std::string("Reserved") : page.name);
  out.Key(prefix + "_Reserved", page.reserved ? 1 : 0);
  if (!page.reserved) {
    // Trailing reserved addresses are left out: a short list reads as zeros.
    size_t count = 0;
    // count ends as one past the last offset, relative to start, whose code is not kCodeReserved.
    // With start 0x00, end 0xFF and the last used code at 0x7F it is 0x80, so 128 codes are
    // written. An all-reserved page writes an empty list.
    for (size_t offset = page.start; offset <= page.end; ++offset)
      if (page.codes[offset] != kCodeReserved) count = offset - page.start + 1;
    out.Key(prefix + "_TypeArry", CodeList(page.codes, page.start, count, ","));
    out.Key(prefix + "_Start", page.start);
    out.Key(prefix + "_End", page.end);
  }
  out.Blank();
}

void WritePort(DescriptionText& out, const PortSource& port) {
  // The section is named by the data address in four hex digits, so a port at 0x0241 is [PT0241].
  // Its keys carry no prefix because the section already scopes them.
  const std::string prefix = platform::Format("PT%04X", port.dataAddress);
  out.Section(prefix);
  out.Key("Length", port.length);
  out.Key("Address", port.indexAddress);
  out.Key("MoveLeftBit", port.moveLeftBit);
  out.Key("And", port.andMask);
  out.Key("Cmd", CommandList(port.cmd));
  out.Key("Type", port.type);
  // Types 0 and 2 carry one flat code list. Every other type is written as pages, each with its
  // own name, length and list, under keys such as PT0069_PG01_Length.
  if (port.type == 0 || port.type == 2) {
    out.Key("TypeArry", CodeList(port.codes, 0, port.codes.size(), ","));
  } else {
    out.Key("PTPG_PageCount", static_cast<long>(port.pages.size()));
    out.Key("PTPG_PageSelect", port.pageSelect);
    out.Key("PTPG_MoveLeftBit", port.pageMoveLeftBit);
    out.Key("PTPG_And", port.pageAnd);
    out.Key("PTPG_Cmd", CommandList(port.pageCmd));
    for (size_t g = 0; g < port.pages.size(); ++g) {
      const PortPageSource& page = port.pages[g];
      const std::string pagePrefix = prefix + platform::Format("_PG%02X", static_cast<unsigned>(g));
      out.Key(pagePrefix + "_Name", platform::Format("PAGE%u", static_cast<unsigned>(g)));
      out.Key(pagePrefix + "_Length", page.length);
      out.Key(pagePrefix + "_TypeArry", CodeList(page.codes, 0, page.codes.size(), ","));
    }
  }
  out.Blank();
}

// Writes keys only, so the caller opens the section first. Each entry becomes one key numbered by
// its position: its address in four hex digits, then "&", then its codes separated by ", ". Entry
// 0x0120 with codes {1, 0, 1} reads "0120&1, 0, 1, ".
template <typename Entries>
void WriteSelection(DescriptionText& out, const EntrySelect& select, const Entries& entries) {
  out.Key("Count", static_cast<long>(entries.size()));
  out.Key("AddrM", select.addrM);
  out.Key("MoveM", select.moveM);
  out.Key("AndM", select.andM);
  out.Key("AddrL", select.addrL);
  out.Key("MoveL", select.moveL);
  out.Key("AndL", select.andL);
  out.Key("Cmd", CommandList(select.cmd));
  for (size_t i = 0; i < entries.size(); ++i)
    out.Key(platform::Format("Addr&TypeArray%u", static_cast<unsigned>(i)),
            platform::Format("%04X&", entries[i].address) +
                CodeList(entries[i].codes, 0, entries[i].codes.size(), ", "));
  out.Blank();
}

}  // namespace

std::string WriteDescription(const ControllerSource& controller) {
  DescriptionText out;
  out.Section("ScalerInfor");
  out.Key("ScalerID", controller.scalerId);
  out.Key("ScalerName", controller.scalerName);
  // The file version key is always 0.
  out.Key("ScalerFileVersion", 0);
  out.Key("IcType", controller.icType);
  out.Blank();
  out.Section("PageInfor");
  out.Key("PageCount", static_cast<long>(controller.pages.size()));
  // PageSelect is the constant kPageSelectOffset, not a value taken from the controller.
  out.Key("PageSelect", kPageSelectOffset);
  out.Blank();
  for (unsigned number = 0; number < controller.pages.size(); ++number)
    WritePage(out, number, controller.pages[number]);
  for (const PortSource& port : controller.ports) WritePort(out, port);
  if (controller.osd) {
    out.Section(platform::Format("OSD_%04X", controller.osd->dataAddress));
    out.Key("Data", controller.osd->dataAddress);
    WriteSelection(out, controller.osd->select, controller.osd->entries);
  }
  if (controller.usb) {
    // The USB section is named after the first data address only, and each data address then gets
    // its own DataAddrN key.
    out.Section(platform::Format("USB_%04X", controller.usb->dataAddr[0]));
    for (size_t k = 0; k < controller.usb->dataAddr.size(); ++k)
      out.Key(platform::Format("DataAddr%u", static_cast<unsigned>(k)),
              controller.usb->dataAddr[k]);
    WriteSelection(out, controller.usb->select, controller.usb->entries);
  }
  return out.Take();
}

}  // namespace vorlik::datagen
