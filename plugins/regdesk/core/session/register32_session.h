// The 32-bit register page's share of the register tool's session: the 32-bit image (64 words
// per page of the map) with the values of the previous read, the Read All page flags of the
// 32-bit map (all set at each controller selection), and every rule of the page that needs no
// widget: the 32-bit page's RegisterPageSession. It follows the tool's RegisterSession (the
// controller, "Hide reserve") and tells its own listeners, with the same parts, what changed. It
// belongs to the user-interface thread; a batch read hands its words over only after the modal
// progress window closed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/operations/batch_operation.h"
#include "plugins/regdesk/core/session/register32_grid.h"
#include "plugins/regdesk/core/session/register_session.h"

namespace vorlik::regdesk {

class Register32Session : public RegisterPageSession, public RegisterSessionListener {
 public:
  explicit Register32Session(RegisterSession& session);
  ~Register32Session() override;
  Register32Session(const Register32Session&) = delete;
  Register32Session& operator=(const Register32Session&) = delete;

  void AddListener(RegisterSessionListener* listener) override;
  void RemoveListener(RegisterSessionListener* listener) override;
  void SessionChanged(unsigned parts) override;

  const ScalerInfo& Description() const override { return session_.Description(); }
  RegisterSession& Session() { return session_; }

  // The grid: 16 rows of four registers per page of the map, reserved pages included.
  const std::vector<uint32_t>& Rows() const { return rows_; }
  int Columns() const override { return kGrid32Columns - 1; }
  size_t RowCount() const override { return rows_.size(); }
  std::string RowHeaderAt(size_t row) const override;
  std::string ColumnHeader(int col) const override { return ColumnHeader32(col); }
  std::optional<uint32_t> AddressAt(GridCell cell) const override;
  std::optional<GridCell> CellOf(uint32_t address) const override;
  CellShade ShadeOf(uint32_t address) const override {
    return AddressShade32(Description(), address);
  }
  std::string ValueText(uint32_t value) const override { return CellText32(value); }
  std::vector<std::string> PageBoxEntries() const override;
  int EntryOfRow(std::span<const std::string> entries, size_t row) const override;
  std::optional<size_t> FirstRowOfEntry(std::string_view entry) const override;
  // "Wrong addr!" and no value for a row the grid does not have.
  std::optional<AddressRange> ReadRangeOf(size_t row, platform::UserPrompt& prompt) const override;
  OperationCode RangeReadOperation() const override { return OperationCode::kReadRange32; }
  // Reads the range's words for TakeRangeRead, which hands them to FinishRead.
  int32_t RunRangeRead(CLxComm& comm, const AddressRange& range, BatchProgress progress) override;
  std::vector<RegisterShade> TakeRangeRead(const AddressRange& range) override;

  // The image: 0 for a register of a page the map lacks.
  uint32_t Value(uint32_t address) const override;
  uint32_t PreviousValue(uint32_t address) const;
  // A value the device gave outside the page's own accesses (a combined field's write): into the
  // image, and the listeners told. A register the map lacks keeps nothing.
  void StoreValue(uint32_t address, uint32_t value);
  // After a range read: its words (Range32Addresses order) into the image, the shades of the
  // registers the grid shows (red where a value changed), the range copied to the previous image.
  std::vector<RegisterShade> FinishRead(const AddressRange& range, std::span<const uint32_t> words);

  // Read All: one flag per page of the map (by position), all set at each controller selection.
  // A reserved page is read only with "Read reserve" on, as vorlik-cli reg dump --32bit reads it.
  std::span<const uint8_t> PageFlags() const { return flags_; }
  PageSelectLayout PageSelect() const override { return kPageSelect32; }
  size_t PageFlagCount() const override { return flags_.size(); }
  bool PageFlag(size_t position) const override;
  void SetPageFlags(size_t first, size_t end, bool on) override;
  std::string PageCaption(size_t position) const override;
  bool ShowsPageBox(size_t /*position*/) const override { return true; }
  // The pages Read All reads.
  std::vector<uint8_t> StartReadAll() override;
  OperationCode ReadAllOperation() const override { return OperationCode::kReadAll32; }
  // Reads into a buffer of its own, which TakeReadAll hands to FinishReadAll.
  int32_t RunReadAll(CLxComm& comm, std::span<const uint8_t> selection, BatchProgress progress,
                     std::string& text) override;
  std::vector<RegisterShade> TakeReadAll() override;
  // After Read All into `image32` (kPage32Bytes per page of the map): the pages it read
  // (`pagesRead`, by position) take their words from it and become the previous image; the
  // shades of their registers are given (red where a value changed). The pages a failure or a
  // cancel left unread keep what they held and are not given.
  std::vector<RegisterShade> FinishReadAll(std::span<const uint8_t> image32,
                                           std::span<const size_t> pagesRead);

  // Device actions, each starting with ScalerStop; every device result goes to `results`.
  // A click: Read32BitRegEx into the image.
  int32_t ReadCell(CLxComm& comm, ResultSink& results, uint32_t address) override;
  // Cell edit and slider commit of the selected cell (none: "Select a cell first!" and 519). An
  // empty text writes nothing and gives 0; a text that is no 32-bit value shows "Error value" and
  // gives 519. The word is written, read back into the image, and 519 when it differs.
  int32_t CommitCell(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                     std::optional<uint32_t> address, std::string_view text) override;
  // Bit box `bit` turned on or off: the cell's value (empty: 0, no value: the image's) with that
  // bit changed is written and read back; `shown` is what the cell and the boxes show afterwards.
  int32_t SetBit(CLxComm& comm, ResultSink& results, uint32_t address, std::string_view cellText,
                 int bit, bool on, uint32_t& shown) override;

 private:
  void Reset();
  void Notify(unsigned parts);
  // Write32BitRegEx, then Read32BitRegEx into the image: the write's failure, the read's, or 519
  // when the word reads back differently.
  int32_t WriteWord(CLxComm& comm, uint32_t address, uint32_t value);
  CellWriter WriterOf(CLxComm& comm, uint32_t address);

  RegisterSession& session_;
  std::vector<uint32_t> rows_;
  std::vector<uint32_t> image_;
  std::vector<uint32_t> previous_;
  std::vector<uint8_t> flags_;
  // What RunRangeRead and RunReadAll read, until they are taken.
  std::vector<uint32_t> rangeWords_;
  std::vector<uint8_t> readAll_;
  std::vector<size_t> pagesRead_;
  std::vector<RegisterSessionListener*> listeners_;
};

}  // namespace vorlik::regdesk
