// The register checks: dummy (every writable bit writes and reads back), default (every register
// holds its reset value after a soft reset), DDR (the DDR controller's window) and reserve
// (reserved bits read 0 and cannot be written), each an operation of the worker framework
// (batch_operation.h) over a register information file (reg_info_file.h). Their results are the
// rows of the check window's grid and the data of the check reports (check_report.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/checks/reg_info_file.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace vorlik::regdesk {

// Statuses of registers a check does not test.
inline constexpr std::string_view kStatusRead = "R";
inline constexpr std::string_view kStatusWrite = "W";
inline constexpr std::string_view kStatusRwd = "RWD";
inline constexpr std::string_view kStatusUnsupported = "Unsupport type";
inline constexpr std::string_view kStatusManual = "Manually check";
inline constexpr std::string_view kStatusPortAddr = "Port Addr";
inline constexpr std::string_view kStatusPortData = "Port Data";
inline constexpr std::string_view kStatusReadError = "Read error!";
inline constexpr std::string_view kStatusPllDdr = "PLL DDR";
inline constexpr std::string_view kStatusDcEcCtrl = "DC_EC_CTRL";
inline constexpr std::string_view kStatusError = "Error";

// The stages the default check names in the progress window's title.
inline constexpr std::string_view kReadingTitle = "Reading...";
inline constexpr std::string_view kComparingTitle = "Comparing...";

// The manual-check files of a controller's "RegCheck/" folder.
inline constexpr char kManualFolder[] = "RegCheck/";
inline constexpr char kDummyManualFile[] = "DummyCheckManually.TXT";
inline constexpr char kDefaultManualFile[] = "DefaultCheckManually.TXT";
inline constexpr char kDdrManualFile[] = "DDRCheckManually.TXT";

// One reported register: a failing one, or one left to a person (the "Manually" sheet).
struct CheckEntry {
  std::string key;
  std::string bits;
  std::string expected;
  std::string read;
  std::string status;
  uint32_t reference = 0;  // the IP's position in IPDB.bin
  bool operator==(const CheckEntry&) const = default;
};

// One record a check tested, as the check window's grid shows it.
struct CheckRow {
  std::string key;
  std::string bits;
  std::string read;      // the default check: "%02X" of the value read, empty when none was
  std::string expected;  // the default check: the reset value in bit-text form
  bool failed = false;   // drawn red
  bool operator==(const CheckRow&) const = default;
};

// What a check produced.
struct CheckOutcome {
  std::vector<CheckRow> rows;       // every record the dummy, default and DDR checks tested
  int notChecked = 0;               // the default check: records of pages it did not read
  std::vector<CheckEntry> results;  // failing registers; the reserve check: ReserveErrorR
  std::vector<CheckEntry> writes;   // the reserve check: ReserveErrorW
  std::vector<CheckEntry> manual;   // entries of the manual list no record matched, and the
                                    // registers the check did not test, with their status
  int total = 0;        // "Total count:": the records of the file
  int errors = 0;       // "Error count:" (dummy, DDR)
  int differences = 0;  // "Different count:" (default)
  std::string text;     // the worker's text: one line per failure, then the totals
  bool complete = false;  // every record was visited: a report may be written
};

// Texts of the grid and the reports.
// "%d" when msb and lsb are equal, otherwise "%d : %d".
std::string BitsText(uint8_t msb, uint8_t lsb);
// The byte whose bits lsb .. msb are set.
uint8_t FieldMask(uint8_t msb, uint8_t lsb);
// The field's bits of `byteValue`: a one-bit field or one not starting at bit 0 as binary text
// (the digit, or "''b" and the bits most significant first), otherwise "0x%02X" of the masked
// byte.
std::string FieldValueText(uint8_t byteValue, uint8_t msb, uint8_t lsb);
// The key of a record in a check, by its type; empty for a type without a key in that check.
std::string CheckKey(const CheckRecord& record, CheckKind kind);

// The closing line of a check's text: "Total count: %d, Error count: %d" (dummy, DDR), "Total
// count: %d, Different count: %d" (default), "Total count: %d, ReserveErrorR: %d, ReserveErrorW:
// %d" (reserve).
std::string TotalsLine(CheckKind kind, const CheckOutcome& outcome);
// "Manually: %d": the entries left to a person, on a line of their own.
std::string ManualCountLine(const CheckOutcome& outcome);
// "Not checked: %d (records of pages that were not read)" when the default check passed records
// over; empty otherwise.
std::string NotCheckedLine(const CheckOutcome& outcome);

// A manual-check file: "KEY, BITS" lines (trimmed, beginning with "0x", cut after 255 bytes);
// other lines are ignored. A file that is missing, not a regular file or larger than
// kManualListBytes gives none.
inline constexpr uint64_t kManualListBytes = 4u << 20;
std::vector<CheckEntry> ReadManualList(const std::string& path);
std::vector<CheckEntry> ParseManualList(std::string_view text);

// The inputs every check shares.
struct CheckContext {
  const RegisterAccess& access;  // the description, the device and the delays
  BatchProgress progress;
  platform::UserPrompt& prompt;  // "Error type"; script translation messages
  std::string controllerFolder;  // the controller's database folder, ending in "/"
};

// Read before the checks touch anything and restored by the default check's image: address ->
// byte.
using SavedRegisters = std::map<uint16_t, uint8_t>;

// Preparation on the window's thread for the dummy, DDR and reserve checks (and the default
// check's step): controllers 44 and 45 get bit 3 of 0x000A and bit 0 of 0x01E5 cleared and bit 7
// of 0x6101 set. The registers are read first into `saved` when given.
int32_t PrepareGatedControllers(const RegisterAccess& access, SavedRegisters* saved);

// A file whose record reaches beyond what the description allows (an index past its port's
// length, a page past its port's pages, a range past its page, an OSD entry byte past the third,
// a window address past 20 bits or a window range of more than 256 addresses): the check refuses
// the whole file before it touches the device. "Out of port range!"
inline constexpr int32_t kResultRecordOutOfRange = 0x020E;
inline constexpr uint32_t kMaxWindowRange = 256;

// The message refusing a file for its first record beyond the description, naming that record by
// its position (counting from 1) and fields and saying what the description allows; none when
// every record stays within it. Records the check passes over (a port the description lacks, the
// addresses it only counts) are not examined.
std::optional<std::string> RecordBeyondDescription(const ScalerInfo& info, CheckKind kind,
                                                   std::span<const CheckRecord> records);
std::optional<std::string> RecordBeyondDescription(const ScalerInfo& info,
                                                   std::span<const ReserveRecord> records);

// The checks on the worker. Each returns 0, the device error that ended it, kResultUserCancel, or
// kResultRecordOutOfRange after showing RecordBeyondDescription's message.
int32_t RunDummyCheck(const CheckContext& context, const std::vector<CheckRecord>& records,
                      CheckOutcome& outcome);
int32_t RunDdrCheck(const CheckContext& context, const std::vector<CheckRecord>& records,
                    CheckOutcome& outcome);
// `selection`: one flag per page number, the pages the page-select window chose; records of the
// other pages are passed over. `saved` comes from PrepareDefaultCheck and gains what the capturing
// scripts read.
int32_t RunDefaultCheck(const CheckContext& context, const std::vector<CheckRecord>& records,
                        std::span<const uint8_t> selection, SavedRegisters& saved,
                        CheckOutcome& outcome);
// The reserve check leaves its lists in outcome.results (ReserveErrorR) and outcome.writes
// (ReserveErrorW). A cancel still runs the deferred write test and leaves the outcome complete.
int32_t RunReserveCheck(const CheckContext& context, const std::vector<ReserveRecord>& records,
                        CheckOutcome& outcome);

// The default check's preparation around the worker: debug mode ISP, the MCU's ISP hold, a soft
// reset and the saved registers; Finish restores the debug mode.
struct DefaultCheckState {
  int32_t savedDebugMode = 0;
  SavedRegisters saved;
};
int32_t PrepareDefaultCheck(const RegisterAccess& access, DefaultCheckState& state);
// Called after every PrepareDefaultCheck, a failed one included. The result of restoring the
// debug mode; `restoreBusSettings` tells the caller to restore the host's bus settings (message
// 1135) when that went well.
int32_t FinishDefaultCheck(const RegisterAccess& access, const DefaultCheckState& state,
                           bool& restoreBusSettings);

}  // namespace vorlik::regdesk
