// Comm.so, the communication library: what a caller needs beyond the exported functions
// (common/comm/comm_functions.inc).
//
// Choosing the device. The library talks to the bus a connection string names,
// "<transport>[:<parameters>]" (transports/transport_registry.cpp lists the transports; the
// simulated monitor is "sim", transports/sim/sim_transport.h), in the controller protocol of
// protocol/vorlik/ (docs/wire-protocol.md). The selected comm type's string comes from, the first
// found winning:
//   1. SetCmdLine with a connection string, for example SetCmdLine(L"sim:45");
//   2. the key named as the comm type ("FTDIUSB") in section "Comm" of the settings file given
//      to SetSettingFilePath;
//   3. key "Connection" of that section, for every comm type;
//   4. "sim:65": a fresh installation reaches the simulated monitor on every comm type.
// When the string names nothing the library can open, the library keeps its settings and answers
// GetCommID, but device operations return 0x0013; GetConnectionText (comm_extras.h) says why.
//
// The slave addresses (SetDebugSlave, SetIspSlave, SetIspContinuousSlave) and the debug mode
// choose where each transfer goes; SetI2CSpeed sets the bus clock of the open bus and of every
// bus opened later. Every transfer goes into a ring of the last ones (ReadTraffic), unless the
// host said that nothing reads it (KeepTraffic).
//
// SetCmdLine takes blank-separated words, applied in order; it stops at the first that fails
// and returns its code (0x0013 for a connection that cannot be opened):
//   <connection string>   use this device from now on (it wins over the settings file);
//   settings              forget such a connection: each comm type uses its settings again;
//   trace                 also print every transfer on stderr as it happens, as a bus trace;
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
inline constexpr const wchar_t* kSettingsConnectionCommand = L"settings";

}  // namespace vorlik::commlib
