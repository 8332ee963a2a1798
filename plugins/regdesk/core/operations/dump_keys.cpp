/*
 * Lists the register keys a Read All dump or a compare covers. DumpPages picks the selected pages,
 * and PageWalk turns one page into blocks. A page begins with its own page block. Runs of plain
 * registers are read from the image. Each indexed or command port gets a slot block, and a paged
 * port gets one block per port page. OSD entries come after an OSD commands block, and USB entries
 * appear once for all pages sharing the same usbListed flag. CompareKeys sorts the walk's keys
 * into compared and reserved lists. The 32-bit helpers list a page's word addresses and their key
 * text.
 */
#include "plugins/regdesk/core/operations/dump_keys.h"

#include "common/comm/comm_ids.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/access/register_key.h"

namespace vorlik::regdesk {

namespace {

class PageWalk {
 public:
  PageWalk(const ScalerInfo& info, bool readReserve, bool& usbListed)
      : info_(info), readReserve_(readReserve), usbListed_(usbListed) {}

  std::vector<DumpBlock> Blocks(const PageInfo& page) {
    // Pushing the page block first means blocks_ is never empty when Plain reads blocks_.back().
    blocks_.push_back({.source = DumpBlock::Source::kPage, .page = page.page});
    if (page.page == comm::kMcuPage) {
      // On the MCU page every offset from 0 to kLastOffset is listed, whatever its type codes say.
      for (uint32_t o = 0; o <= kLastOffset; ++o) Plain(page.page, o);
      return std::move(blocks_);
    }
    for (uint32_t o = page.start; o <= page.end && o <= kLastOffset; ++o) {
      // Type codes are indexed from the page's start offset; an offset past the codes counts as
      // reserved.
      const size_t code = o - page.start;
      const int32_t type = code < page.types.size() ? page.types[code] : kTypeReserved;
      switch (type) {
        case kTypeRegister:
        case kTypeReserved:
          if (IsListed(page.types, code, readReserve_)) Plain(page.page, o);
          break;
        case kTypePortData:
        // The port's address joins the page and the offset: page 0x12, offset 0x34 gives 0x1234.
        case kTypePagedData: Port(static_cast<uint16_t>((page.page << 8) | o)); break;
        case kTypeOsdData: Osd(); break;
        case kTypeUsbData: Usb(); break;
        default: break;
      }
    }
    return std::move(blocks_);
  }

 private:
  void Plain(uint32_t page, uint32_t offset) {
    // Consecutive plain registers share one image block; any other block in between makes the next
    // plain register open a new one.
    if (blocks_.back().source != DumpBlock::Source::kImage)
      blocks_.push_back({.source = DumpBlock::Source::kImage, .page = static_cast<uint16_t>(page)});
    // The slot stored with a plain key is its offset in the page, which CompareKeys uses to find
    // its type code.
    blocks_.back().keys.push_back(
        {PlainRegisterKey((page << 8) | offset), static_cast<uint16_t>(offset)});
  }

  // The listed slots 0 .. count - 1 of a block, keyed by `key`(slot).
  template <typename Codes, typename KeyOf>
  void Slots(DumpBlock& block, size_t count, const Codes& codes, KeyOf key) {
    for (size_t i = 0; i < count; ++i)
      if (IsListed(codes, i, readReserve_))
        block.keys.push_back({key(static_cast<unsigned>(i)), static_cast<uint16_t>(i)});
  }

  void Port(uint16_t address) {
    auto found = info_.ports.find(address);
    // An address with no port entry, or a port of another type, adds no block.
    if (found == info_.ports.end()) return;
    const PortInfo& port = found->second;
    if (port.portType == kPortIndexed || port.portType == kPortCommand) {
      DumpBlock block{.source = port.portType == kPortIndexed ? DumpBlock::Source::kIndexedPort
                                                              : DumpBlock::Source::kCommandPort,
                      .port = &port};
      Slots(block, port.length, port.types,
            [&](unsigned i) { return platform::Format("0x%04X_%02X", address, i); });
      blocks_.push_back(std::move(block));
      return;
    }
    if (port.portType != kPortPaged) return;
    // The lambdas take copies of the bindings: clang before 16 (the fuzz build) cannot capture one.
    for (const auto& [number, page] : port.portPages) {
      DumpBlock block{.source = DumpBlock::Source::kPortPage, .port = &port, .number = number};
      Slots(block, page.length, page.types, [&, number = number](unsigned i) {
        // Example: address 0x1234, port page 2, slot 0x10 gives "0x1234_0210".
        return platform::Format("0x%04X_%02X%02X", address, number, i);
      });
      blocks_.push_back(std::move(block));
    }
  }

  void Osd() {
    const OsdInfo& osd = info_.osd;
    // The commands block is pushed with no keys, ahead of the entry blocks.
    blocks_.push_back({.source = DumpBlock::Source::kOsdCommands});
    for (const auto& [entry, codes] : osd.entries) {
      DumpBlock block{.source = DumpBlock::Source::kOsdEntry, .number = entry};
      Slots(block, codes.size(), codes, [&, entry = entry](unsigned k) {
        return platform::Format("0x%04X_%04X_%X", osd.address, entry, k);
      });
      blocks_.push_back(std::move(block));
    }
  }

  void Usb() {
    if (usbListed_) return;
    // The flag is shared by reference with the caller, so later pages walked with the same flag
    // list no USB entries again.
    usbListed_ = true;
    const UsbInfo& usb = info_.usb;
    for (const auto& [entry, codes] : usb.entries) {
      DumpBlock block{.source = DumpBlock::Source::kUsbEntry, .number = entry};
      Slots(block, codes.size(), codes, [&, entry = entry](unsigned k) {
        return platform::Format("0x%04X_%04X_%X", usb.dataAddr[0], entry, k);
      });
      blocks_.push_back(std::move(block));
    }
  }

  const ScalerInfo& info_;
  const bool readReserve_;
  bool& usbListed_;
  std::vector<DumpBlock> blocks_;
};

}  // namespace

std::vector<const PageInfo*> DumpPages(const ScalerInfo& info, std::span<const uint8_t> selection,
                                       bool readReserve) {
  std::vector<const PageInfo*> pages;
  // A page whose number lies beyond the selection counts as unselected; reserved pages are
  // included only with readReserve.
  for (const auto& [number, page] : info.pages)
    if (number < selection.size() && selection[number] != 0 && (readReserve || page.reserved == 0))
      pages.push_back(&page);
  return pages;
}

std::vector<const PageInfo*> AllDumpPages(const ScalerInfo& info) {
  std::vector<const PageInfo*> pages;
  for (const auto& [number, page] : info.pages) pages.push_back(&page);
  return pages;
}

std::vector<DumpBlock> DumpPageBlocks(const ScalerInfo& info, const PageInfo& page,
                                      bool readReserve, bool& usbListed) {
  // Each call builds a new walk, so the blocks moved out of blocks_ are never reused.
  return PageWalk(info, readReserve, usbListed).Blocks(page);
}

std::vector<std::string> CompareKeys(const ScalerInfo& info, const PageInfo& page, bool& usbListed,
                                     std::vector<std::string>& reserved) {
  std::vector<std::string> keys;
  // A reserved page lists every offset from 0 to kLastOffset as a compared key, without walking
  // its types.
  if (page.reserved != 0) {
    for (unsigned offset = 0; offset <= kLastOffset; ++offset)
      keys.push_back(PlainRegisterKey((page.page << 8) | offset));
    return keys;
  }
  // The walk runs with readReserve on so reserved registers appear in it, and the loop then moves
  // them into `reserved`.
  for (DumpBlock& block : DumpPageBlocks(info, page, true, usbListed))
    for (DumpKey& key : block.keys) {
      const bool plain = block.source == DumpBlock::Source::kImage;
      // As the Read All walk codes them: an offset past the page's codes is a reserved one.
      const size_t code = key.slot - page.start;
      const bool isReserved = plain && page.page != comm::kMcuPage &&
                              (code >= page.types.size() || page.types[code] == kTypeReserved);
      (isReserved ? reserved : keys).push_back(std::move(key.text));
    }
  return keys;
}

std::vector<uint32_t> DumpPage32Addresses(const Page32Info& page) {
  std::vector<uint32_t> addresses;
  // Offsets are those of the page's own registers; a damaged entry past the page lists nothing
  // beyond its last word.
  for (uint32_t offset = page.first; offset <= page.last && offset <= kLastOffset; offset += 4)
    addresses.push_back(page.pageId * 256 + offset);
  return addresses;
}

std::string DumpKey32(uint32_t address) {
  // Eight hex digits with leading zeros: 0x308 gives "0x00000308".
  return platform::Format("0x%08X", address);
}

}  // namespace vorlik::regdesk
