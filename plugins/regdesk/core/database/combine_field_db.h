// The combined-field database "CombineFieldDB.bin": logical values whose bits lie in several
// registers, found by IP name and field name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::regdesk {

// One slice of a combined value.
struct CLxCombineFieldUint {
  uint8_t valueLow = 0;  // the slice's bits within the value
  uint8_t valueHigh = 0;
  uint8_t regBitLow = 0;  // its bits within the register
  uint8_t regBitHigh = 0;
  uint32_t attrC = 0;
  uint32_t address = 0;
  uint32_t attrA = 0;
  uint32_t attrB = 0;
};

struct CLxCombineField {
  std::string name1;  // the IP name
  uint8_t valueLow = 0;
  uint8_t valueHigh = 0;
  uint32_t attrA = 0;
  uint32_t attrB = 0;
  std::string name2;  // the field name
  std::vector<CLxCombineFieldUint> parts;
};

class CLxDBCombineField : public CLxDBBase {
 public:
  // Empties `list`, then appends every combined field in file order. A wrong magic, a version
  // other than 1 and a record, part list or text running past the data give false; the fields
  // read before a fault stay in the list.
  bool Load(const std::string& path, std::vector<CLxCombineField>& list);
  bool LoadData(std::span<const uint8_t> data, std::vector<CLxCombineField>& list);
};

// Load for a user who needs to know what is wrong with a file that gives no list: false with
// `problem` set to "does not exist", "is a folder", "cannot be read: REASON", "is not a combined-field
// database", "is version N (only version 1 is read)" or "is damaged (...)".
bool LoadCombineFieldFile(const std::string& path, std::vector<CLxCombineField>& list,
                          std::string& problem);

// The first combined field of the file at `path` whose IP name and field name equal the given
// ones, compared without case. False when the file cannot be read, holds nothing, or nothing
// matches.
bool FindCombineField(const std::string& path, std::string_view ipName, std::string_view fieldName,
                      CLxCombineField& found);
// The same match on a list already read.
bool FindInList(const std::vector<CLxCombineField>& list, std::string_view ipName,
                std::string_view fieldName, CLxCombineField& found);

}  // namespace vorlik::regdesk
