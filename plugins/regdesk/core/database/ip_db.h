// The IP database "IPDB.bin": the functional blocks of a controller.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

struct CLxIp {
  std::string name;
  std::string ipTextA, ipTextB, ipTextC, ipTextD, ipTextE, ipTextF, ipTextG, ipTextH, ipTextI;
  uint32_t ipValueA = 1;
  uint32_t ipValueB = 0, ipValueC = 0, ipValueD = 0, ipValueE = 0, ipValueF = 0;
  std::vector<std::string> ipTags;  // version 4 and later
};

class CLxDBIP : public CLxDBBase {
 public:
  // Empties `list`, then appends every IP of the file in file order. Versions 2, 3 and later are
  // read; versions 0 and 1, a wrong magic, a version-3 file without records and anything running
  // past the end of the file give false. The IPs read before a fault stay in the list.
  bool Load(const std::string& path, std::vector<CLxIp>& list);
  bool LoadData(std::span<const uint8_t> data, std::vector<CLxIp>& list);
};

}  // namespace vorlik::regdesk
