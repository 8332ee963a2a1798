/*
 * Connects the check windows to the check routines: it loads a check's records from a file, runs
 * the check of the chosen kind, and offers to save a report. The reserve check uses its own record
 * type; the others share one record list. The check's result is returned unless a failed report
 * takes its place.
 */
#include "plugins/regdesk/core/windows/check_run.h"

namespace vorlik::regdesk {

int CheckInput::Count() const {
  return static_cast<int>(kind == CheckKind::kReserve ? reserveRecords.size() : records.size());
}

std::optional<std::string> LoadCheckInput(CheckKind kind, const std::string& path,
                                          CheckInput& input) {
  // Resets the input first, so a failed load leaves no records from an earlier one.
  input = {};
  input.kind = kind;
  std::string detail;
  const InfoFileStatus status = kind == CheckKind::kReserve
                                    ? LoadReserveRecords(path, input.reserveRecords, detail)
                                    : LoadCheckRecords(path, input.records, detail);
  if (status == InfoFileStatus::kOk) return std::nullopt;
  return InfoFileMessage(kind, status, detail);
}

OperationCode CheckOperation(CheckKind kind) {
  switch (kind) {
    case CheckKind::kDummy: return OperationCode::kDummyCheck;
    case CheckKind::kDefault: return OperationCode::kDefaultCheck;
    case CheckKind::kDdr: return OperationCode::kDdrCheck;
    case CheckKind::kReserve: return OperationCode::kReserveCheck;
  }
  // Reached only for a kind outside the enum's four values.
  return OperationCode::kDummyCheck;
}

int32_t RunCheckAndReport(const CheckContext& context, const CheckInput& input,
                          std::span<const uint8_t> selection, SavedRegisters& saved,
                          const std::string& programFolder, CheckOutcome& outcome) {
  int32_t result = 0;
  switch (input.kind) {
    case CheckKind::kDummy: result = RunDummyCheck(context, input.records, outcome); break;
    case CheckKind::kDefault:
      result = RunDefaultCheck(context, input.records, selection, saved, outcome);
      break;
    case CheckKind::kDdr: result = RunDdrCheck(context, input.records, outcome); break;
    case CheckKind::kReserve:
      result = RunReserveCheck(context, input.reserveRecords, outcome);
      break;
  }
  // Only a check that ran to completion is offered a report; otherwise its result is returned as
  // is.
  if (!outcome.complete) return result;
  platform::FileDialogRequest request;
  request.filter = kReportFilter;
  const std::optional<platform::FileChoice> file = context.prompt.AskSaveFile(request);
  // Declining the save dialog keeps the check's result and writes nothing.
  if (!file) return result;
  context.progress.sink.ShowTitle(kSavingTitle);
  context.progress.sink.SetPosition(0);
  const int32_t reported =
      WriteCheckReport({file->path, programFolder, context.controllerFolder}, input.kind, outcome,
                       context.prompt, context.progress.sink);
  // A report error takes the place of the result only when the check itself succeeded, or when a
  // reserve check was cancelled by the user. If the check returned 0 and the report fails with
  // code X, X is returned. If the check failed with a device error, that error is returned
  // whatever the report does.
  const bool replaces = result == 0 || (input.kind == CheckKind::kReserve && result == kResultUserCancel);
  return reported != 0 && replaces ? reported : result;
}

}  // namespace vorlik::regdesk
