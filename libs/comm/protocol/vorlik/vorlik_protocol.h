// Our own controller protocol (wire_format.h, docs/wire-protocol.md) over any byte transport:
// each register operation becomes one transfer to the slave address its debug mode chooses, or,
// when the transport's messages are shorter than the operation, several frames that go on where
// the last one ended. Only frames that are safe to run twice are repeated after a refusal.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/protocol/controller_protocol.h"
#include "libs/comm/protocol/vorlik/wire_format.h"

namespace vorlik::commlib {

class VorlikProtocol final : public ControllerProtocol {
 public:
  explicit VorlikProtocol(ByteTransport& transport) : transport_(transport) {}

  void SetAddressing(const ControllerAddressing& addressing) override { addressing_ = addressing; }

  int32_t ScalerStop() override;
  int32_t ScalerRun() override;
  int32_t EnterIspMode(uint32_t retries) override;
  int32_t ResetFirmware() override;

  int32_t ReadRegisters(RegisterSpace space, uint32_t address, std::span<uint8_t> buffer,
                        bool autoIncrement) override;
  int32_t WriteRegisters(RegisterSpace space, uint32_t address, std::span<const uint8_t> data,
                         bool autoIncrement) override;
  int32_t WriteRegisterBits(RegisterSpace space, uint32_t address, uint8_t keepMask,
                            uint8_t setBits) override;
  int32_t WritePortBits(RegisterSpace space, uint32_t address, uint32_t dataAddress,
                        uint8_t keepMask, uint8_t setBits) override;

  int32_t Read32(uint32_t address, std::span<uint32_t> buffer, bool autoIncrement) override;
  int32_t Write32(uint32_t address, std::span<const uint32_t> data, bool autoIncrement) override;
  int32_t Write32Bits(uint32_t address, uint32_t keepMask, uint32_t setBits) override;

  int32_t I2cMasterInitial(uint32_t mode) override;
  int32_t I2cWrite(I2cPath path, uint8_t slave, std::span<const uint8_t> bytes) override;
  int32_t I2cRead(I2cPath path, uint8_t slave, std::span<const uint8_t> subAddress,
                  std::span<uint8_t> buffer) override;

 private:
  // The slave a frame goes to: the debug slave in Xdata mode; in ISP mode the ISP slave, or the
  // continuous ISP slave for a transfer that steps through more than one register.
  uint8_t Slave(bool continuous = false) const;
  // Starts a frame with `opcode` and a register address of the space.
  void Begin(uint8_t opcode, wire::Space space, uint32_t address);
  void Append(uint32_t value, size_t bytes);
  // Whether a frame may be sent again after a slave refused it. The controller carries a frame out
  // at the repeated start, so a refusal of the answer's address comes after the frame took effect:
  // only reads and writes of plain registers, and bit writes, do no harm when run twice.
  enum class Repeat { Never, Safe };
  // Stepping transfers go to plain registers; one-address ones to a port's data or a FIFO, which
  // step on every access.
  static Repeat RepeatOf(bool autoIncrement) { return autoIncrement ? Repeat::Safe : Repeat::Never; }
  // How many units one frame may carry within the transport's message size.
  size_t UnitsPerReadFrame(wire::Space space) const;
  size_t UnitsPerWriteFrame(wire::Space space) const;
  // Sends the frame and reads the status and `dataBytes` of answer; the result of the status.
  int32_t Exchange(uint8_t slave, size_t dataBytes, Repeat repeat);
  int32_t Command(uint8_t opcode);
  // The data of the last answer.
  const uint8_t* AnswerData() const { return answer_.data() + 1; }

  ByteTransport& transport_;
  ControllerAddressing addressing_;
  // Reused from call to call: no allocation once they have grown.
  std::vector<uint8_t> frame_;
  std::vector<uint8_t> answer_;
};

}  // namespace vorlik::commlib
