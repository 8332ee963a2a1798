/*
 * Carries out the bus conditions of the register slave declared in its header. A start resets the
 * state of each transfer, and every condition appends a token to the log.
 */
#include "libs/comm/tests/transport_doubles/register_slave.h"

#include <cstdio>

namespace vorlik::commlib::test {

void RegisterSlave::Note(char kind, uint8_t byte, bool acknowledged) {
  char entry[8];
  std::snprintf(entry, sizeof entry, "%c%02X%c", kind, byte, acknowledged ? '+' : '-');
  if (!log.empty()) log += ' ';
  log += entry;
}

bool RegisterSlave::Start(uint8_t addressByte) {
  // The read/write bit is masked off, so address bytes 0x6E and 0x6F both reach a slave whose
  // address_ is 0x6E.
  addressed_ = (addressByte & 0xFE) == address_;
  pointerSet_ = false;
  bytesWritten_ = 0;
  Note('S', addressByte, addressed_);
  return addressed_;
}

bool RegisterSlave::WriteByte(uint8_t byte) {
  const bool accepted = addressed_ && (acceptedBytes < 0 || bytesWritten_ < acceptedBytes);
  Note('W', byte, accepted);
  if (!accepted) return false;
  ++bytesWritten_;
  if (!pointerSet_) {
    pointer_ = byte;
    pointerSet_ = true;
  } else {
    // pointer_ is a uint8_t, so it wraps from 0xFF to 0x00 and the index always stays inside the
    // 256 registers.
    registers[pointer_++] = byte;
  }
  return true;
}

uint8_t RegisterSlave::ReadByte(bool masterAcknowledges) {
  const uint8_t byte = registers[pointer_++];
  Note('R', byte, masterAcknowledges);
  return byte;
}

void RegisterSlave::Stop() {
  if (!log.empty()) log += ' ';
  log += 'P';
  addressed_ = false;
}

}  // namespace vorlik::commlib::test
