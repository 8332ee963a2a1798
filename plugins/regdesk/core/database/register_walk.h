// The two layouts of the register database, each walked from the first record that can match a
// key: the sized records of version 5 and later, and the page index, record area, string heap
// and group table of versions 2 to 4.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

// Without a key (null) every record of the file is kept, from the first.
bool WalkSizedRegisters(std::span<const uint8_t> data, const CLxReg* key,
                        std::vector<CLxReg>& list);
bool WalkHeapRegisters(std::span<const uint8_t> data, uint32_t version, const CLxReg* key,
                       std::vector<CLxReg>& list);

// The files keep their records in key order: a record after the key ends the walk (true), a
// matching one is kept, an earlier one passed over.
inline bool KeepOrStop(CLxReg&& record, const CLxReg* key, std::vector<CLxReg>& list) {
  const int order = key ? record.Compare(*key) : 0;
  if (order == 0) list.push_back(std::move(record));
  return order > 0;
}

}  // namespace vorlik::regdesk
