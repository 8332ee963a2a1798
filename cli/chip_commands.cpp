#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/number_argument.h"
#include "host/core/console_prompt.h"
#include "platform/core/atomic_file.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_description.h"
#include "plugins/regdesk/core/description/scaler_registry.h"

namespace vorlik::cli {

namespace {

void PrintPageLine(uint16_t number, const regdesk::PageInfo& page) {
  if (page.reserved != 0)
    std::printf("Page%02X: %s reserved\n", number, page.name.c_str());
  else
    std::printf("Page%02X: %s 0x%02X-0x%02X\n", number, page.name.c_str(), page.start, page.end);
}

void PrintDescription(const regdesk::ScalerInfo& info) {
  std::printf("ScalerID=%d\nScalerName=%s\nIcType=%d\nPageCount=%u\nPageSelect=0x%02X\n",
              info.scalerId, info.scalerName.c_str(), info.icType, info.pageCount, info.pageSelect);
  for (const auto& [number, page] : info.pages) PrintPageLine(number, page);
  for (const auto& [address, port] : info.ports) {
    std::printf("Port 0x%04X type=%d length=%u index=0x%04X", address, port.portType, port.length,
                port.indexAddress);
    if (!port.portPages.empty()) std::printf(" pages=%zu", port.portPages.size());
    std::printf("\n");
  }
  const regdesk::OsdInfo& osd = info.osd;
  std::printf("OSD 0x%04X count=%u addrM=0x%04X addrL=0x%04X entries=%zu\n", osd.address, osd.count,
              osd.addrM, osd.addrL, osd.entries.size());
  const regdesk::UsbInfo& usb = info.usb;
  std::printf("USB 0x%04X 0x%04X 0x%04X 0x%04X count=%u addrM=0x%04X addrL=0x%04X entries=%zu\n",
              usb.dataAddr[0], usb.dataAddr[1], usb.dataAddr[2], usb.dataAddr[3], usb.count,
              usb.addrM, usb.addrL, usb.entries.size());
  std::printf("Pages32=%u\n", info.page32Count);
}

bool PrintPageCodes(const regdesk::ScalerInfo& info, uint16_t number) {
  const auto it = info.pages.find(number);
  if (it == info.pages.end() || it->second.reserved != 0) {
    std::fprintf(stderr, "vorlik-cli: page 0x%02X is %s\n", number,
                 it == info.pages.end() ? "not described" : "reserved");
    return false;
  }
  const regdesk::PageInfo& page = it->second;
  PrintPageLine(number, page);
  for (uint32_t offset = page.start; offset <= page.end; ++offset)
    std::printf("0x%04X=%d\n", number * 256 + offset, page.types[offset - page.start]);
  return true;
}

struct ShowArguments {
  std::string id, file, table32, page;
};

std::optional<regdesk::ScalerInfo> ReadFromFiles(const ShowArguments& args,
                                                 platform::UserPrompt& prompt) {
  platform::ReadError error;
  const std::optional<std::string> text = platform::ReadWholeFile(args.file, &error);
  if (!text) {
    std::cerr << "vorlik-cli: cannot read " << error.text << '\n';
    return std::nullopt;
  }
  std::optional<regdesk::ScalerInfo> info = regdesk::ParseScalerDescription(*text, prompt);
  if (!info) {
    std::cerr << "vorlik-cli: " << args.file << " holds no description (ScalerID reads 0)\n";
    return std::nullopt;
  }
  if (args.table32.empty()) return info;
  const std::optional<std::string> table = platform::ReadWholeFile(args.table32, &error);
  if (!table) {
    std::cerr << "vorlik-cli: cannot read " << error.text << '\n';
    return std::nullopt;
  }
  if (!regdesk::ReadPage32Table(
                    {reinterpret_cast<const uint8_t*>(table->data()), table->size()}, *info)) {
    std::cerr << "vorlik-cli: " << args.table32 << " is not a readable 32-bit page table\n";
    return std::nullopt;
  }
  return info;
}

int Show(const ShowArguments& args) {
  host::ConsolePrompt prompt(std::cerr);  // message boxes go to stderr
  const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
  const std::optional<regdesk::ScalerInfo> info =
      args.file.empty() ? builtIns.ReadBuiltIn(static_cast<int32_t>(*ParseNumber(args.id)), prompt)
                        : ReadFromFiles(args, prompt);
  if (!info) return 1;
  if (args.page.empty()) {
    PrintDescription(*info);
    return 0;
  }
  return PrintPageCodes(*info, static_cast<uint16_t>(*ParseNumber(args.page))) ? 0 : 1;
}

}  // namespace

void AddChipCommands(CLI::App& app, CommandContext& context) {
  auto* chip = app.add_subcommand("chip", "The built-in controller descriptions");
  chip->require_subcommand(1);

  auto* list = chip->add_subcommand(
      "list",
      "One line per built-in controller: scaler ID, scaler name, page count and 32-bit page "
      "count, separated by single spaces");
  auto json = std::make_shared<bool>(false);
  AddJsonFlag(*list, *json);
  list->callback([json, &context] {
    host::ConsolePrompt prompt(std::cerr);  // message boxes go to stderr
    const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
    context.exitCode = 0;
    Json document = JsonDocument();
    document["chips"] = Json::array();
    for (const regdesk::BuiltInScaler& builtIn : regdesk::BuiltInScalers()) {
      const std::optional<regdesk::ScalerInfo> info =
          builtIns.ReadBuiltIn(builtIn.scalerId, prompt);
      if (!info) {
        context.exitCode = 1;
        continue;
      }
      if (*json) {
        document["chips"].push_back({{"scalerId", info->scalerId},
                                     {"name", info->scalerName},
                                     {"pages", info->pageCount},
                                     {"pages32", info->page32Count}});
        continue;
      }
      std::printf("%d %s %u %u\n", info->scalerId, info->scalerName.c_str(), info->pageCount,
                  info->page32Count);
    }
    if (*json) PrintJson(document, context.exitCode);
  });

  auto args = std::make_shared<ShowArguments>();
  auto* show = chip->add_subcommand(
      "show",
      "Print a description: the lines ScalerID=, ScalerName=, IcType=, PageCount=, PageSelect=, "
      "then 'PageNN: NAME reserved' or 'PageNN: NAME 0xSTART-0xEND' per page, 'Port 0xDATA "
      "type=T length=L index=0xINDEX [pages=N]' per port, an OSD and a USB line and Pages32=N. "
      "With --page P: the page's line, then '0xADDR=CODE' for every offset from its start to its "
      "end");
  auto* source = show->add_option_group("source", "The description to show");
  source->add_option("--id", args->id, "Scaler ID of a built-in description")
      ->check(NumberIn(0, 0x7FFFFFFF));
  source->add_option("--file", args->file, "A description text (DESC.txt)");
  source->require_option(1);
  show->add_option("--table32", args->table32, "The 32-bit page table that goes with --file");
  show->add_option("--page", args->page, "Only the type codes of this page")
      ->check(NumberIn(0, 0xFF));
  show->callback([args, &context] {
    if (!args->table32.empty() && args->file.empty()) {
      std::cerr << "vorlik-cli: --table32 goes with --file (see --help)\n";
      context.exitCode = 2;
      return;
    }
    context.exitCode = Show(*args);
  });
}

}  // namespace vorlik::cli
