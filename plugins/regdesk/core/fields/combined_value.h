// A combined field read and written as one number: each part's bits are taken from (put into)
// its register, in part order. The registers are those of the 8/16-bit space (read as the batch
// reads read them, written by key with read-back) or of the 32-bit space (words, written with
// read-back).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/comm/lx_comm.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/database/combine_field_db.h"

namespace vorlik::regdesk {

// The registers the parts lie in.
class CombinedRegisters {
 public:
  virtual ~CombinedRegisters() = default;
  virtual int Bits() const = 0;  // 8 or 32
  // Whether the controller's description has a register at `address`.
  virtual bool Describes(uint32_t address) const = 0;
  virtual int32_t Read(uint32_t address, uint32_t& value) const = 0;
  // Bits set in `keepMask` keep their device value; the register is read back into `readBack`
  // and the other bits compared (kResultNotWritable when they differ).
  virtual int32_t Write(uint32_t address, uint32_t value, uint32_t keepMask,
                        uint32_t& readBack) const = 0;
};

class Registers16 : public CombinedRegisters {
 public:
  explicit Registers16(const RegisterAccess& access) : access_(access) {}
  int Bits() const override { return 8; }
  bool Describes(uint32_t address) const override;
  int32_t Read(uint32_t address, uint32_t& value) const override;
  int32_t Write(uint32_t address, uint32_t value, uint32_t keepMask,
                uint32_t& readBack) const override;

 private:
  const RegisterAccess& access_;
};

class Registers32 : public CombinedRegisters {
 public:
  Registers32(const ScalerInfo& info, CLxComm& comm) : info_(info), comm_(comm) {}
  int Bits() const override { return 32; }
  bool Describes(uint32_t address) const override;
  int32_t Read(uint32_t address, uint32_t& value) const override;
  int32_t Write(uint32_t address, uint32_t value, uint32_t keepMask,
                uint32_t& readBack) const override;

 private:
  const ScalerInfo& info_;
  CLxComm& comm_;
};

// Why the combined field cannot be read or written, or empty when it can: a part whose bits are
// reversed, of another width in the value than in the register, beyond the register's or a
// 64-bit value's width, or in a register the description lacks.
std::string CombinedFieldProblem(const CLxCombineField& field, const CombinedRegisters& registers);

// Reads every part's register and assembles the value. A problem of the field gives
// kResultNotWritable with `problem` set and reads nothing; a device error ends the read.
int32_t ReadCombinedValue(const CombinedRegisters& registers, const CLxCombineField& field,
                          uint64_t& value, std::string& problem);

// Writes the value part by part, each register read, changed in the part's bits, written and
// read back; `written(address, readBack)` follows each written part. A value wider than the
// field ("Out of Range!") and a problem of the field write nothing; the first failing part ends
// the write.
int32_t WriteCombinedValue(const CombinedRegisters& registers, const CLxCombineField& field,
                           uint64_t value, std::string& problem,
                           const std::function<void(uint32_t address, uint32_t readBack)>& written);

}  // namespace vorlik::regdesk
