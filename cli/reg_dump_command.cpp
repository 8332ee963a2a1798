// reg dump: the register window's Read All on the command line, over the same core operation, so
// its text and dump files are those the compare window and write-back read.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/console_operation.h"
#include "cli/list_arguments.h"
#include "cli/number_argument.h"
#include "cli/page_sessions.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "host/core/console_prompt.h"
#include "platform/core/regular_file.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/operations/dump_file.h"
#include "plugins/regdesk/core/operations/read_all_file.h"
#include "plugins/regdesk/core/session/page_selection.h"

namespace vorlik::cli {

namespace {

struct DumpArguments {
  std::string pages, output;
  bool readReserve = false, map32 = false, encrypt = false, blockReads = false;
};

bool Lists(const std::optional<std::vector<PageRange>>& ranges, uint32_t page) {
  return !ranges || std::any_of(ranges->begin(), ranges->end(), [page](const PageRange& r) {
    return r.first <= page && page <= r.last;
  });
}

// One flag per page number (16-bit map) or per position in the 32-bit map, as the operations
// take them. Reserved 32-bit pages are dropped here; ReadAll drops reserved 16-bit pages itself.
std::vector<uint8_t> PageSelection(const regdesk::ScalerInfo& info, const DumpArguments& args) {
  const auto ranges = args.pages.empty() ? std::nullopt : ParsePageList(args.pages);
  std::vector<uint8_t> selection;
  if (!args.map32) {
    selection.assign(regdesk::kPageCount, 0);
    for (const auto& [number, page] : info.pages)
      if (number < selection.size()) selection[number] = Lists(ranges, number);
    return selection;
  }
  for (const auto& [id, page] : info.pages32)
    selection.push_back(Lists(ranges, id) && regdesk::ReadsPage32(page, args.readReserve));
  return selection;
}


// Stdout gets the text as it is; a file gets the dump file form, encrypted through `aes` when
// given. The text of a failed or cancelled Read All goes to the partial file, which the message
// names.
bool WriteText(const DumpArguments& args, std::string_view text, bool complete,
               crypto::CLxAESEncryptComm* aes) {
  if (args.output.empty()) {
    std::cout << text << std::flush;
    return true;
  }
  const std::string path = complete ? args.output : regdesk::PartialDumpPath(args.output);
  host::ConsolePrompt prompt(std::cerr);
  // Whoever asked for an encrypted dump gets one or none: never plain text under that name.
  const regdesk::DumpSave saved = regdesk::SaveDumpFile(prompt, path, text, aes, true);
  if (saved == regdesk::DumpSave::kNotEncrypted)
    std::cerr << "vorlik-cli: " << crypto::kAesEncryptLibrary << " did not encrypt; nothing was "
              << "written to " << path << "\n";
  if (!complete && saved != regdesk::DumpSave::kFailed &&
      saved != regdesk::DumpSave::kNotEncrypted)
    std::cerr << "vorlik-cli: the Read All did not finish; " << args.output
              << " is unchanged and the text read so far is in " << path << "\n";
  return saved == regdesk::DumpSave::kPlain || saved == regdesk::DumpSave::kEncrypted;
}

int Dump(const GlobalOptions& options, const DumpArguments& args) {
  // A pipe or a device would take the dump somewhere else entirely, after the whole Read All;
  // a folder or a missing folder the save names in its own words.
  if (!args.output.empty() &&
      platform::OutputFileProblem(args.output) == platform::kNotARegularFile) {
    std::cerr << "vorlik-cli: -o: " << args.output << ": " << platform::kNotARegularFile << '\n';
    return 1;
  }
  // Before the device is touched: an encrypted dump that cannot be made is not worth a Read All.
  crypto::CLxAESEncryptComm aes;
  struct Release {
    crypto::CLxAESEncryptComm& aes;
    ~Release() { aes.Release(); }
  } release{aes};
  if (args.encrypt && !aes.Bind()) {
    std::cerr << "vorlik-cli: --encrypt: " << crypto::kAesEncryptLibrary
              << " cannot be loaded; no dump is written\n";
    return 1;
  }
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  if (args.map32 && info->pages32.empty()) {
    std::cerr << "vorlik-cli: " << info->scalerName << " has no 32-bit register map\n";
    return 1;
  }
  const std::vector<uint8_t> selection = PageSelection(*info, args);
  if (std::none_of(selection.begin(), selection.end(), [](uint8_t on) { return on != 0; })) {
    std::cerr << "vorlik-cli: --pages " << args.pages << " names no page of " << info->scalerName
              << (args.map32 ? "'s 32-bit map\n" : "\n");
    return 2;
  }
  PageSessions pages;
  if (!pages.Select(*info, args.readReserve, args.blockReads)) return 1;
  std::string text;
  const int32_t result = ReadAllText(session.comm, pages.Of(args.map32), selection, text);
  return WriteText(args, text, result == 0, args.encrypt ? &aes : nullptr) && result == 0 ? 0 : 1;
}

}  // namespace

void AddRegDumpCommand(CLI::App& reg, CommandContext& context) {
  auto args = std::make_shared<DumpArguments>();
  auto* dump = reg.add_subcommand(
      "dump",
      "Read All: every register of the selected pages of the connected controller. Prints the "
      "text to stdout, or saves it to FILE as a dump file (the text and a terminating zero "
      "byte). The text is the line \"[ReadAll]\", the line \"ScalerID=<hex>\", then one line per "
      "register, CR LF ended: \"0xAAAA=VV\" (register), \"0xAAAA_II=VV\" (port index), "
      "\"0xAAAA_PPII=VV\" (port page and index), \"0xAAAA_EEEE_L=VV\" (OSD or USB entry and "
      "byte); with --32bit \"0xAAAAAAAA=VVVVVVVV\". Upper-case hexadecimal. A progress line goes "
      "to stderr when it is a terminal. Ctrl-C cancels (\"User cancel! ErrorCode:0x20C\" on "
      "stderr) and the exit status is 130; the text read so far is still written, with -o to "
      "FILE.partial (named on stderr) so that FILE keeps what it held. A device error also "
      "keeps the text read so far, with exit status 1");
  dump->add_option("--pages", args->pages,
                   "Pages to read: numbers and FIRST-LAST ranges separated by commas, e.g. "
                   "0x10-0x1F,0xFF (32-bit page IDs with --32bit); default every page")
      ->check(CLI::Validator(
          [](std::string& list) -> std::string {
            return ParsePageList(list)
                       ? std::string()
                       : "'" + list + "' is not a list of pages such as 0x10-0x1F,0xFF";
          },
          "LIST"));
  dump->add_flag("--read-reserve", args->readReserve,
                 "Read reserved pages and list reserved registers too");
  dump->add_flag("--32bit", args->map32,
                 "Read the 32-bit register map instead (controllers that have one)");
  dump->add_flag("--block-reads", args->blockReads,
                 "Read each run of consecutive plain registers with one auto-increment read "
                 "(ports, streams, handshake, mailbox and page-select registers still alone); "
                 "the text is the same. A controller that refuses a block read is read register "
                 "by register");
  auto* output =
      dump->add_option("-o,--output", args->output, "Dump file to write (replaced whole)");
  dump->add_flag("--encrypt", args->encrypt,
                 "Encrypt the dump file through AESEncrypt/AESEncrypt.so; when the library cannot "
                 "be loaded or does not encrypt, nothing is written and the exit status is 1")
      ->needs(output);
  dump->callback([args, &context] { context.exitCode = Dump(context.options, *args); });
}

}  // namespace vorlik::cli
