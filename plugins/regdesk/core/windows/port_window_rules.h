// The access port windows without widgets: the 16 x 16 grid of a port's indexes, the port pages of
// a paged port, which of the two windows a click on the register page hands its port to, and the
// reads and writes of a whole port and of one index. The windows (and vorlik-cli port) only turn
// these into cells, boxes and printed lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/session/register_page.h"

namespace vorlik::regdesk {

inline constexpr int32_t kResultReadPortFail = 0x020B;    // "Read port fail!"
inline constexpr int32_t kResultOutOfPortRange = 0x020E;  // "Out of port range!"

inline constexpr int kPortIndexes = 256;
inline constexpr int kPortGridSize = 17;  // a header row and column, then 16 x 16 indexes
inline constexpr int kPortWindows = 2;

// The grid: row 0 "x0" .. "xF", column 0 "00" .. "F0"; index i at row i / 16 + 1, column
// i % 16 + 1.
std::string PortColumnHeader(int col);
std::string PortRowHeader(int row);
constexpr std::pair<int, int> PortCellOf(uint8_t index) {
  return {index / 16 + 1, index % 16 + 1};
}
std::optional<uint8_t> PortIndexOfCell(int row, int col);

// The combo entries of a paged port (types 1 and 5): "Page%02X: PT%04X_PG%02X" per port page;
// PageOfEntry (page_box.h) reads the page back. None for other ports.
bool IsPagedPort(const PortInfo& port);
std::vector<std::string> PortPageEntries(const PortInfo& port);

// "%04X" of the index register (empty for a command-selected port) and of the data register.
std::string PortIndexLabel(const PortInfo& port);
std::string PortDataLabel(const PortInfo& port);

// The indexes the window shows: the port's, or for a paged port those of the chosen page. No
// value for a paged port without a chosen page or with a page it does not have.
struct PortExtent {
  uint16_t count = 0;
  std::span<const int32_t> types;
};
std::optional<PortExtent> ExtentOf(const PortInfo& port, std::optional<uint16_t> page);

// A port window moved so that its left edge comes within this many pixels of its owner's right
// edge snaps to that edge.
inline constexpr int kPortWindowSnapDistance = 100;
// Where a port window whose left edge was moved to `left` goes: to `ownerRight` when it came
// that close (from either side), otherwise it stays.
constexpr int SnappedPortWindowLeft(int left, int ownerRight) {
  const int distance = left > ownerRight ? left - ownerRight : ownerRight - left;
  return distance < kPortWindowSnapDistance ? ownerRight : left;
}

// What a click on register `address` of the page means for the port windows: nothing, a port
// (its data register, or the index register of a port that is not command-selected), or a data
// register that no port section of the description describes.
struct PortClick {
  enum class Kind { kNone, kPort, kUndescribed } kind = Kind::kNone;
  const PortInfo* port = nullptr;
};
PortClick PortOfRegister(const ScalerInfo& info, uint16_t address);
// What the port windows say about such a register.
std::string UndescribedPortMessage(uint16_t address);

// Which port window a click hands its port to: the one the user last activated or opened, while
// it is shown; when it is closed, the other one if that is shown. Windows are 1 and 2.
class PortWindowSwitch {
 public:
  void Activated(int window);  // message 1206
  void Shown(int window);
  void Closed(int window);  // message 1207, or the page's box unticked
  std::optional<int> Active() const { return active_; }
  bool IsShown(int window) const { return Valid(window) && shown_[window - 1]; }

 private:
  static bool Valid(int window) { return window >= 1 && window <= kPortWindows; }
  std::array<bool, kPortWindows> shown_{};
  std::optional<int> active_;
};
// Whether the click hands a port over: to an active window that shows another port (or none).
bool HandsOver(const PortClick& click, std::optional<uint16_t> shownDataAddress);

// One fill of the grid: each index's text ("%02X", or empty without values or beyond the count)
// and shade (grey for reserved indexes and those beyond the count, red where the value differs
// from the previous fill). The values become the previous ones (zeros without values).
struct PortGridCell {
  std::string text;
  CellShade shade = CellShade::kPlain;
};
using PortGrid = std::array<PortGridCell, kPortIndexes>;
PortGrid FillPortGrid(const PortExtent& extent, std::span<const uint8_t> values, bool withValues,
                      std::array<uint8_t, kPortIndexes>& previous);

// Whether index `index` of the port (of page `page` of a paged port) can be read or written, as
// the windows and vorlik-cli check it before any device traffic: 0; kResultOutOfPortRange beyond
// the count; for a paged port without its page kResultReadPortFail (a read) or
// kResultNotWritable (a write).
enum class PortAccess { kRead, kWrite };
int32_t CheckPortIndex(const PortInfo& port, std::optional<uint16_t> page, uint8_t index,
                       PortAccess access);

// Device access of the windows, through the register access routines; no ScalerStop (the caller
// stops the scaler first). The whole port or the chosen page: type 0 ReadIndexedPort, 2
// ReadCommandPort, 1 and 5 ReadPortPage; a paged port without a page, or another type, gives
// kResultReadPortFail.
int32_t ReadWholePort(const RegisterAccess& access, const PortInfo& port,
                      std::optional<uint16_t> page, std::vector<uint8_t>& values);
// One index: kResultReadPortFail for a paged port without its page or a type without reads,
// kResultOutOfPortRange (no device traffic) beyond the count.
int32_t ReadPortIndex(const RegisterAccess& access, const PortInfo& port,
                      std::optional<uint16_t> page, uint8_t index, uint8_t& value);
// One index written and read back (kResultNotWritable when it does not keep the value); a paged
// port without its page gives kResultNotWritable, an index beyond the count kResultOutOfPortRange.
int32_t WritePortIndex(const RegisterAccess& access, const PortInfo& port,
                       std::optional<uint16_t> page, uint8_t index, uint8_t value,
                       uint8_t& readBack);

}  // namespace vorlik::regdesk
