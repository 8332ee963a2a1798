// reg check: the register checks of the check window on the command line, over the same core
// operations and reports.
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/console_operation.h"
#include "cli/json_output.h"
#include "cli/list_arguments.h"
#include "common/files/file_replace.h"
#include "host/core/console_prompt.h"
#include "platform/core/program_folder.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/report/check_report.h"

namespace vorlik::cli {

namespace {

using regdesk::CheckKind;

// Option values as CLI11 stores them: kind is always one of kKinds' names because KIND only
// accepts those; an empty info, report or pages means the built-in file, no workbook and every
// page.
struct CheckArguments {
  std::string kind, info, report, pages;
  bool json = false;
};

// Maps KIND text to a check; PrintOutcomeJson also searches it by value to name the kind, which
// works because each kind appears once.
const std::map<std::string, CheckKind> kKinds = {{"dummy", CheckKind::kDummy},
                                                 {"default", CheckKind::kDefault},
                                                 {"ddr", CheckKind::kDdr},
                                                 {"reserve", CheckKind::kReserve}};

// One flag per page number, kPageCount long: a described page is set when no list was given or a
// range covers it, and pages the description lacks stay 0. E.g. --pages 0x10-0x1F sets only the
// described pages 0x10 to 0x1F.
std::vector<uint8_t> PageSelection(const regdesk::ScalerInfo& info, const std::string& pages) {
  const auto ranges = pages.empty() ? std::nullopt : ParsePageList(pages);
  std::vector<uint8_t> selection(regdesk::kPageCount, 0);
  for (const auto& [number, page] : info.pages)
    selection[number] = !ranges || std::ranges::any_of(*ranges, [&](const PageRange& r) {
      return r.first <= number && number <= r.last;
    });
  return selection;
}

// The failing registers as the check window's grid lists them, then the check's closing line
// and, apart from the reserve check, the number of registers left to a person on a line of its
// own.
void PrintOutcome(CheckKind kind, const regdesk::CheckOutcome& outcome) {
  // The reserve check prints no expected or read values and no manual count: each entry is its
  // list's sheet name and key, read failures before write failures.
  if (kind == CheckKind::kReserve) {
    for (const auto& e : outcome.results) std::cout << regdesk::kReserveReadSheet << '\t' << e.key << '\n';
    for (const auto& e : outcome.writes) std::cout << regdesk::kReserveWriteSheet << '\t' << e.key << '\n';
    std::cout << regdesk::TotalsLine(kind, outcome) << '\n';
    return;
  }
  for (const auto& e : outcome.results)
    std::cout << e.key << '\t' << e.bits << '\t' << e.expected << '\t' << e.read << '\n';
  std::cout << regdesk::TotalsLine(kind, outcome) << '\n' << regdesk::ManualCountLine(outcome) << '\n';
  // An empty string means no record was left unread, and then no line is printed.
  if (const std::string skipped = regdesk::NotCheckedLine(outcome); !skipped.empty())
    std::cout << skipped << '\n';
}

// `check --json`: the failing registers (reserve: both lists), the registers left to a person,
// and the totals.
void PrintOutcomeJson(CheckKind kind, const regdesk::CheckOutcome& outcome) {
  // A failing register's own status is mostly empty: its listing says it failed.
  const char* failed = kind == CheckKind::kDefault ? "Different" : "Error";
  // With a list name (reserve) an item carries only key, bits and its list; without one it also
  // carries expected and read, and an empty status becomes the kind's failure word.
  auto entries = [failed](const std::vector<regdesk::CheckEntry>& list, const char* listName) {
    Json items = Json::array();
    for (const regdesk::CheckEntry& e : list) {
      Json item = {{"key", e.key}, {"bits", e.bits}};
      if (listName)
        item["list"] = listName;
      else
        item.update({{"expected", e.expected},
                     {"read", e.read},
                     {"status", e.status.empty() ? failed : e.status}});
      items.push_back(std::move(item));
    }
    return items;
  };
  Json document = JsonDocument();
  // kind always comes from kKinds.at in Check, so this reverse search finds its name.
  document["kind"] =
      std::ranges::find_if(kKinds, [&](const auto& k) { return k.second == kind; })->first;
  // Reserve registers form one array, read failures first, each item tagged with its list.
  if (kind == CheckKind::kReserve) {
    document["registers"] = entries(outcome.results, regdesk::kReserveReadSheet);
    for (Json& item : entries(outcome.writes, regdesk::kReserveWriteSheet))
      document["registers"].push_back(std::move(item));
  } else {
    document["registers"] = entries(outcome.results, nullptr);
  }
  Json manual = Json::array();
  for (const regdesk::CheckEntry& e : outcome.manual)
    manual.push_back({{"key", e.key}, {"bits", e.bits}, {"status", e.status}});
  document["manual"] = std::move(manual);
  // The counts of the closing line, by the names it gives them.
  Json& totals = document["totals"] = {{"total", outcome.total}};
  // total and manual are always present; the middle count depends on the kind: the two reserve
  // list sizes, differences for default, errors for dummy and ddr.
  if (kind == CheckKind::kReserve)
    totals.update({{"reserveErrorR", outcome.results.size()},
                   {"reserveErrorW", outcome.writes.size()}});
  else if (kind == CheckKind::kDefault)
    totals["differences"] = outcome.differences;
  else
    totals["errors"] = outcome.errors;
  totals["manual"] = outcome.manual.size();
  PrintJson(document, 0);
}

// Loads the record file, runs the kind's check through the core operation and fills outcome;
// returns kResultNotRun when the file cannot be used, otherwise the device-side result code.
int32_t RunCheck(DeviceSession& session, const regdesk::ScalerInfo& info, const CheckArguments& args,
                 CheckKind kind, const std::string& folder, regdesk::CheckOutcome& outcome) {
  std::string detail;
  regdesk::InfoFileStatus status;
  std::vector<regdesk::CheckRecord> records;
  std::vector<regdesk::ReserveRecord> reserveRecords;
  // Without --info the record file is the controller's own, in folder and chosen by kind.
  const std::string path = args.info.empty() ? regdesk::BuiltInInfoFile(folder, kind) : args.info;
  status = kind == CheckKind::kReserve ? regdesk::LoadReserveRecords(path, reserveRecords, detail)
                                       : regdesk::LoadCheckRecords(path, records, detail);
  if (status != regdesk::InfoFileStatus::kOk) {
    std::cerr << regdesk::InfoFileMessage(kind, status, detail) << " (" << path << ")\n";
    // The reason is already on stderr; Check turns this into exit status 1 and prints no outcome.
    return regdesk::kResultNotRun;
  }
  host::ConsolePrompt prompt(std::cerr);
  ConsoleOperation console(kind == CheckKind::kDdr ? "DDR Check" : "Check");
  regdesk::OperationControl control;
  InterruptCancels interrupts(control);
  const regdesk::RegisterAccess access(info, {}, session.comm);
  const regdesk::CheckContext context{access, {console, control}, prompt, folder};
  int32_t result = regdesk::kResultNotRun;
  // The check runs only when PrepareDefaultCheck returns 0, yet FinishDefaultCheck runs in either
  // case.
  if (kind == CheckKind::kDefault) {
    // The debug mode is put back whatever happened after it was changed.
    regdesk::DefaultCheckState state;
    const int32_t prepared = regdesk::PrepareDefaultCheck(access, state);
    if (prepared == 0) {
      // Only the default check takes a page selection; the other kinds ignore --pages.
      const std::vector<uint8_t> selection = PageSelection(info, args.pages);
      regdesk::RunOperation(session.comm, console, [&] {
        return regdesk::RunDefaultCheck(context, records, selection, state.saved, outcome);
      }, result);
    } else {
      console.PostResult(prepared);
    }
    bool restoreBus = false;
    const int32_t restored = regdesk::FinishDefaultCheck(access, state, restoreBus);
    if (restored) console.PostResult(restored);
    // FinishDefaultCheck reports through restoreBus whether the session's bus settings must be put
    // back as well.
    if (restoreBus) session.RestoreBusSettings();
    if (prepared) return prepared;
    // Precedence of the returned code: a preparation failure, then the check's own result, then
    // the restore failure. E.g. prepared 0, result 0, restored nonzero returns restored.
    return result ? result : restored;
  }
  // Dummy, ddr and reserve first prepare gated controllers; a nonzero code is shown and returned
  // without running the check.
  if (int32_t prepared = regdesk::PrepareGatedControllers(access, nullptr)) {
    console.PostResult(prepared);
    return prepared;
  }
  return regdesk::RunOperation(session.comm, console, [&] {
    switch (kind) {
      case CheckKind::kDummy: return regdesk::RunDummyCheck(context, records, outcome);
      case CheckKind::kDdr: return regdesk::RunDdrCheck(context, records, outcome);
      // Only kReserve reaches this branch, as kDefault returned above.
      default: return regdesk::RunReserveCheck(context, reserveRecords, outcome);
    }
  }, result);
}

// Turns one check command into an exit status: 2 for a refused report path; 1 when the device
// cannot be opened or identified, the records cannot be loaded, or the check, the report or its
// findings fail; otherwise 0.
int Check(const GlobalOptions& options, const CheckArguments& args) {
  const CheckKind kind = kKinds.at(args.kind);
  if (!args.report.empty()) {
    // Refused before the check runs: a workbook that cannot be written, a pipe, a device.
    // A workbook's own refusal ("Save file fail!" and why) comes first, as the window says it.
    std::optional<std::string> problem = files::ReplaceRefusal(args.report);
    // OutputPathProblem is consulted only when ReplaceRefusal has nothing to say, so at most one
    // reason is printed.
    if (!problem) problem = OutputPathProblem(args.report);
    if (problem) {
      std::cerr << "vorlik-cli: " << *problem << '\n';
      return 2;
    }
  }
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  // Per-controller folder, e.g. <program folder>/<scalerName>/, holding the built-in record files
  // and handed to the report writer.
  const std::string folder = platform::ProgramFolder() + info->scalerName + "/";
  regdesk::CheckOutcome outcome;
  const int32_t result = RunCheck(session, *info, args, kind, folder, outcome);
  if (result == regdesk::kResultNotRun) return 1;
  // An incomplete outcome is neither printed nor saved; the exit status then rests on result and
  // the entries gathered so far.
  if (outcome.complete && args.json)
    PrintOutcomeJson(kind, outcome);
  else if (outcome.complete)
    PrintOutcome(kind, outcome);
  bool reported = true;
  if (!args.report.empty() && outcome.complete) {
    host::ConsolePrompt prompt(std::cerr);
    ConsoleOperation saving("Sav...");
    const int32_t written = regdesk::WriteCheckReport(
        {args.report, platform::ProgramFolder(), folder}, kind, outcome, prompt, saving);
    // A workbook that cannot be written makes the exit status 1 even when the check found nothing.
    reported = DeviceSession::Check(written);
  }
  // Registers left to a person do not count as findings; only entries in results or writes do.
  const bool found = !outcome.results.empty() || !outcome.writes.empty();
  return result == 0 && reported && !found ? 0 : 1;
}

}  // namespace

void AddRegCheckCommand(CLI::App& parent, CommandContext& context) {
  // Shared so that the option bindings and the callback, which run after this function returns,
  // still reach the fields.
  auto args = std::make_shared<CheckArguments>();
  auto* check = parent.add_subcommand(
      "check",
      "Register check of the connected controller against a register information file: dummy "
      "(every tested field takes 0xFF and 0x00 and must read them back), default (after a soft "
      "reset every field holds its reset value), ddr (the DDR controller's register window), "
      "reserve (reserved bits read 0 and cannot be written to 1). Prints one line per failing "
      "register, tab-separated: key, bits, expected and read value (reserve: the list, "
      "ReserveErrorR or ReserveErrorW, and the key), then the line \"Total count: N, Error "
      "count: N\" (default: \"Different count\"; reserve: the two list sizes) and, but for "
      "reserve, \"Manually: N\" on a line of its own (a default check of some --pages then says "
      "\"Not checked: N\" for the records of the pages it did not read). A record beyond the "
      "controller's description (an index past its port, a range past its page) makes the check "
      "refuse the file before it touches the device, naming the record. "
      "Registers the check leaves to a person (read-only, write-only, listed in the "
      "controller's RegCheck/*CheckManually.TXT) go to the report's \"Manually\" sheet. The "
      "exit status is 1 when the check finds anything or fails on the device, or when the "
      "report cannot be written; 130 when Ctrl-C cancelled it");
  check->add_option("KIND", args->kind, "dummy, default, ddr or reserve")
      ->required()
      ->check(CLI::IsMember({"dummy", "default", "ddr", "reserve"}));
  check->add_option("--info", args->info,
                    "Register information file; default: the controller's own "
                    "(<program folder>/<model>/DummyRegInfo.bin, DefaultRegInfo.bin, "
                    "DDRRegInfo.bin or ReserveRegInfo.bin)");
  check->add_option("-o,--report", args->report,
                    "Workbook (.xlsx) to write the report to through DLL/DEDiradAZ.so; the sheets "
                    "it holds stay as they are, one of the same name renamed with \"_Backup\". "
                    "A workbook that cannot be written, a pipe or a device is refused before the "
                    "check runs (exit status 2)");
  check->add_option("--pages", args->pages,
                    "Pages the default check reads: numbers and FIRST-LAST ranges, e.g. "
                    "0x00-0x9F; default every page")
      ->check(CLI::Validator(
          [](std::string& list) -> std::string {
            return ParsePageList(list) ? std::string()
                                       : "'" + list + "' is not a list of pages such as 0x10-0x1F";
          },
          "LIST"));
  AddJsonFlag(*check, args->json);
  // context is captured by reference and must outlive the parse; the exit status is left in
  // context.exitCode.
  check->callback([args, &context] { context.exitCode = Check(context.options, *args); });
}

}  // namespace vorlik::cli
