// The communication library's functions beyond the table of CLxComm, looked up by name so that
// the table stays as it is: what is connected, and the record of the transfers on the bus.
#pragma once

#include <cstdint>

// Why the connection last given to SetCmdLine opens no device, copied, cut to fit and
// zero-terminated, into `text` of `size` characters.
inline constexpr const char* kGetCmdLineErrorName = "GetCmdLineError";
using GetCmdLineErrorFunction = int32_t (*)(wchar_t* text, uint32_t size);

// What the selected comm type is connected to ("Simulated monitor (sim:65)"), or, when its
// connection cannot be opened, the connection and the reason; copied like GetCmdLineError.
// Returns 0 when the connection is open, kConnectionNotMade when it cannot be made (a wrong
// connection string), kConnectionNotOpen when its bus is not there now (not plugged in,
// unplugged, not permitted): every operation tries to open it again.
inline constexpr int32_t kConnectionNotMade = 0x0013;
inline constexpr int32_t kConnectionNotOpen = 1;
inline constexpr const char* kGetConnectionTextName = "GetConnectionText";
using GetConnectionTextFunction = int32_t (*)(wchar_t* text, uint32_t size);

// 1 when the selected comm type reaches the simulated monitor, 0 for a real bus (or none).
inline constexpr const char* kIsSimulatedConnectionName = "IsSimulatedConnection";
using IsSimulatedConnectionFunction = int32_t (*)();

// The transports the library can open and their parameters, as text (one line per transport,
// then one per parameter; libs/comm/transports/transport_descriptions.h gives the fields). Copies
// the text, zero-terminated, when `size` characters hold it; returns the characters it needs,
// terminator included.
inline constexpr const char* kGetTransportDescriptionsName = "GetTransportDescriptions";
using GetTransportDescriptionsFunction = uint32_t (*)(wchar_t* text, uint32_t size);

// Every real bus of this machine, as text (common/comm/found_buses.h gives its form); copied and
// sized like GetTransportDescriptions.
inline constexpr const char* kGetBusListName = "GetBusList";
using GetBusListFunction = uint32_t (*)(wchar_t* text, uint32_t size);

// Native DPCD bytes of the DP AUX channel that `channel` names ("aux:N", as GetBusList names it),
// read with the channel opened read-only. 0, or the failure's result code with the reason copied
// like GetCmdLineError into `error`: kConnectionNotMade when `channel` names no AUX channel.
inline constexpr uint32_t kDpcdAddressSpace = 0x100000;  // 20-bit DPCD addresses
inline constexpr const char* kReadDpcdName = "ReadDpcd";
using ReadDpcdFunction = int32_t (*)(const wchar_t* channel, uint32_t address, uint8_t* bytes,
                                     uint32_t count, wchar_t* error, uint32_t size);

// One transfer on the bus, as the library's traffic record keeps it.
struct CommTransfer {
  static constexpr uint32_t kKeptBytes = 32;  // of each direction; the lengths are whole
  uint64_t sequence;          // 1 for the first transfer of the process, then one more each
  int64_t startMicroseconds;  // wall clock, since 1970
  uint32_t durationNanoseconds;
  int32_t result;  // the transport's result code
  uint8_t slave;   // 8-bit bus form
  uint8_t reads;   // 1: a write-then-read (a repeated start, then `in`)
  uint16_t reserved;
  uint32_t outLength;  // bytes written after the address
  uint32_t inLength;   // bytes read
  uint8_t out[kKeptBytes];
  uint8_t in[kKeptBytes];  // zeros when the transfer failed
  char transport[16];  // the transport's name, zero-terminated
};

// Copies the kept transfers whose sequence is above `after`, oldest first, at most `capacity`;
// returns how many. The record keeps the last transfers only (a ring), so a reader that comes
// late finds the first sequence it gets above after + 1.
inline constexpr const char* kReadTrafficName = "ReadTraffic";
using ReadTrafficFunction = uint32_t (*)(CommTransfer* transfers, uint32_t capacity,
                                         uint64_t after);

// Whether the record of transfers is kept (1, from the start) or not (0): a process in which
// nothing reads it spares every transfer the recording. A trace asked for is written either way;
// transfers made while the record is not kept never appear in it.
inline constexpr const char* kKeepTrafficName = "KeepTraffic";
using KeepTrafficFunction = void (*)(int32_t keep);
