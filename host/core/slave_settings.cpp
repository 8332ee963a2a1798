/*
 * Parses the dialog's hexadecimal address edits and keeps each address in the shared
 * HostSelections. Each change is written at once as a decimal value under the host section of the
 * settings file, and the auto-detect flag is written the same way. The editor holds a reference to
 * the selections, so the addresses it sets are the ones ApplySlaveSettingsToLibrary later passes
 * to the library. That function sends nothing while auto-detect is on.
 */
#include "host/core/slave_settings.h"

#include "host/core/host_settings.h"
#include "platform/core/profile.h"
#include "platform/core/text_format.h"

namespace vorlik::host {

namespace {

constexpr size_t kMaxAddressCharacters = 2;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// Characters, not bytes: a typed "é" is one character, and an illegal one.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  // Bytes of the form 10xxxxxx are UTF-8 continuation bytes and are not counted, so the two bytes
  // of "é" count once.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

bool WriteDecimal(const std::string& path, const char* key, int value) {
  return platform::WriteProfileString(kHostSection, key, std::to_string(value).c_str(), path);
}

}  // namespace

const char* SlaveAddressKey(SlaveAddressField field) {
  switch (field) {
    case SlaveAddressField::Isp:
      return "IspSlaveAddr";
    case SlaveAddressField::Debug:
      return "DebugSlaveAddr";
    case SlaveAddressField::IspContinuous:
      return "IspContinuousSlaveAddr";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

SlaveAddressInput ParseSlaveAddressInput(std::string_view text) {
  // Length is checked before the characters, so "ABC" gives the too-long message even though each
  // character is legal. The empty text skips the loop and yields address 0.
  if (CharacterCount(text) > kMaxAddressCharacters) return {kInputTooLong, 0};
  int value = 0;
  for (const char c : text) {
    if (!IsHexDigit(c)) return {kInputIllegal, 0};
    // Two hex digits reach at most 0xFF, so the cast below keeps the whole value: "1f" gives
    // 1*16+15 = 31.
    value = value * 16 + HexValue(c);
  }
  return {std::nullopt, static_cast<uint8_t>(value)};
}

bool WriteSlaveAddress(const std::string& path, SlaveAddressField field, uint8_t address) {
  // Address 0x1F is written as the text "31" under the key of its field.
  return WriteDecimal(path, SlaveAddressKey(field), address);
}

bool WriteAutoDetect(const std::string& path, bool on) {
  return WriteDecimal(path, "bAutoDetectSlaveAddr", on ? 1 : 0);
}

bool SlaveSettingsEditor::SetAutoDetect(bool on) {
  // The in-memory flag changes even when the write then fails.
  selections_.autoDetectSlaveAddr = on;
  return WriteAutoDetect(path_, on);
}

SlaveAddressInput SlaveSettingsEditor::EditAddress(SlaveAddressField field, std::string_view text,
                                                   bool* written) {
  SlaveAddressInput input = ParseSlaveAddressInput(text);
  // On a message, neither the stored address nor *written is touched.
  if (input.message) return input;
  const bool ok = SetAddress(field, input.address);
  if (written) *written = ok;
  return input;
}

bool SlaveSettingsEditor::SetAddress(SlaveAddressField field, uint8_t address) {
  Stored(field) = address;
  return WriteSlaveAddress(path_, field, address);
}

uint8_t SlaveSettingsEditor::Address(SlaveAddressField field) const { return Stored(field); }

std::string SlaveSettingsEditor::AddressText(SlaveAddressField field) const {
  return platform::HexDigits(Stored(field), 2);
}

// A const method can return a mutable reference because selections_ is a reference member.
// IspContinuous, and any value outside the enumerators, falls through to ispContinuousSlaveAddr.
uint8_t& SlaveSettingsEditor::Stored(SlaveAddressField field) const {
  switch (field) {
    case SlaveAddressField::Isp:
      return selections_.ispSlaveAddr;
    case SlaveAddressField::Debug:
      return selections_.debugSlaveAddr;
    case SlaveAddressField::IspContinuous:
      break;
  }
  return selections_.ispContinuousSlaveAddr;
}

void ApplySlaveSettingsToLibrary(const HostSelections& selections, CLxComm& comm) {
  // With auto-detect on, none of the three addresses is sent.
  if (selections.autoDetectSlaveAddr) return;
  if (comm.fn.SetIspSlave) comm.fn.SetIspSlave(selections.ispSlaveAddr);
  if (comm.fn.SetIspContinuousSlave) comm.fn.SetIspContinuousSlave(selections.ispContinuousSlaveAddr);
  if (comm.fn.SetDebugSlave) comm.fn.SetDebugSlave(selections.debugSlaveAddr);
}

}  // namespace vorlik::host
