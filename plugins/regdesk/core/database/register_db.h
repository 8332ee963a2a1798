// The register database: every register of a controller with its bit fields and the functional
// block (IP) it belongs to, read from "DB.bin" (8/16-bit addresses) or "32BitDB.bin".
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vorlik::regdesk {

// Every file of this family begins with this word, except the combined-field database.
inline constexpr uint32_t kDatabaseMagicWord = 0x99552277;

// Kinds of address of a register record and of a look-up key.
enum RegisterKind : int32_t {
  kRegPlain = 1,
  kRegPort8 = 2,   // port register with an 8-bit index
  kRegPort16 = 3,  // port register with a 16-bit index
  kRegPaged4 = 4,  // paged port registers: index and page
  kRegPaged5 = 5,
  kRegPaged6 = 6,
};

struct CLxField {
  std::string name;
  int32_t combineLow = -1;  // low bit of this field within a combined value; -1: not part of one
  int32_t combineHigh = -1;
  uint8_t bitLow = 0;
  uint8_t bitHigh = 0;
  uint32_t attrA = 0;  // attrA to textB are carried from the file unchanged
  uint32_t attrB = 0;
  uint32_t attrC = 0;
  std::string textA;
  std::string textB;
};

struct CLxReg {
  int32_t type = 0;  // RegisterKind
  std::string name;
  uint32_t attrB = 0;  // the attributes and the note are carried from the file unchanged
  uint32_t attrC = 0;
  uint32_t attrD = 0;
  uint32_t addrFrom = 0;
  uint32_t addrTo = 0;
  uint32_t indexFrom = 0;
  uint32_t indexTo = 0;
  uint32_t page = 0;
  uint32_t attrA = 0;
  uint32_t is32Bit = 0;
  std::string note;
  std::string ipName;  // the texts of the register's IP group
  std::string ipText;
  std::vector<CLxField> fields;

  // Where this record lies against a look-up key: -1 before it, +1 after it, 0 a match. The files
  // keep their records in this order.
  int Compare(const CLxReg& key) const;
};

struct STRUCT_IP_FILE_INFO {
  uint32_t id = 0;
  std::string text1;  // becomes ipName of the group's registers
  std::string text2;  // becomes ipText
};

class CLxDBBase {
 public:
  virtual ~CLxDBBase() = default;
  virtual uint32_t GetMagic() const { return kDatabaseMagicWord; }

  uint32_t version = 0;  // version word of the file the last load read
};

class CLxDBReg : public CLxDBBase {
 public:
  // False when the file cannot be read or is shorter than its version word.
  static bool ReadVersion(const std::string& path, uint32_t& version);

  // Empties `list`, then adds a copy of every record that compares equal to `key`. `key` carries
  // the kind, addrFrom = addrTo = the address, the index (port kinds), the page (paged kinds) and
  // is32Bit. Versions 2 to 5 and later are read; versions 0 and 1, a wrong magic, an unknown group
  // and anything running past the end of the file give false. The records matched before a fault
  // stay in the list; a record is added only whole.
  bool Load(const std::string& path, CLxReg key, std::vector<CLxReg>& list);
  // The same on the bytes of a file.
  bool LoadData(std::span<const uint8_t> data, const CLxReg& key, std::vector<CLxReg>& list);
  // Every record of the file in file order (the name search), with the same faults.
  bool LoadAllData(std::span<const uint8_t> data, std::vector<CLxReg>& list);

 private:
  // A null key keeps every record.
  bool LoadRecords(std::span<const uint8_t> data, const CLxReg* key, std::vector<CLxReg>& list);
};

}  // namespace vorlik::regdesk
