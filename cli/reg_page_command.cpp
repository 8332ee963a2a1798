// reg page: pages of the 16-bit map as the register page's grid shows them, read as its "Read"
// reads them, so that a page can be looked at in a terminal the way i2cdump shows a bus device.
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/number_argument.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/session/page_box.h"
#include "plugins/regdesk/core/session/register_page.h"

namespace vorlik::cli {

namespace {

// PAGE and `--count` are kept as text and parsed in the callback, after their range checks have
// passed. `count` defaults to "1".
struct PageArguments {
  std::string page, count = "1";
  bool json = false;
};

// A terminal read of a few pages needs no progress line.
class NoProgress : public regdesk::ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// One page of `reg page --json`: the cells of the grid's text, null where it shows "--".
Json PageDocument(const regdesk::ScalerInfo& info, uint16_t page,
                  std::span<const uint8_t, regdesk::kImageSize> values) {
  // A page missing from the description still gets a title, from an entry holding only its page
  // number.
  const auto described = info.pages.find(page);
  regdesk::PageInfo untitled;
  untitled.page = page;
  Json registers = Json::array();
  for (int offset = 0; offset < 0x100; ++offset) {
    // A page's offsets give full map addresses. For example, page 0x9F with offset 0x30 gives
    // 0x9F30. That address indexes `values` directly, because `values` spans the whole 16-bit map.
    const auto address = static_cast<uint16_t>(page << 8 | offset);
    const std::optional<int32_t> code = regdesk::TypeCodeAt(info, address);
    // An address whose type code is absent or reserved is shown as null / "--", whatever the image
    // holds there.
    const bool shown = code && *code != regdesk::kTypeReserved;
    registers.push_back({{"address", address},
                         {"key", "0x" + platform::HexDigits(address, 4)},
                         {"value", shown ? Json(values[address]) : Json(nullptr)},
                         {"hex", shown ? platform::HexDigits(values[address], 2) : "--"}});
  }
  return {{"page", page},
          {"title", regdesk::PageBoxEntry(described == info.pages.end() ? untitled
                                                                        : described->second)},
          {"registers", std::move(registers)}};
}

int PrintPages(const GlobalOptions& options, uint32_t first, uint32_t count, bool json) {
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  const regdesk::RegisterAccess access(*info, {}, session.comm);
  NoProgress progress;
  const regdesk::OperationControl control;
  // One zero-filled image of the whole map is used. Each page is read into its own slice, at its
  // own addresses, so the grid and JSON helpers can index it by address.
  std::vector<uint8_t> image(regdesk::kImageSize);
  const std::span<uint8_t, regdesk::kImageSize> values(image);
  Json document = JsonDocument();
  document["pages"] = Json::array();
  // The callback has already ensured `first + count` ≤ 0x100, so every page fits in 8 bits and
  // `page << 8` fits in 16. Example: PAGE 0x9F with `--count` 2 gives pages 0x9F and 0xA0.
  for (uint32_t page = first; page < first + count; ++page) {
    // A page the grid shows only in grey (reserved, or not described) is not read.
    const auto described = info->pages.find(static_cast<uint16_t>(page));
    if (described != info->pages.end() && described->second.reserved == 0) {
      const auto base = static_cast<uint16_t>(page << 8);
      // A page is read as the 256 addresses from `base` to `base | 0xFF`. For example, page 0x9F
      // covers 0x9F00 to 0x9FFF.
      const int32_t result = regdesk::ReadRange(access, base, static_cast<uint16_t>(base | 0xFF),
                                                values, {progress, control});
      // A failed read ends the run with status 1. In text mode, earlier pages have already been
      // printed. In JSON mode nothing is printed.
      if (!DeviceSession::Check(result)) return 1;
    }
    if (json) {
      document["pages"].push_back(PageDocument(*info, static_cast<uint16_t>(page), values));
      continue;
    }
    if (page != first) std::cout << '\n';
    std::cout << regdesk::PageGridText(*info, static_cast<uint16_t>(page), values);
  }
  // Text mode returns 0 without checking whether stdout was flushed.
  return json ? PrintJson(document, 0) : 0;
}

}  // namespace

void AddRegPageCommand(CLI::App& reg, CommandContext& context) {
  auto args = std::make_shared<PageArguments>();
  auto* page = reg.add_subcommand(
      "page",
      "Read COUNT pages of 256 registers from PAGE and print each as the register page's grid "
      "shows it: the line \"PageNN: <name>\", a header row of the offsets 0 to F, then 16 rows, "
      "each the row's first address (\"%02X%X0\", e.g. 9F30) and its 16 values as two-digit "
      "upper-case hexadecimal; \"--\" marks an address the controller's description lists as "
      "reserved or does not list. Reserved and undescribed pages are not read. Pages are "
      "separated by an empty line");
  page->add_option("PAGE", args->page, "First page, 0x0..0xFF")
      ->required()
      ->check(NumberIn(0, 0xFF));
  page->add_option("--count", args->count, "Number of pages (default 1)")
      ->check(NumberIn(1, 0x100, NumberBase::Decimal));
  AddJsonFlag(*page, args->json);
  // Each option was range-checked alone, so their sum is checked here. For example, PAGE 0xFF with
  // `--count` 2 reaches 0x101 and is refused with status 2 before any device is opened.
  page->callback([args, &context] {
    const auto first = static_cast<uint32_t>(*ParseNumber(args->page));
    const auto count = static_cast<uint32_t>(*ParseNumber(args->count));
    if (first + count > 0x100) {
      std::cerr << "vorlik-cli: PAGE + --count runs past page 0xFF\n";
      context.exitCode = 2;
      return;
    }
    context.exitCode = PrintPages(context.options, first, count, args->json);
  });
}

}  // namespace vorlik::cli
