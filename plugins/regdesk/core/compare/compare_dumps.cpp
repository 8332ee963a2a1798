// Operations 3 and 13: the compare of two dumps over the Read All walk.
#include <cctype>
#include <cstdio>
#include <unordered_set>

#include "plugins/regdesk/core/compare/dump_compare.h"
#include "plugins/regdesk/core/operations/dump_keys.h"

namespace vorlik::regdesk {

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

// Keys are folded to lower case so that walked keys match keys written in either case.
std::string Folded(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// One dump as the checks name it.
struct Side {
  std::string_view illegal;  // the message that calls it illegal
  const DumpEntries& dump;
};

// Always returns false, so a check can return its result directly. A reason goes on a line below
// the file's message.
bool Illegal(platform::UserPrompt& prompt, const Side& side, std::string_view reason = {}) {
  std::string text(side.illegal);
  if (!reason.empty()) text += "\n" + std::string(reason);
  prompt.Message(text, PromptButtons::Ok, PromptIcon::Warning);
  return false;
}

// True only when the user answers Ok.
bool Continues(platform::UserPrompt& prompt, std::string_view question) {
  return prompt.Message(question, PromptButtons::OkCancel, PromptIcon::Question) ==
         PromptAnswer::Ok;
}

// The checks before a compare: legal files, and the user's consent to IDs that differ.
bool FilesAgree(const ScalerInfo& info, const Side& current, const Side& backup,
                platform::UserPrompt& prompt) {
  constexpr std::string_view kCut = "The file ends inside a line: it was cut short.";
  const int32_t currentId = current.dump.ScalerId();
  if (currentId == 0) return Illegal(prompt, current);
  if (!current.dump.Complete()) return Illegal(prompt, current, kCut);
  // The current file's ID is compared with the connected scaler, and the backup's ID with the
  // current file's. A current 44 on scaler 45 asks once; a backup 44 then asks nothing.
  if (currentId != info.scalerId && !Continues(prompt, kCurrentIdDiffers)) return false;
  const int32_t backupId = backup.dump.ScalerId();
  if (backupId == 0) return Illegal(prompt, backup);
  if (!backup.dump.Complete()) return Illegal(prompt, backup, kCut);
  return backupId == currentId || Continues(prompt, kFileIdsDiffer);
}

// walked_ holds the folded key of every key the walk compared or skipped, whether the files hold
// it or not; Unknown reports the rest.
class CompareWalk {
 public:
  CompareWalk(bool map32, const Side& current, const Side& backup, platform::UserPrompt& prompt,
              CompareResult& result)
      : map32_(map32), current_(current), backup_(backup), prompt_(prompt), result_(result) {}

  // False when a value made its file illegal (the user has been told).
  bool Compare(const std::string& key) {
    walked_.insert(Folded(key));
    std::string current = current_.dump.Value(key);
    std::string backup = backup_.dump.Value(key);
    // A key with an empty current value makes no row and no difference; when the backup holds it,
    // the key is listed as backup-only.
    if (current.empty()) {
      if (!backup.empty()) result_.backupOnlyKeys.push_back(key);
      return true;
    }
    // Only values that are present are checked. A current value with no backup value counts as a
    // difference.
    if (!Legal(current_, key, current) || (!backup.empty() && !Legal(backup_, key, backup)))
      return false;
    if (current != backup) {
      ++result_.differences;
      result_.report += CompareReportLine(key, current, backup, "Error");
    }
    result_.rows.push_back({key, std::move(current), std::move(backup)});
    return true;
  }

  // A reserved register of an ordinary page: not compared, but named when either file holds it.
  void Skip(const std::string& key) {
    walked_.insert(Folded(key));
    if (!current_.dump.Value(key).empty() || !backup_.dump.Value(key).empty())
      result_.reservedKeys.push_back(key);
  }

  // The keys of `side` that the walk never met.
  std::vector<std::string> Unknown(const Side& side) const {
    // The scaler ID line is never walked, so it is left out here.
    std::vector<std::string> unknown;
    for (const std::string& key : side.dump.Keys())
      if (Folded(key) != "scalerid" && !walked_.contains(Folded(key))) unknown.push_back(key);
    return unknown;
  }

 private:
  bool Legal(const Side& side, std::string_view key, std::string_view value) {
    const std::optional<uint32_t> number =
        DumpValue(value, map32_ ? kValueLimit32 : kValueLimit16);
    // Example for a byte map: "1FF" parses but is above 0xFF, so the file is called illegal. A
    // 32-bit map only needs DumpValue to accept the text.
    if (number && (map32_ || *number <= 0xFF)) return true;
    return Illegal(prompt_, side,
                   std::string(key) + "=" + std::string(value) + " is no hexadecimal " +
                       (map32_ ? "32-bit value" : "byte") + " of at most " +
                       std::to_string(map32_ ? kValueLimit32 : kValueLimit16) + " characters.");
  }

  const bool map32_;
  const Side& current_;
  const Side& backup_;
  platform::UserPrompt& prompt_;
  CompareResult& result_;
  std::unordered_set<std::string> walked_;
};

}  // namespace

int32_t CompareDumps(const ScalerInfo& info, bool map32, const DumpEntries& current,
                     const DumpEntries& backup, platform::UserPrompt& prompt,
                     BatchProgress progress, CompareResult& result,
                     const DifferenceCount& showCount) {
  result = {};
  const Side currentSide{kCurrentFileIllegal, current};
  const Side backupSide{kBackupFileIllegal, backup};
  // Nothing is compared when the checks fail or the user declines, and the result stays empty.
  if (!FilesAgree(info, currentSide, backupSide, prompt)) return kResultNotRun;
  result.report = CompareReportLine("Addr", "Read", "Target", "Status");
  CompareWalk walk(map32, currentSide, backupSide, prompt, result);
  // Called after each page with the running difference count.
  auto pageDone = [&] {
    if (showCount) showCount(result.differences);
  };
  if (map32) {
    ProgressSteps steps(progress.sink, progress.control, static_cast<int>(info.pages32.size()));
    for (const auto& [pageId, page] : info.pages32) {
      // A cancel returns the rows so far, without the total line or the unknown-key lists.
      if (!steps.Step()) return kResultUserCancel;
      for (uint32_t address : DumpPage32Addresses(page))
        if (!walk.Compare(DumpKey32(address))) return kResultNotRun;
      pageDone();
    }
  } else {
    const std::vector<const PageInfo*> pages = AllDumpPages(info);
    ProgressSteps steps(progress.sink, progress.control, static_cast<int>(pages.size()));
    // usbListed is carried from page to page through CompareKeys.
    bool usbListed = false;
    for (const PageInfo* page : pages) {
      if (!steps.Step()) return kResultUserCancel;
      std::vector<std::string> reserved;
      for (const std::string& key : CompareKeys(info, *page, usbListed, reserved))
        if (!walk.Compare(key)) return kResultNotRun;
      for (const std::string& key : reserved) walk.Skip(key);
      pageDone();
    }
  }
  // The total counts rows, that is, keys with a current value; backup-only keys are not counted.
  char total[64];
  std::snprintf(total, sizeof total, "Total count: %d, Diff count: %d",
                static_cast<int>(result.rows.size()), result.differences);
  result.report += total;
  result.unknownCurrentKeys = walk.Unknown(currentSide);
  result.unknownBackupKeys = walk.Unknown(backupSide);
  return 0;
}

std::string CompareReportLine(std::string_view key, std::string_view current,
                              std::string_view backup, std::string_view status) {
  std::string line;
  for (std::string_view column : {key, current, backup, status}) {
    line += column;
    // Each column is padded to 15 characters; a longer one is not cut and runs into the next.
    // Example: "Addr" gains 11 spaces.
    if (column.size() < 15) line.append(15 - column.size(), ' ');
  }
  return line + "\r\n";
}

std::vector<const CompareRow*> ShownRows(const std::vector<CompareRow>& rows,
                                         bool justDifferences) {
  // Pointers into rows, valid only while rows is not changed.
  std::vector<const CompareRow*> shown;
  for (const CompareRow& row : rows)
    if (!justDifferences || row.Differs()) shown.push_back(&row);
  return shown;
}

}  // namespace vorlik::regdesk
