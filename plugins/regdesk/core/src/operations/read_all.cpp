// Operation 1: Read All of the 16-bit map, and the text it produces.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "batch_reads.h"
#include "comm_ids.h"
#include "page_read.h"

namespace vorlik::regdesk {

namespace {

using comm::kMcuPage;

// Formats one line into a 64-byte buffer and appends it with a CRLF ending. vsnprintf cuts longer
// output to 63 characters. The attribute lets the compiler check the arguments against the format
// as it would for printf.
void AppendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& text, const char* format, ...) {
  char line[64];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  text += line;
  text += "\r\n";
}

// A position past the end of the selection counts as unselected, so a short selection leaves the
// trailing pages out.
bool Selected(std::span<const uint8_t> selection, size_t position) {
  return position < selection.size() && selection[position] != 0;
}

// One run's writer: formats the page image and the blocks behind the page's data registers.
class ReadAllWriter {
 public:
  // Caches the description and the readReserve option for the whole run. The image and text are
  // held by reference, so both must outlive the writer.
  ReadAllWriter(const RegisterAccess& access, std::span<uint8_t, kImageSize> image,
                std::string& text)
      : access_(access), info_(access.Info()), readReserve_(access.Options().readReserve),
        image_(image), text_(text) {}

  // Reads the full 256 bytes of the page into the image before writing any line. The MCU page
  // lists every offset with no type check. Other pages walk page.start through page.end, capped at
  // kLastOffset, and index the page's types by offset minus start. Offsets past the types list
  // count as reserved. A non-zero result from any read stops the page and is returned at once.
  int32_t Page(const PageInfo& page) {
    if (page.page == kMcuPage) {
      if (int32_t result = ReadPagePart(access_, kMcuPage, 0, 0x100, image_, nullptr)) return result;
      for (uint32_t o = 0; o <= 0xFF; ++o)
        AppendLine(text_, "0x%04X=%02X", (kMcuPage << 8) | o, image_[(kMcuPage << 8) | o]);
      return 0;
    }
    if (int32_t result = ReadPagePart(access_, page.page, 0, 0x100, image_, nullptr)) return result;
    for (uint32_t o = page.start; o <= page.end && o <= kLastOffset; ++o) {
      const size_t code = o - page.start;
      const int32_t type = code < page.types.size() ? page.types[code] : kTypeReserved;
      // Page and offset form the 16-bit address: page 0x12, offset 0x34 gives 0x1234, which is
      // also its position in the image.
      const uint16_t address = static_cast<uint16_t>((page.page << 8) | o);
      int32_t result = 0;
      switch (type) {
        case kTypeRegister:
        case kTypeReserved:
          // Plain and reserved registers are written only where IsListed accepts the code under
          // the readReserve option.
          if (IsListed(page.types, code, readReserve_))
            AppendLine(text_, "0x%04X=%02X", address, image_[address]);
          break;
        case kTypePortData:
        // Data registers expand into the block behind them in place of their own byte.
        case kTypePagedData: result = Port(address); break;
        case kTypeOsdData: result = Osd(); break;
        case kTypeUsbData: result = Usb(); break;
        default: break;
      }
      if (result) return result;
    }
    return 0;
  }

 private:
  // A data register with no port entry writes nothing. Indexed and command ports read their whole
  // value list once, keyed address_index. Paged ports read each port page in map order, keyed
  // address_page-index: address 0x1234, page 2, index 5 gives 0x1234_0205. Other port types write
  // nothing.
  int32_t Port(uint16_t address) {
    auto found = info_.ports.find(address);
    if (found == info_.ports.end()) return 0;
    const PortInfo& port = found->second;
    std::vector<uint8_t> values;
    if (port.portType == kPortIndexed || port.portType == kPortCommand) {
      int32_t result = port.portType == kPortIndexed ? access_.ReadIndexedPort(port, values)
                                                     : access_.ReadCommandPort(port, values);
      if (result) return result;
      for (size_t i = 0; i < values.size(); ++i)
        if (IsListed(port.types, i, readReserve_))
          AppendLine(text_, "0x%04X_%02X=%02X", address, static_cast<unsigned>(i), values[i]);
      return 0;
    }
    if (port.portType != kPortPaged) return 0;
    for (const auto& [pageIndex, page] : port.portPages) {
      if (int32_t result = access_.ReadPortPage(port, pageIndex, values)) return result;
      for (size_t i = 0; i < values.size(); ++i)
        if (IsListed(page.types, i, readReserve_))
          AppendLine(text_, "0x%04X_%02X%02X=%02X", address, pageIndex, static_cast<unsigned>(i),
                     values[i]);
    }
    return 0;
  }

  // Runs the OSD command list before reading the entries. Each entry yields three bytes, keyed by
  // the OSD address, the entry and the byte number. Nothing marks the block as done, so every OSD
  // data register met on a page reads and lists it again.
  int32_t Osd() {
    const OsdInfo& osd = info_.osd;
    if (int32_t result = access_.RunCommands(osd.cmd)) return result;
    for (const auto& [entry, codes] : osd.entries) {
      std::array<uint8_t, 3> bytes{};
      if (int32_t result = access_.ReadOsdEntry(entry, bytes)) return result;
      for (size_t k = 0; k < bytes.size(); ++k)
        if (IsListed(codes, k, readReserve_))
          AppendLine(text_, "0x%04X_%04X_%X=%02X", osd.address, entry, static_cast<unsigned>(k),
                     bytes[k]);
    }
    return 0;
  }

  // The USB block has several data registers, possibly on several pages; it is listed once.
  int32_t Usb() {
    // usbDone_ lives as long as the writer, and ReadAll makes one writer per run, so the USB block
    // is listed at most once per run.
    if (usbDone_) return 0;
    usbDone_ = true;
    const UsbInfo& usb = info_.usb;
    for (const auto& [entry, codes] : usb.entries) {
      std::array<uint8_t, 4> bytes{};
      if (int32_t result = access_.ReadUsbEntry(entry, bytes)) return result;
      for (size_t k = 0; k < bytes.size(); ++k)
        if (IsListed(codes, k, readReserve_))
          AppendLine(text_, "0x%04X_%04X_%X=%02X", usb.dataAddr[0], entry,
                     static_cast<unsigned>(k), bytes[k]);
    }
    return 0;
  }

  const RegisterAccess& access_;
  const ScalerInfo& info_;
  const bool readReserve_;
  std::span<uint8_t, kImageSize> image_;
  std::string& text_;
  bool usbDone_ = false;
};

}  // namespace

// Example: scaler id 65 gives the lines "[ReadAll]" and "ScalerID=41", each ending in CRLF.
std::string ReadAllHeader(int32_t scalerId) {
  std::string text;
  AppendLine(text, "[%s]", "ReadAll");
  AppendLine(text, "%s=%X", "ScalerID", static_cast<unsigned>(scalerId));
  return text;
}

// Takes pages in the order of the description's page map. A page is included when its number is
// selected and, unless readReserve is on, its reserved field is zero. The text is reset to the
// header before any read. On a cancel or a failed read, the partial text and image stay as they
// are, and Finish is not called.
int32_t ReadAll(const RegisterAccess& access, std::span<const uint8_t> selection,
                std::span<uint8_t, kImageSize> image, BatchProgress progress, std::string& text) {
  const bool readReserve = access.Options().readReserve;
  std::vector<const PageInfo*> pages;
  for (const auto& [number, page] : access.Info().pages)
    if (Selected(selection, number) && (readReserve || page.reserved == 0)) pages.push_back(&page);
  text = ReadAllHeader(access.Info().scalerId);
  ProgressSteps steps(progress.sink, progress.control, static_cast<int>(pages.size()));
  ReadAllWriter writer(access, image, text);
  for (const PageInfo* page : pages) {
    if (!steps.Step()) return kResultUserCancel;
    if (int32_t result = writer.Page(*page)) return result;
  }
  steps.Finish();
  return 0;
}

// Unlike ReadAll, the selection here is indexed by a page's position in pages32 order, not by its
// page id. image32 is resized and zeroed, with one kPage32Bytes slot per position, so unselected
// pages stay zero.
int32_t ReadAll32(const RegisterAccess& access, std::span<const uint8_t> selection,
                  std::vector<uint8_t>& image32, BatchProgress progress, std::string& text) {
  const auto& pages32 = access.Info().pages32;
  image32.assign(pages32.size() * kPage32Bytes, 0);
  int total = 0;
  for (size_t position = 0; position < pages32.size(); ++position)
    total += Selected(selection, position) ? 1 : 0;
  text = ReadAllHeader(access.Info().scalerId);
  ProgressSteps steps(progress.sink, progress.control, total);
  size_t position = 0;
  for (const auto& [pageId, page] : pages32) {
    // position is advanced before the skip so that it counts every page. That is why the slot
    // below uses position - 1.
    if (!Selected(selection, position++)) continue;
    if (!steps.Step()) return kResultUserCancel;
    uint8_t* bytes = &image32[(position - 1) * kPage32Bytes];
    // One block read of the page's 64 words: exactly the page's share of the image.
    uint32_t pageWords[kPage32Bytes / 4] = {};
    if (int32_t result =
            access.Comm().Read32BitRegsEx(pageId * 256, kPage32Bytes / 4, pageWords, 1))
      return result;
    std::memcpy(bytes, pageWords, kPage32Bytes);
    // The listed word count runs from first to last inclusive, in steps of 4 bytes. For example,
    // first 0x00 and last 0xFC give 64 words. A last below first lists none, and the count is
    // capped at the words in one page.
    const uint32_t count = page.last >= page.first ? (page.last - page.first) / 4 + 1 : 0;
    for (uint32_t i = 0; i < count && i < kPage32Bytes / 4; ++i)
      AppendLine(text, "0x%08X=%08X", pageId * 256 + 4 * i, pageWords[i]);
  }
  steps.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
