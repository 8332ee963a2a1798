// Comm.so, the communication library: what a caller needs beyond the exported functions
// (common/comm/comm_functions.inc).
//
// Choosing the device. The library talks to the device named by a connection string
// "<backend>[:<parameters>]"; the only backend so far is the simulated monitor, "sim"
// (parameters: transports/sim/sim_backend.h). The string comes from, the first found winning:
//   1. SetCmdLine with a connection string, for example SetCmdLine(L"sim:45");
//   2. key "Connection" of section "Comm" in the settings file given to SetSettingFilePath;
//   3. "sim:65".
// Every comm type reaches that device. When the string names nothing the library can open, the
// library keeps its settings and answers GetCommID, but device operations return 0x0013.
//
// SetCmdLine takes blank-separated words, applied in order; it stops at the first that fails
// and returns its code (0x0013 for a connection that cannot be opened):
//   <connection string>   use this device from now on (it wins over the settings file);
//   sim-reset             switch the simulated monitor off and on: its registers return to their
//                         reset values and its stored state is deleted (0x0018 on a real bus).
// So `vorlik-cli --chip 45 sim reset` is SetCmdLine(L"sim:45 sim-reset").
//
// The simulated monitor keeps its registers between processes, like a powered monitor, in
// $XDG_DATA_HOME/vorlik/sim-<chip>.state (~/.local/share when XDG_DATA_HOME is not set).
// The environment variable VORLIK_SIM_STATE names another file to use, or "none" to keep nothing.
#pragma once

namespace vorlik::commlib {

inline constexpr const char* kSettingsSection = "Comm";
inline constexpr const char* kConnectionKey = "Connection";
inline constexpr const char* kDefaultConnection = "sim:65";
inline constexpr const wchar_t* kSimResetCommand = L"sim-reset";
inline constexpr const wchar_t* kTraceCommand = L"trace";

}  // namespace vorlik::commlib
