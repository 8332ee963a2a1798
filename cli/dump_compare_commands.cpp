// dump compare, dump restore and dump decrypt: the compare window, its write-back and its Load and
// Save on the command line, over the same core, against a dump file or the live device.
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "cli/commands.h"
#include "cli/console_operation.h"
#include "cli/input_file.h"
#include "cli/json_output.h"
#include "cli/page_sessions.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "host/core/console_prompt.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/compare/compare_fields.h"
#include "plugins/regdesk/core/compare/compare_session.h"
#include "plugins/regdesk/core/compare/compare_window_rules.h"
#include "plugins/regdesk/core/compare/dump_view.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/dump_file.h"
#include "plugins/regdesk/core/operations/dump_keys.h"

namespace vorlik::cli {

namespace {

// diff's and cmp's exit statuses, so that scripts can test a compare.
constexpr int kSame = 0;
// Returned when the compare ran to its end and counted at least one differing register.
constexpr int kDiffer = 1;
// Returned for every other outcome: a file that cannot be read or is no usable dump, a question
// answered Cancel, or a device or library failure.
constexpr int kTrouble = 2;

// Arguments shared by compare and restore, each subcommand with its own copy. `files` holds
// CURRENT BACKUP, or BACKUP alone with --device and for restore. An empty `from` means restore
// reads the device instead of taking a CURRENT file.
struct CompareArguments {
  std::vector<std::string> files;
  bool device = false, map32 = false, all = false, encrypt = false, yes = false;
  bool fields = false, json = false;
  std::string from;
};

// Messages on stderr, as the window's message boxes; the questions answered OK with --yes.
class CommandPrompt : public host::ConsolePrompt {
 public:
  // `yes_` decides whether questions are answered without reading the console.
  explicit CommandPrompt(bool yes) : ConsolePrompt(std::cerr), yes_(yes) {}
  // Without --yes, and for a plain OK message, the console prompt shows and answers the message as
  // usual. With --yes, every question is echoed to stderr and answered positively: OK for an
  // OK/Cancel box, Yes for any other set of buttons.
  platform::PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                                 platform::PromptIcon icon) override {
    if (!yes_ || buttons == platform::PromptButtons::Ok)
      return ConsolePrompt::Message(text, buttons, icon);
    std::cerr << text << " (--yes: OK)\n";
    return buttons == platform::PromptButtons::OkCancel ? platform::PromptAnswer::Ok
                                                        : platform::PromptAnswer::Yes;
  }

 private:
  bool yes_;
};

// The encryption library, bound only when --encrypt asks for it.
class Decryption {
 public:
  // When not wanted, nothing is loaded, Bind succeeds at once and Get hands out no library, so the
  // loaders read every file as plain text.
  explicit Decryption(bool wanted) : wanted_(wanted) {}
  // Releasing in the destructor means every early return of a command gives the library back.
  ~Decryption() { aes_.Release(); }
  // False (after saying so) when it is wanted and cannot be loaded.
  bool Bind() {
    if (!wanted_ || aes_.Bind()) return true;
    std::cerr << "vorlik-cli: cannot load " << crypto::kAesEncryptLibrary << "\n";
    return false;
  }
  // Passed to the dump loaders and to CompareSession::Compare; null tells them no decryption is
  // wanted.
  crypto::CLxAESEncryptComm* Get() { return wanted_ ? &aes_ : nullptr; }

 private:
  bool wanted_;
  crypto::CLxAESEncryptComm aes_;
};

// The dump file's text, or nothing after a message naming the reason.
std::optional<std::string> DumpText(const std::string& path, Decryption& decryption) {
  // An input path that is refused is reported by CheckInputFile, and no load is tried.
  if (!CheckInputFile(path)) return std::nullopt;
  platform::ReadError error;
  std::optional<std::string> text = regdesk::LoadDumpFile(path, decryption.Get(), &error);
  // Text that does not start with "[ReadAll]" only draws a hint when --encrypt was not given; it
  // is still returned, so the session's own checks decide whether it is a usable dump.
  if (!text)
    std::cerr << "vorlik-cli: cannot read " << error.text << "\n";
  else if (!text->starts_with("[ReadAll]") && !decryption.Get())
    std::cerr << "vorlik-cli: " << path << " does not start as a Read All dump (encrypted? try "
              << "--encrypt)\n";
  return text;
}

// "vorlik-cli: WHAT (N): KEY ..." for keys that were left out, the first eight of them.
void WarnKeys(std::string_view what, const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  std::cerr << "vorlik-cli: " << what << " (" << keys.size() << "):";
  for (size_t i = 0; i < keys.size() && i < 8; ++i) std::cerr << ' ' << keys[i];
  std::cerr << (keys.size() > 8 ? " ...\n" : "\n");
}

// What a live read must cover for a compare with `backup`: the pages holding its keys, and
// reserved registers when it holds any.
struct LiveSelection {
  // With the 32-bit map, one flag per entry of info.pages32, in that map's order. Otherwise
  // kPageCount flags indexed by page number. A nonzero flag means the page is read.
  std::vector<uint8_t> pages;
  // True when some register the backup holds is listed only by a read that includes reserved
  // registers, so the page sessions must be selected with reserved reads.
  bool readReserve = false;
};

// Decides, page by page, whether any register the page lists appears in the backup, and so keeps
// the live read to the pages the compare can use.
LiveSelection SelectFor(const regdesk::ScalerInfo& info, bool map32,
                        const regdesk::DumpEntries& backup) {
  // A key counts as in the backup only when the backup gives it a non-empty value.
  auto inBackup = [&](const std::string& key) { return !backup.Value(key).empty(); };
  LiveSelection live;
  if (map32) {
    for (const auto& [id, page] : info.pages32) {
      // A 32-bit page is read when any of its addresses, turned into its dump key, is in the
      // backup.
      const auto addresses = regdesk::DumpPage32Addresses(page);
      live.pages.push_back(std::any_of(addresses.begin(), addresses.end(), [&](uint32_t a) {
        return inBackup(regdesk::DumpKey32(a));
      }));
      // A reserved page the backup holds is read as well.
      live.readReserve = live.readReserve || (live.pages.back() != 0 && page.reserved != 0);
    }
    return live;
  }
  // Every 16-bit page starts unread; only pages holding a backup key are switched on below.
  live.pages.assign(regdesk::kPageCount, 0);
  // Passed to DumpPageBlocks, one for the listing with reserved registers and one for the listing
  // without them.
  bool usbAll = false, usbPlain = false;
  for (const regdesk::PageInfo* page : regdesk::AllDumpPages(info)) {
    // `plain` holds the keys a read without reserved registers would list. It stays empty for a
    // reserved page, so any backup key of such a page makes `readReserve` true.
    std::unordered_set<std::string> plain;
    if (page->reserved == 0)
      for (const auto& block : regdesk::DumpPageBlocks(info, *page, false, usbPlain))
        for (const auto& key : block.keys) plain.insert(key.text);
    // The listing with reserved registers covers every key the page could hold.
    for (const auto& block : regdesk::DumpPageBlocks(info, *page, true, usbAll))
      for (const auto& key : block.keys) {
        if (!inBackup(key.text)) continue;
        live.pages[page->page] = 1;
        // Example: a backup key that this listing holds but `plain` lacks is a reserved register,
        // so the read must include reserved registers.
        live.readReserve = live.readReserve || !plain.contains(key.text);
      }
  }
  return live;
}

// The Read All text of the device limited to the registers the backup holds: a register the
// backup lacks has nothing to be compared with or written back.
std::optional<std::string> LiveText(DeviceSession& session, const regdesk::ScalerInfo& info,
                                    bool map32, const regdesk::DumpEntries& backup) {
  // The read is limited first by page, through SelectFor; the lines are filtered below.
  const LiveSelection live = SelectFor(info, map32, backup);
  PageSessions pages;
  // A failed selection returns nothing; the command then ends with its failure status.
  if (!pages.Select(info, live.readReserve)) return std::nullopt;
  std::string text;
  // ReadAllText reads only the flagged pages of the map's page sessions. Check prints the status
  // text of a failure.
  if (!DeviceSession::Check(ReadAllText(session.comm, pages.Of(map32), live.pages, text)))
    return std::nullopt;
  std::string kept;
  // Lines not starting with "0x", such as "[ReadAll]" and "ScalerID=...", are always kept. A
  // register line is kept only when the backup has a value for its key, the text before '='. Each
  // kept line keeps its own line ending.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start) + 1, text.size());
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const size_t equals = line.find('=');
    if (!line.starts_with("0x") || !backup.Value(line.substr(0, equals)).empty()) kept += line;
    start = end;
  }
  return kept;
}

// The differing registers decoded by the controller's register database of the compared map.
regdesk::FieldComparison CompareByField(const regdesk::ScalerInfo& info, bool map32,
                                        const regdesk::CompareResult& result) {
  // The database is looked up in the controller's folder, for the compared map, with the OSD
  // address of the description.
  const std::string folder = DatabaseFolder(info);
  const regdesk::FieldDatabase database =
      regdesk::FieldDatabase::Load(folder, map32, info.osd.address);
  // An unreadable database draws only a warning; CompareFields still runs with it.
  if (!database.Readable())
    std::cerr << "vorlik-cli: the register database " << folder
              << regdesk::RegisterDatabaseName(map32)
              << " cannot be read; registers are compared without their fields\n";
  return regdesk::CompareFields(result.rows, database);
}

// Formats a value with a quarter as many hex digits as the register has bits, e.g. 32 bits give 8
// digits. No value gives empty text, shown as an empty column.
std::string ValueText(const std::optional<uint64_t>& value, int bits) {
  return value ? platform::HexDigits(*value, bits / 4) : std::string();
}

// The report with, under each differing register (once for a register of several addresses,
// whole), its fields whose values differ, and the combined fields that differ at the end.
void PrintFieldReport(const regdesk::CompareResult& r, const regdesk::FieldComparison& fields,
                      bool all) {
  // The header uses the same column builder as every row, so the columns line up.
  std::cout << regdesk::CompareReportLine("Addr", "Read", "Target", "Status");
  std::unordered_set<const regdesk::RegisterChange*> printed;
  for (const regdesk::CompareRow& row : r.rows) {
    const regdesk::RegisterChange* change = fields.Of(row.key);
    // A row the field comparison holds no change for is treated as equal: it is listed as OK only
    // with --all.
    if (!change) {
      if (all) std::cout << regdesk::CompareReportLine(row.key, row.current, row.backup, "OK");
      continue;
    }
    // A register spread over several rows has one RegisterChange; the set prints it at its first
    // row only.
    if (!printed.insert(change).second) continue;
    // For such a register the columns show the whole combined value, not the row's single address
    // value.
    const bool whole = change->keys.size() > 1;
    std::string line = regdesk::CompareReportLine(
        change->key, whole ? ValueText(change->current, change->bits) : row.current,
        whole ? ValueText(change->backup, change->bits) : row.backup, "Error");
    // The register's name goes just before the last two characters of the line, its CR LF ending,
    // so it ends the line.
    if (!change->name.empty()) line.insert(line.size() - 2, change->name);
    std::cout << line;
    for (const regdesk::FieldChange& field : change->fields)
      std::cout << regdesk::FieldChangeLine(field) << "\r\n";
  }
  for (const regdesk::CombinedChange& field : fields.combined)
    std::cout << regdesk::CombinedChangeLine(field) << "\r\n";
  // Only the report's last line, its totals, is reused; the rows above it were printed here
  // instead.
  std::cout << r.report.substr(r.report.rfind("\r\n") + 2) << "\r\n";
}

// A missing value becomes JSON null, not an empty string.
Json HexValue(const std::optional<uint64_t>& value, int digits) {
  return value ? Json(platform::HexDigits(*value, digits)) : Json(nullptr);
}

// The parsed number of a dump value, or null when DumpValue rejects the text under the map's
// limit, as an empty value.
Json NumberOf(const std::string& text, size_t limit) {
  const std::optional<uint32_t> value = regdesk::DumpValue(text, limit);
  return value ? Json(*value) : Json(nullptr);
}

// `dump compare --json`: the rows the text lists, the totals, the keys left out and, with
// `fields`, the registers and combined fields decoded.
void PrintCompareJson(const regdesk::CompareResult& r, const regdesk::FieldComparison* fields,
                      bool all, bool map32) {
  // The value limit follows the register map being compared.
  const size_t limit = map32 ? regdesk::kValueLimit32 : regdesk::kValueLimit16;
  Json document = JsonDocument();
  // "total" counts every compared row, even though "rows" lists only the differing ones unless
  // --all is given.
  document["total"] = r.rows.size();
  document["differences"] = r.differences;
  Json& rows = document["rows"] = Json::array();
  for (const regdesk::CompareRow& row : r.rows)
    if (all || row.Differs())
      rows.push_back({{"key", row.key},
                      {"current", row.current},
                      {"backup", row.backup},
                      {"currentValue", NumberOf(row.current, limit)},
                      {"backupValue", NumberOf(row.backup, limit)},
                      {"status", row.Differs() ? "Error" : "OK"}});
  // The decoded registers and combined fields appear only with --fields; without it those keys are
  // absent from the document.
  if (fields) {
    Json& registers = document["registers"] = Json::array();
    for (const regdesk::RegisterChange& change : fields->registers) {
      Json changed = Json::array();
      for (const regdesk::FieldChange& field : change.fields)
        changed.push_back({{"name", field.name},
                           {"bits", field.bits},
                           {"low", field.low},
                           {"high", field.high},
                           {"reserved", field.reserved},
                           {"current", field.current},
                           {"backup", field.backup},
                           {"currentHex", platform::HexDigits(field.current, 1)},
                           {"backupHex", platform::HexDigits(field.backup, 1)}});
      registers.push_back(
          {{"key", change.key}, {"keys", change.keys},
           {"name", change.name.empty() ? Json(nullptr) : Json(change.name)},
           {"bits", change.bits},
           {"current", change.current ? Json(*change.current) : Json(nullptr)},
           {"backup", change.backup ? Json(*change.backup) : Json(nullptr)},
           {"currentHex", HexValue(change.current, change.bits / 4)},
           {"backupHex", HexValue(change.backup, change.bits / 4)},
           {"fields", std::move(changed)}});
    }
    Json& combined = document["combined"] = Json::array();
    for (const regdesk::CombinedChange& field : fields->combined)
      combined.push_back({{"title", field.title},
                          {"current", field.current},
                          {"backup", field.backup},
                          {"currentHex", platform::HexDigits(field.current, 1)},
                          {"backupHex", platform::HexDigits(field.backup, 1)}});
  }
  // The lists of keys left out are always present, empty when nothing was left out.
  document["unknownCurrentKeys"] = r.unknownCurrentKeys;
  document["unknownBackupKeys"] = r.unknownBackupKeys;
  document["backupOnlyKeys"] = r.backupOnlyKeys;
  PrintJson(document, 0);
}

// One compare of the session's current dump with its backup; prints the report (every row with
// `all`, fields with `fields`, or the JSON document) and the keys left out. No value when the
// compare did not run to its end.
std::optional<int> CompareAndReport(regdesk::CompareSession& compare, CommandPrompt& prompt,
                                    Decryption& decryption, const CompareArguments& args,
                                    const regdesk::ScalerInfo& info) {
  // The compare runs as a console operation titled like the window's Compare. `interrupts` is
  // bound to `control` until the report is printed.
  ConsoleOperation console(regdesk::OperationTitle(regdesk::OperationCode::kCompare));
  regdesk::OperationControl control;
  InterruptCancels interrupts(control);
  const int32_t result = compare.Compare(prompt, {console, control}, decryption.Get());
  // A cancel is reported through Check here. Any nonzero result ends with no value, so the caller
  // exits with kTrouble.
  if (result == regdesk::kResultUserCancel) DeviceSession::Check(result);
  if (result != 0) return std::nullopt;
  const regdesk::CompareResult& r = compare.Result();
  const bool all = args.all;
  std::optional<regdesk::FieldComparison> fields;
  // The database is read only with --fields.
  if (args.fields) fields = CompareByField(info, args.map32, r);
  // Precedence: JSON first, then the field report, then the session's own report or its full
  // listing.
  if (args.json) {
    PrintCompareJson(r, fields ? &*fields : nullptr, all, args.map32);
  } else if (fields) {
    PrintFieldReport(r, *fields, all);
  } else if (!all) {
    // Without --all, the session's report text is printed as it is.
    std::cout << r.report << "\r\n";
  } else {
    // With --all, every row is printed with OK or Error, then the totals line taken from the
    // report.
    std::cout << regdesk::CompareReportLine("Addr", "Read", "Target", "Status");
    for (const auto& row : r.rows)
      std::cout << regdesk::CompareReportLine(row.key, row.current, row.backup, row.Differs() ? "Error" : "OK");
    std::cout << r.report.substr(r.report.rfind("\r\n") + 2) << "\r\n";
  }
  // The warnings go to stderr after the report, so stdout holds only the report or the JSON
  // document.
  WarnKeys("keys of the current dump that are no registers of this controller",
           r.unknownCurrentKeys);
  WarnKeys("keys of the backup that are no registers of this controller", r.unknownBackupKeys);
  WarnKeys("keys of the backup that the current dump lacks, not compared", r.backupOnlyKeys);
  WarnKeys("reserved registers, not compared", r.reservedKeys);
  // The count of differing registers decides between kSame and kDiffer.
  return r.differences;
}

int CompareFiles(const CompareArguments& args) {
  // CompareFiles starts by binding the library when --encrypt asks for it, then loading both files
  // before choosing a description.
  CommandPrompt prompt(args.yes);
  Decryption decryption(args.encrypt);
  if (!decryption.Bind()) return kTrouble;
  const std::optional<std::string> current = DumpText(args.files[0], decryption);
  // The backup's text is loaded only to check it can be read; the compare session reads both files
  // itself.
  if (!current || !DumpText(args.files[1], decryption)) return kTrouble;
  // Files alone name no device: the current dump's scaler ID chooses the description.
  const int32_t id = regdesk::DumpEntries(*current).ScalerId();
  // A scaler ID of 0 means the current dump named no usable ID, and the window's "illegal file"
  // message is shown.
  if (id == 0) {
    prompt.Message(regdesk::kCurrentFileIllegal, platform::PromptButtons::Ok,
                   platform::PromptIcon::Warning);
    return kTrouble;
  }
  const std::optional<regdesk::ScalerInfo> info =
      regdesk::ScalerRegistry(regdesk::BuiltInResources()).ReadBuiltIn(id, prompt);
  if (!info) {
    std::cerr << "vorlik-cli: no built-in controller has the current dump's scaler ID " << std::hex
              << std::uppercase << id << std::dec << "\n";
    return kTrouble;
  }
  regdesk::CompareSession compare(*info, args.map32);
  // Choosing the files may ask the differing scaler ID question that --yes answers; any refusal
  // ends with kTrouble.
  if (!compare.ChooseCurrentFile(args.files[0], prompt) ||
      !compare.ChooseBackupFile(args.files[1], prompt))
    return kTrouble;
  const std::optional<int> differences = CompareAndReport(compare, prompt, decryption, args, *info);
  if (!differences) return kTrouble;
  return *differences == 0 ? kSame : kDiffer;
}

// The device's description, and the backup read, for the commands that work on the device.
struct DeviceCompare {
  DeviceSession session;
  std::optional<regdesk::ScalerInfo> info;
  std::optional<std::string> backupText;
};

// The order keeps the device untouched until the backup has been read: bind the library, read the
// backup, open and stop the firmware, identify the controller, then check the map.
bool OpenDeviceCompare(const GlobalOptions& options, const CompareArguments& args,
                       const std::string& backup, Decryption& decryption, DeviceCompare& device) {
  if (!decryption.Bind()) return false;
  if (!(device.backupText = DumpText(backup, decryption))) return false;
  if (!device.session.OpenStopped(options)) return false;
  if (!(device.info = device.session.IdentifiedDescription())) return false;
  // --32bit needs a controller whose description has a 32-bit page list.
  if (args.map32 && device.info->pages32.empty()) {
    std::cerr << "vorlik-cli: " << device.info->scalerName << " has no 32-bit register map\n";
    return false;
  }
  return true;
}

// Reads the device into the session's current dump.
bool ReadCurrent(DeviceCompare& device, const CompareArguments& args,
                 regdesk::CompareSession& compare, CommandPrompt& prompt) {
  // The backup decides which registers the live read covers. The read text then becomes the
  // session's current dump, as if it were the CURRENT file.
  const std::optional<std::string> live = LiveText(
      device.session, *device.info, args.map32, regdesk::DumpEntries(*device.backupText));
  return live && compare.SetCurrentText(*live, prompt);
}

int CompareDevice(const GlobalOptions& options, const CompareArguments& args) {
  CommandPrompt prompt(args.yes);
  Decryption decryption(args.encrypt);
  DeviceCompare device;
  // With --device, the only file is BACKUP.
  if (!OpenDeviceCompare(options, args, args.files[0], decryption, device)) return kTrouble;
  regdesk::CompareSession compare(*device.info, args.map32);
  if (!compare.ChooseBackupFile(args.files[0], prompt) ||
      !ReadCurrent(device, args, compare, prompt))
    return kTrouble;
  const std::optional<int> differences =
      CompareAndReport(compare, prompt, decryption, args, *device.info);
  if (!differences) return kTrouble;
  return *differences == 0 ? kSame : kDiffer;
}

int Compare(const GlobalOptions& options, const CompareArguments& args) {
  // The parser accepts one or two files; the count that fits --device is checked here.
  if (args.files.size() != (args.device ? 1u : 2u)) {
    std::cerr << "vorlik-cli: dump compare takes CURRENT BACKUP, or --device BACKUP (see --help)\n";
    return kTrouble;
  }
  return args.device ? CompareDevice(options, args) : CompareFiles(args);
}

// A write operation in the worker frame of every long operation (the device released around it
// for the buses that need it). Each write's failure has been shown already; the operation's own
// result is not shown again.
int32_t RunWrites(CLxComm& comm, const std::function<int32_t()>& writes) {
  // The sink drops the operation's posted result, because each write has been reported already and
  // PrintOutcomes reports the end.
  struct Shown : regdesk::ResultSink {
    void PostResult(int32_t) override {}
  } shown;
  int32_t result = regdesk::kResultNotRun;
  return regdesk::RunOperation(comm, shown, writes, result);
}

// Prints one report line per register written, "KEY FROM TO OK/Error", then the window's closing
// notice on stderr.
void PrintOutcomes(const std::vector<regdesk::WriteOutcome>& outcomes, int32_t result) {
  for (const auto& outcome : outcomes)
    std::cout << regdesk::CompareReportLine(outcome.key, outcome.from, outcome.to,
                         outcome.result == 0 ? "OK" : "Error");
  // A cancel is reported through Check here; the notice below says where the run stopped.
  if (result == regdesk::kResultUserCancel) DeviceSession::Check(result);
  // What the Compare window says after its write: which registers did not take their value, and
  // where a device error or a cancel stopped the run.
  const std::string notice = regdesk::WriteAllNotice(outcomes, result);
  // The notice may span several lines; each is printed with the program prefix. Example: "A\nB"
  // prints two prefixed lines, and an empty notice prints nothing.
  for (size_t start = 0; start < notice.size();) {
    const size_t end = std::min(notice.find('\n', start), notice.size());
    std::cerr << "vorlik-cli: " << notice.substr(start, end - start) << '\n';
    start = end + 1;
  }
}

// The device read now: every backup value written back, then the plain registers read again
// (without the ports and entries, whose reads would move them) and compared with the backup.
bool RestoreLive(DeviceCompare& device, const CompareArguments& args,
                 std::vector<regdesk::CompareRow> rows) {
  // `rows` is taken by value because RefreshPlainRows updates it with the values read again.
  const regdesk::RegisterAccess access(*device.info, {}, device.session.comm);
  ConsoleOperation console(regdesk::OperationTitle(regdesk::OperationCode::kWriteDifference));
  regdesk::OperationControl control;
  InterruptCancels interrupts(control);
  std::vector<regdesk::WriteOutcome> outcomes;
  // The firmware is stopped before the writes; a failure here ends the restore before anything is
  // written.
  int32_t result = device.session.comm.ScalerStop();
  if (!DeviceSession::Check(result)) return false;
  result = RunWrites(device.session.comm, [&] {
    return regdesk::RestoreDevice(access, args.map32, rows, {console, control}, console,
                                  outcomes);
  });
  PrintOutcomes(outcomes, result);
  // The plain rows are read again only after every write succeeded; a read failure is reported
  // through Check.
  if (result != 0 || !DeviceSession::Check(regdesk::RefreshPlainRows(access, rows))) return false;
  std::vector<std::string> left;
  for (const regdesk::CompareRow& row : rows)
    if (row.Differs() && !row.backup.empty()) left.push_back(row.key);
  WarnKeys("registers that still differ from the backup", left);
  // The restore succeeds only when no written register still differs.
  return left.empty();
}

// The window's Write all difference, from the differences of the files.
bool RestoreFromFile(DeviceCompare& device, regdesk::CompareSession& compare) {
  const regdesk::RegisterAccess access(*device.info, {}, device.session.comm);
  ConsoleOperation console(regdesk::OperationTitle(regdesk::OperationCode::kWriteDifference));
  regdesk::OperationControl control;
  InterruptCancels interrupts(control);
  std::vector<regdesk::WriteOutcome> outcomes;
  const int32_t result = RunWrites(device.session.comm, [&] {
    return compare.WriteAll(access, {console, control}, console, outcomes);
  });
  PrintOutcomes(outcomes, result);
  return result == 0;
}

// Restore reports failure as exit status 1, not with the compare's kTrouble.
int Restore(const GlobalOptions& options, const CompareArguments& args) {
  CommandPrompt prompt(args.yes);
  Decryption decryption(args.encrypt);
  DeviceCompare device;
  if (!OpenDeviceCompare(options, args, args.files[0], decryption, device)) return 1;
  regdesk::CompareSession compare(*device.info, args.map32);
  if (!compare.ChooseBackupFile(args.files[0], prompt)) return 1;
  // Without --from, the device is read for the backup's registers; with it, the CURRENT file
  // stands for the device.
  const bool live = args.from.empty();
  if (live ? !ReadCurrent(device, args, compare, prompt)
           : !compare.ChooseCurrentFile(args.from, prompt))
    return 1;
  ConsoleOperation console(regdesk::OperationTitle(regdesk::OperationCode::kCompare));
  regdesk::OperationControl control;
  // The compare is run to learn which registers differ. A nonzero result ends the command with no
  // report of its own here.
  if (compare.Compare(prompt, {console, control}, decryption.Get()) != 0) return 1;
  const regdesk::CompareResult& result = compare.Result();
  WarnKeys("keys of the backup that are no registers of this controller, not written",
           result.unknownBackupKeys);
  WarnKeys("keys of the backup that the current dump lacks, not written",
           result.backupOnlyKeys);
  WarnKeys("reserved registers, neither compared nor written", result.reservedKeys);
  std::vector<std::string> notInBackup;
  // Registers the current dump has but the backup does not have cannot be written, so they are
  // only named.
  for (const regdesk::CompareRow& row : result.rows)
    if (row.backup.empty()) notInBackup.push_back(row.key);
  WarnKeys("registers that the backup lacks, left as they are", notInBackup);
  const bool restored =
      live ? RestoreLive(device, args, result.rows) : RestoreFromFile(device, compare);
  // Keys of the backup that were not written mean the device cannot be said to hold the backup, so
  // they also give status 1 even when every write worked.
  return restored && result.unknownBackupKeys.empty() && result.backupOnlyKeys.empty() ? 0 : 1;
}

// The window's Load of an encrypted dump and Save as plain text.
int Decrypt(const std::string& input, const std::string& output) {
  // No --yes here, so every question is asked on the console.
  CommandPrompt prompt(false);
  Decryption decryption(true);
  // The input and the library are checked before the output path, so a missing input is reported
  // first.
  if (!CheckInputFile(input) || !decryption.Bind()) return 1;
  if (auto problem = OutputPathProblem(output)) {
    std::cerr << "vorlik-cli: -o: " << *problem << '\n';
    return 1;
  }
  const std::optional<regdesk::DumpView> view =
      regdesk::LoadDumpView(input, decryption.Get(), prompt);
  if (!view) return 1;
  // A decryption that does not yield Read All text is refused, so no output file is written.
  if (!view->text.starts_with("[ReadAll]")) {
    std::cerr << "vorlik-cli: " << input << " does not decrypt to a Read All dump\n";
    return 1;
  }
  return regdesk::SaveDumpView(*view, output, prompt) ? 0 : 1;
}

}  // namespace

// Each subcommand gets its own arguments in a shared_ptr, captured by its callback so the values
// outlive this function until parsing runs the callback.
void AddDumpCompareCommands(CLI::App& dump, CommandContext& context) {
  auto args = std::make_shared<CompareArguments>();
  auto* compare = dump.add_subcommand(
      "compare",
      "Compare dump CURRENT with dump BACKUP register by register, as the Compare window does, "
      "over every register a Read All of the controller lists and every offset of its reserved "
      "pages, but no reserved register of another page (those are named on stderr); the current "
      "dump's scaler ID chooses the controller; with --device, the connected device read now with "
      "BACKUP. Prints the compare report: the header \"Addr Read Target Status\" in columns of "
      "15, one line \"KEY CURRENT BACKUP Error\" per difference (every register, with OK or "
      "Error, with --all), and \"Total count: N, Diff count: D\"; CR LF ended. Exit status 0 "
      "when they are equal, 1 when they differ, 2 for files that are no dumps, illegal files, a "
      "question answered Cancel, or a device failure. Messages (\"Current file is illegal!\", "
      "the differing scaler ID question, keys that are no registers) go to stderr");
  compare->add_option("FILES", args->files, "CURRENT BACKUP, or BACKUP with --device")
      ->expected(1, 2);
  compare->add_flag("--device", args->device,
                    "Compare the connected device (read for the backup's registers) with BACKUP");
  compare->add_flag("--32bit", args->map32, "Compare dumps of the 32-bit register map");
  compare->add_flag("--all", args->all, "List every register compared, not only differences");
  compare->add_flag("--encrypt", args->encrypt,
                    "Decrypt encrypted dumps through AESEncrypt/AESEncrypt.so (plain dumps are "
                    "read as they are)");
  compare->add_flag("--yes", args->yes,
                    "Answer OK to the question whether to compare dumps of differing scaler IDs");
  compare->add_flag("--fields", args->fields,
                    "Under each differing register, its name and every field whose value "
                    "differs (\"  NAME BITS CURRENT BACKUP\", \"reserved\" after a reserved "
                    "field; a register of several addresses once, whole), from the controller's "
                    "register database; then \"combined NAME[H:L] CURRENT BACKUP\" per combined "
                    "field that differs");
  AddJsonFlag(*compare, args->json);
  compare->callback([args, &context] { context.exitCode = Compare(context.options, *args); });

  auto restoreArgs = std::make_shared<CompareArguments>();
  auto* restore = dump.add_subcommand(
      "restore",
      "Write dump BACKUP back into the connected device: the device is read for the backup's "
      "registers (or, with --from, taken to hold dump CURRENT), compared with BACKUP, and every "
      "register that differs is written and read back, ports, OSD and USB entries first. Without "
      "--from the plain registers are then read again, those that the accesses moved are written "
      "back too, and every one must hold its backup value. Prints one line per register written: "
      "\"KEY OLD BACKUP OK\", or \"... Error\" for one that did not read back what was written "
      "(its status text on stderr; the restore goes on, and at its end the registers that did not "
      "take their value are named). A device error or a cancel stops the restore and says where. "
      "Exit status 0 when the device holds the backup's values, 1 when a write failed, a "
      "register could not be restored or a file cannot be used");
  restore->add_option("BACKUP", restoreArgs->files, "The dump to restore")->required()->expected(1);
  restore->add_option("--from", restoreArgs->from,
                      "Dump CURRENT stands for the device: only the registers where it differs "
                      "from BACKUP are written, without reading the device first");
  restore->add_flag("--32bit", restoreArgs->map32, "Restore a dump of the 32-bit register map");
  restore->add_flag("--encrypt", restoreArgs->encrypt,
                    "Decrypt encrypted dumps through AESEncrypt/AESEncrypt.so");
  restore->add_flag("--yes", restoreArgs->yes,
                    "Answer OK to the question whether to restore a dump of another scaler ID");
  restore->callback(
      [restoreArgs, &context] { context.exitCode = Restore(context.options, *restoreArgs); });

  // `first` is IN and `second` is OUT, filled by the parser before the callback runs.
  auto files = std::make_shared<std::pair<std::string, std::string>>();
  auto* decrypt = dump.add_subcommand(
      "decrypt",
      "Decrypt the encrypted dump IN through AESEncrypt/AESEncrypt.so and save it as the plain "
      "dump file OUT (the text and a terminating zero byte), as the Compare window's Load and "
      "Save do; a plain IN is saved as it is. Exit status 1 when IN is no dump or OUT cannot be "
      "written");
  decrypt->add_option("IN", files->first, "Encrypted dump file")->required();
  decrypt->add_option("-o,--output", files->second, "Plain dump file to write (replaced whole)")
      ->required();
  decrypt->callback(
      [files, &context] { context.exitCode = Decrypt(files->first, files->second); });
}

}  // namespace vorlik::cli
