#include "check_window_rules.h"

namespace vorlik::regdesk {

std::vector<std::string_view> CheckGridColumns(CheckKind kind) {
  if (kind == CheckKind::kDefault) return {"Addr", "Bits", "Read", "Default", "PIC"};
  return {"Addr", "Valid bits"};
}

std::vector<std::string> CheckGridRow(CheckKind kind, const CheckEntry& entry) {
  if (kind == CheckKind::kDefault) return {entry.key, entry.bits, entry.read, entry.expected, ""};
  return {entry.key, entry.bits};
}

bool ChooseCheck(CheckChoice& choice, CheckKind kind) {
  if (choice.kind == kind) return false;
  choice.kind = kind;
  choice.path.clear();
  return true;
}

CheckKind CheckKindOf(int storedValue) {
  return storedValue >= 0 && storedValue <= 3 ? static_cast<CheckKind>(storedValue)
                                              : CheckKind::kDefault;
}

}  // namespace vorlik::regdesk
