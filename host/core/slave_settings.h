// The slave-address settings: the rules of the "Customer Setting" dialog's edits, the keys the
// dialog writes at each change, and how the addresses reach the library once it closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/comm/lx_comm.h"
#include "host/core/host_selections.h"

namespace vorlik::host {

inline constexpr const char* kInputTooLong = "Input character length more than 1bytes!!!";
inline constexpr const char* kInputIllegal = "Input character illegal!!!";

// The three address edits of the dialog, each with its own key.
enum class SlaveAddressField { Isp, Debug, IspContinuous };
const char* SlaveAddressKey(SlaveAddressField field);

// What one edit's text means: the address it gives, or the message to show before the edit is
// emptied (which changes it again, to the empty text, whose address is 0).
struct SlaveAddressInput {
  std::optional<std::string> message;
  uint8_t address = 0;
};
// At most two characters, each 0-9, A-F or a-f; the empty text is address 0.
SlaveAddressInput ParseSlaveAddressInput(std::string_view text);

// The settings the dialog edits, written to `path` as each one changes.
class SlaveSettingsEditor {
 public:
  SlaveSettingsEditor(HostSelections& selections, std::string path)
      : selections_(selections), path_(std::move(path)) {}

  // The check box: the edits are usable only while it is off. False when the file was not written.
  bool SetAutoDetect(bool on);
  // An edit changed to `text`: the address is kept and written, or the message comes back and
  // nothing changes until the emptied edit reports its new text.
  SlaveAddressInput EditAddress(SlaveAddressField field, std::string_view text,
                                bool* written = nullptr);
  // Keeps and writes an address that needs no checking. False when the file was not written.
  bool SetAddress(SlaveAddressField field, uint8_t address);
  uint8_t Address(SlaveAddressField field) const;
  // "%02X", as the edits show it.
  std::string AddressText(SlaveAddressField field) const;

 private:
  uint8_t& Stored(SlaveAddressField field) const;

  HostSelections& selections_;
  std::string path_;
};

// After the dialog: with auto-detect off the library is given the three addresses (each call
// only where the library has it).
void ApplySlaveSettingsToLibrary(const HostSelections& selections, CLxComm& comm);

// Writes one address setting (the low byte, in decimal) or the auto-detect flag.
bool WriteSlaveAddress(const std::string& path, SlaveAddressField field, uint8_t address);
bool WriteAutoDetect(const std::string& path, bool on);

}  // namespace vorlik::host
