// The 32-bit register page's share of the register tool's session: the 32-bit image (64 words
// per page of the map) with the values of the previous read, the Read All page flags of the
// 32-bit map (all set at each controller selection), and every rule of the page that needs no
// widget. It follows the tool's RegisterSession (the controller, "Hide reserve") and tells its
// own listeners, with the same parts, what changed. It belongs to the user-interface thread; a
// batch read hands its words over only after the modal progress window closed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch_operation.h"
#include "lx_comm.h"
#include "register32_page.h"
#include "register_session.h"
#include "user_prompt.h"

namespace vorlik::regdesk {

// A register and how its cell is coloured after a read.
struct Cell32Shade {
  uint32_t address = 0;
  CellShade shade = CellShade::kPlain;
};

// The page-select dialog of the 32-bit map shows its pages in screens of 128, 8 to a row.
inline constexpr size_t kPageSelect32Screen = 128;
inline constexpr size_t kPageSelect32Columns = 8;
struct Page32Screen {
  size_t first = 0;
  size_t end = 0;  // exclusive
  size_t Rows() const { return (end - first + kPageSelect32Columns - 1) / kPageSelect32Columns; }
};
Page32Screen FirstPage32Screen(size_t pageCount);
// "Next Page": nothing when the screen already reaches the last page.
Page32Screen NextPage32Screen(Page32Screen screen, size_t pageCount);
// "Last Page": nothing on the first screen.
Page32Screen PreviousPage32Screen(Page32Screen screen, size_t pageCount);

class Register32Session : public RegisterSessionListener {
 public:
  explicit Register32Session(RegisterSession& session);
  ~Register32Session() override;
  Register32Session(const Register32Session&) = delete;
  Register32Session& operator=(const Register32Session&) = delete;

  void AddListener(RegisterSessionListener* listener);
  void RemoveListener(RegisterSessionListener* listener);
  void SessionChanged(unsigned parts) override;

  const ScalerInfo& Description() const { return session_.Description(); }
  RegisterSession& Session() { return session_; }

  // The grid.
  const std::vector<uint32_t>& Rows() const { return rows_; }
  std::vector<std::string> PageBoxEntries() const;
  CellShade ShadeOf(uint32_t address) const { return AddressShade32(Description(), address); }
  // "Wrong addr!" and no value for a row the grid does not have.
  std::optional<AddressRange32> ReadRangeOf(size_t row, platform::UserPrompt& prompt) const;

  // The image: 0 for a register of a page the map lacks.
  uint32_t Value(uint32_t address) const;
  uint32_t PreviousValue(uint32_t address) const;
  // A value the device gave outside the page's own accesses (a combined field's write): into the
  // image, and the listeners told. A register the map lacks keeps nothing.
  void StoreValue(uint32_t address, uint32_t value);
  // After a range read: its words (Range32Addresses order) into the image, the shades of the
  // registers the grid shows (red where a value changed), the range copied to the previous image.
  std::vector<Cell32Shade> FinishRead(const AddressRange32& range, std::span<const uint32_t> words);

  // Read All: one flag per page of the map (by position). A reserved page is read only with
  // "Read reserve" on, as vorlik-cli reg dump --32bit reads it.
  std::span<const uint8_t> PageFlags() const { return flags_; }
  void SetPageFlag(size_t position, bool on);
  // A row button: the opposite of the row's first flag on every page of the row.
  void ToggleRow(const Page32Screen& screen, size_t row);
  // "All/All not": the opposite of the first flag on every page.
  void ToggleAll();
  // The pages Read All reads.
  std::vector<uint8_t> StartReadAll() const;
  // After Read All into `image32` (kPage32Bytes per page of the map): the pages it read
  // (`pagesRead`, by position) take their words from it and become the previous image; the
  // shades of their registers are given (red where a value changed). The pages a failure or a
  // cancel left unread keep what they held and are not given.
  std::vector<Cell32Shade> FinishReadAll(std::span<const uint8_t> image32,
                                         std::span<const size_t> pagesRead);

  // Device actions, each starting with ScalerStop; every device result goes to `results`.
  // A click: Read32BitRegEx into the image.
  int32_t ReadCell(CLxComm& comm, ResultSink& results, uint32_t address);
  // Cell edit and slider commit of the selected cell (none: "Select a cell first!" and 519). An
  // empty text writes nothing and gives 0; a text that is no 32-bit value shows "Error value" and
  // gives 519. The word is written, read back into the image, and 519 when it differs.
  int32_t CommitCell(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                     std::optional<uint32_t> address, std::string_view text);
  // Bit box `bit` turned on or off: the cell's value (empty: 0, no value: the image's) with that
  // bit changed is written and read back; `shown` is what the cell and the boxes show afterwards.
  int32_t SetBit(CLxComm& comm, ResultSink& results, uint32_t address, std::string_view cellText,
                 int bit, bool on, uint32_t& shown);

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
  std::vector<RegisterSessionListener*> listeners_;
};

}  // namespace vorlik::regdesk
