// The name search of the field edit window and `reg search`: the registers of the current
// controller's database whose name, or one of whose fields' names, contains the typed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

struct RegisterMatch {
  const CLxReg* reg = nullptr;       // the register, in the list searched
  const CLxField* field = nullptr;   // the matching field; null when the register's name matched
  // "0xKEY NAME" for a register, "0xKEY NAME.FIELD BITS" for a field, KEY as the window's label
  // shows the register's first address and index.
  std::string text;
};

// Every register (in list order) whose name contains `text`, then, after each register, its
// fields whose names contain it; letter case is ignored. Nothing for an empty text.
std::vector<RegisterMatch> SearchRegisters(const std::vector<CLxReg>& registers,
                                           std::string_view text);

// Every record of the database at `path`; false, with the list empty, when it cannot be read.
// A damaged file gives the records read before the fault, and false.
bool LoadAllRegisters(const std::string& path, std::vector<CLxReg>& registers);

}  // namespace vorlik::regdesk
