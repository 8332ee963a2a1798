// What a register page asks of its session, whatever the width of its registers (bytes on the
// 8/16-bit page, words on the 32-bit page): the grid's rows and where a register's cell is, the
// page box, the image, "Read", Read All with its page flags, and the cell actions. Both pages and
// their page-select dialog drive either width through it. Addresses and values are 32-bit here; a
// session answers nothing for an address its map lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/operations/batch_operation.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/session/page_select_box.h"
#include "plugins/regdesk/core/session/register_page.h"

namespace vorlik::regdesk {

// The parts of a session a call changed.
enum SessionPart : unsigned {
  kSessionController = 1u << 0,  // description, scaler name, database folder; the image cleared
  kSessionImage = 1u << 1,       // values of the image or the previous image
  kSessionOptions = 1u << 2,     // "Hide reserve" (the grid rows) or "Read reserve"
  kSessionPageFlags = 1u << 3,   // the Read All page flags
};

class RegisterSessionListener {
 public:
  virtual ~RegisterSessionListener() = default;
  virtual void SessionChanged(unsigned parts) = 0;
};

// A register and how its cell is coloured after a read.
struct RegisterShade {
  uint32_t address = 0;
  CellShade shade = CellShade::kPlain;
};

// A cell of a page's grid as the grid counts: row 1 is the first register row (row 0 holds the
// column headers), column 1 the first register of a row (column 0 holds the row headers).
struct GridCell {
  int row = 0;
  int col = 0;
  bool operator==(const GridCell&) const = default;
};

class RegisterPageSession {
 public:
  virtual ~RegisterPageSession() = default;

  virtual void AddListener(RegisterSessionListener* listener) = 0;
  virtual void RemoveListener(RegisterSessionListener* listener) = 0;
  virtual const ScalerInfo& Description() const = 0;

  // The grid: RowCount() rows of Columns() registers, each row headed by its first address.
  virtual int Columns() const = 0;
  virtual size_t RowCount() const = 0;
  virtual std::string RowHeaderAt(size_t row) const = 0;  // row counted from 0
  virtual std::string ColumnHeader(int col) const = 0;    // col from 1
  // The register of a cell; none for the header row or column and cells outside the grid.
  virtual std::optional<uint32_t> AddressAt(GridCell cell) const = 0;
  // The cell of a register; none when the grid does not list its page.
  virtual std::optional<GridCell> CellOf(uint32_t address) const = 0;
  virtual CellShade ShadeOf(uint32_t address) const = 0;
  // How a cell shows a value.
  virtual std::string ValueText(uint32_t value) const = 0;
  // The image's value of a register; 0 for one the map lacks.
  virtual uint32_t Value(uint32_t address) const = 0;

  // The page box: its entries, the entry naming the page of grid row `row` (from 0) or -1, and
  // the grid row (from 0) that begins the page an entry names.
  virtual std::vector<std::string> PageBoxEntries() const = 0;
  virtual int EntryOfRow(std::span<const std::string> entries, size_t row) const = 0;
  virtual std::optional<size_t> FirstRowOfEntry(std::string_view entry) const = 0;

  // "Read": the range it reads from grid row `row` (from 0; "Wrong addr!" and none for a row the
  // grid does not have). RunRangeRead runs on the operation worker; TakeRangeRead, after it,
  // puts what it read into the image and gives the shades of the registers the grid shows (red
  // where a value changed), which then become the previous image.
  virtual std::optional<AddressRange> ReadRangeOf(size_t row,
                                                  platform::UserPrompt& prompt) const = 0;
  virtual OperationCode RangeReadOperation() const = 0;
  virtual int32_t RunRangeRead(CLxComm& comm, const AddressRange& range,
                               BatchProgress progress) = 0;
  virtual std::vector<RegisterShade> TakeRangeRead(const AddressRange& range) = 0;

  // Read All's page flags, one per page box of the page-select dialog (by position).
  virtual PageSelectLayout PageSelect() const = 0;
  virtual size_t PageFlagCount() const = 0;
  virtual bool PageFlag(size_t position) const = 0;
  // Flags first .. end (exclusive) set or cleared; the listeners told once.
  virtual void SetPageFlags(size_t first, size_t end, bool on) = 0;
  // A box's caption: the page's number or id in hexadecimal.
  virtual std::string PageCaption(size_t position) const = 0;
  virtual bool ShowsPageBox(size_t position) const = 0;
  void SetPageFlag(size_t position, bool on) { SetPageFlags(position, position + 1, on); }
  // A row button: the opposite of the row's first flag on every page of the row.
  void ToggleRow(const PageScreen& screen, size_t row);
  // "All/All not": the opposite of the first flag on every page.
  void ToggleAll();

  // Read All: the flags of the pages it reads, by position. RunReadAll runs on the operation
  // worker and writes the Read All text; TakeReadAll, after it, puts the pages it read whole
  // into the image and gives their shades (red where a value changed). Pages a failure or a
  // cancel left unread keep what they held and are not given.
  virtual std::vector<uint8_t> StartReadAll() = 0;
  virtual OperationCode ReadAllOperation() const = 0;
  virtual int32_t RunReadAll(CLxComm& comm, std::span<const uint8_t> selection,
                             BatchProgress progress, std::string& text) = 0;
  virtual std::vector<RegisterShade> TakeReadAll() = 0;

  // Device actions, each starting with ScalerStop; every device result goes to `results`.
  // A click: the register read into the image.
  virtual int32_t ReadCell(CLxComm& comm, ResultSink& results, uint32_t address) = 0;
  // Cell edit and slider commit of the selected cell (none: "Select a cell first!" and 519). An
  // empty text writes nothing and gives 0; a text that is no value of the register's width shows
  // "Error value" and gives 519. The value read back goes into the image.
  virtual int32_t CommitCell(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                             std::optional<uint32_t> address, std::string_view text) = 0;
  // Bit box `bit` turned on or off: the cell's value (empty text: 0, a text that is no value:
  // the image's) with that bit changed is written; `shown` gets the value the cell and boxes show
  // afterwards.
  virtual int32_t SetBit(CLxComm& comm, ResultSink& results, uint32_t address,
                         std::string_view cellText, int bit, bool on, uint32_t& shown) = 0;
};

}  // namespace vorlik::regdesk
