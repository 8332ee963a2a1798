/*
 * Keeps the 32-bit register page's state on top of a shared RegisterSession: the grid rows, an
 * image of every described register, the values from the previous read, and one Read All flag per
 * page, all sized in Reset. It forwards the session's changes to its own listeners and rebuilds
 * everything when the controller changes. Reads work in two steps: a Run call fills private
 * buffers, and the matching Take call copies them into the image and returns shades that mark
 * values differing from the previous read. Cell edits and bit clicks both go through WriterOf.
 */
#include "plugins/regdesk/core/session/register32_session.h"

#include <algorithm>
#include <cstring>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/hex_edit.h"
#include "plugins/regdesk/core/session/page_selection.h"

namespace vorlik::regdesk {

// The image is sized before the object registers with the session, so it is ready for the first
// change reported.
Register32Session::Register32Session(RegisterSession& session) : session_(session) {
  Reset();
  session_.AddListener(this);
}

// Unregistering here keeps the session from calling back into a destroyed object.
Register32Session::~Register32Session() {
  session_.RemoveListener(this);
}

void Register32Session::AddListener(RegisterSessionListener* listener) {
  listeners_.push_back(listener);
}

void Register32Session::RemoveListener(RegisterSessionListener* listener) {
  // std::erase removes every copy of the pointer, so a listener added twice is removed completely.
  std::erase(listeners_, listener);
}

void Register32Session::Notify(unsigned parts) {
  // Listeners are called in the order they were added.
  for (RegisterSessionListener* listener : listeners_) listener->SessionChanged(parts);
}

void Register32Session::SessionChanged(unsigned parts) {
  // A controller change rebuilds the rows, image and flags, and reports all three as changed. In
  // that case an options change arriving in the same notification is not forwarded separately.
  if (parts & kSessionController) {
    Reset();
    Notify(kSessionController | kSessionImage | kSessionPageFlags);
    return;
  }
  if (parts & kSessionOptions) Notify(kSessionOptions);
}

void Register32Session::Reset() {
  const ScalerInfo& info = Description();
  rows_ = Grid32Rows(info);
  // There is one 64-word block per page in ascending page id order, matching ImagePosition32.
  // previous_ starts equal to the image, so the first read marks only non-zero values as changed.
  image_.assign(info.pages32.size() * kWords32PerPage, 0);
  previous_ = image_;
  // Every page starts selected for Read All.
  flags_.assign(info.pages32.size(), 1);
}

std::string Register32Session::RowHeaderAt(size_t row) const {
  return row < rows_.size() ? RowHeader32(rows_[row]) : std::string();
}

std::optional<uint32_t> Register32Session::AddressAt(GridCell cell) const {
  // Row 0 and column 0 are headers. Grid row r maps to rows_[r - 1], and columns 1 to 4 map to
  // offsets 0x0 to 0xC.
  if (cell.row <= 0 || cell.col <= 0 || cell.col >= kGrid32Columns ||
      static_cast<size_t>(cell.row) > rows_.size())
    return std::nullopt;
  return CellAddress32(rows_[static_cast<size_t>(cell.row) - 1], cell.col);
}

std::optional<GridCell> Register32Session::CellOf(uint32_t address) const {
  const std::optional<size_t> first = FirstRowOfPage(rows_, address >> 8);
  if (!first) return std::nullopt;
  // The 1 skips the header row and the address's row nibble is added to the index FirstRowOfPage
  // returns. For example, 0x1218 with that index at 16 gives row 18, column 3.
  return GridCell{static_cast<int>(*first) + 1 + static_cast<int>((address >> 4) & 0xF),
                  static_cast<int>((address & 0xF) >> 2) + 1};
}

int Register32Session::EntryOfRow(std::span<const std::string> entries, size_t row) const {
  if (row >= rows_.size()) return -1;
  // rows_[row] >> 8 is the page id of the row.
  return EntryOfPage32(entries, rows_[row] >> 8);
}

std::optional<size_t> Register32Session::FirstRowOfEntry(std::string_view entry) const {
  const std::optional<uint32_t> page = Page32OfEntry(entry);
  return page ? FirstRowOfPage(rows_, *page) : std::nullopt;
}

std::vector<std::string> Register32Session::PageBoxEntries() const {
  return Page32BoxEntries(Description(), session_.HideReserve());
}

std::optional<AddressRange> Register32Session::ReadRangeOf(size_t row,
                                                           platform::UserPrompt& prompt) const {
  std::optional<AddressRange> range = ReadRangeFromRow(rows_, row, kRow32LastOffset);
  // When there is no range the user is told, and the caller gets nothing to read.
  if (!range) prompt.Message(kWrongAddrMessage);
  return range;
}

int32_t Register32Session::RunRangeRead(CLxComm& comm, const AddressRange& range,
                                        BatchProgress progress) {
  // Range reads use the default access options, whereas Read All passes the Read reserve setting.
  const RegisterAccess access(Description(), {}, comm);
  return ReadRange32(access, range.first, range.last, rangeWords_, progress);
}

std::vector<RegisterShade> Register32Session::TakeRangeRead(const AddressRange& range) {
  std::vector<RegisterShade> shades = FinishRead(range, rangeWords_);
  // The buffer is cleared, so a later Take without a new Run stores nothing.
  rangeWords_.clear();
  return shades;
}

uint32_t Register32Session::Value(uint32_t address) const {
  const std::optional<size_t> at = ImagePosition32(Description(), address);
  // An address outside every page reads as 0.
  return at ? image_[*at] : 0;
}

void Register32Session::StoreValue(uint32_t address, uint32_t value) {
  const std::optional<size_t> at = ImagePosition32(Description(), address);
  if (!at) return;
  image_[*at] = value;
  // Listeners are notified only when the value was actually stored.
  Notify(kSessionImage);
}

uint32_t Register32Session::PreviousValue(uint32_t address) const {
  const std::optional<size_t> at = ImagePosition32(Description(), address);
  return at ? previous_[*at] : 0;
}

std::vector<RegisterShade> Register32Session::FinishRead(const AddressRange& range,
                                                         std::span<const uint32_t> words) {
  const std::vector<uint32_t> addresses = Range32Addresses(range.first, range.last);
  std::vector<RegisterShade> shades;
  // Words pair with addresses by index, so a short read fills only the words it returned.
  for (size_t i = 0; i < addresses.size() && i < words.size(); ++i) {
    const std::optional<size_t> at = ImagePosition32(Description(), addresses[i]);
    if (!at) continue;
    image_[*at] = words[i];
    // Words past last on first's page update the image but get no shade, and their previous_
    // entries are left untouched.
    if (addresses[i] < range.first || addresses[i] > range.last) continue;
    const CellShade own = ShadeOf(addresses[i]);
    // The value is compared before previous_ is updated. For example, previous 0x5 and a read of
    // 0x7 give kChanged, after which previous becomes 0x7.
    shades.push_back({addresses[i], previous_[*at] != image_[*at] ? CellShade::kChanged : own});
    previous_[*at] = image_[*at];
  }
  Notify(kSessionImage);
  return shades;
}

bool Register32Session::PageFlag(size_t position) const {
  // Positions index pages in ascending id order, the same order as the image blocks.
  return position < flags_.size() && flags_[position] != 0;
}

void Register32Session::SetPageFlags(size_t first, size_t end, bool on) {
  // end is clamped to the flag count, so an empty or inverted range changes nothing and notifies
  // no one.
  end = std::min(end, flags_.size());
  if (first >= end) return;
  std::fill(flags_.begin() + static_cast<std::ptrdiff_t>(first),
            flags_.begin() + static_cast<std::ptrdiff_t>(end), on ? 1 : 0);
  Notify(kSessionPageFlags);
}

std::string Register32Session::PageCaption(size_t position) const {
  if (position >= flags_.size()) return {};
  // Reset gives flags_ one entry per page, so the bound above also keeps the map walk inside
  // pages32.
  return platform::HexDigits(
      std::next(Description().pages32.begin(), static_cast<std::ptrdiff_t>(position))->first);
}

std::vector<uint8_t> Register32Session::StartReadAll() {
  std::vector<uint8_t> selection(flags_.size(), 0);
  size_t position = 0;
  for (const auto& [pageId, page] : Description().pages32) {
    // A page is selected only when its flag is set and ReadsPage32 allows it under the current
    // Read reserve setting.
    selection[position] = flags_[position] != 0 && ReadsPage32(page, session_.ReadReserve());
    ++position;
  }
  return selection;
}

int32_t Register32Session::RunReadAll(CLxComm& comm, std::span<const uint8_t> selection,
                                      BatchProgress progress, std::string& text) {
  const RegisterAccess access(Description(), {.readReserve = session_.ReadReserve()}, comm);
  // pagesRead_ is cleared so that it lists only the positions this run reads.
  pagesRead_.clear();
  return ReadAll32(access, selection, readAll_, progress, text, &pagesRead_);
}

std::vector<RegisterShade> Register32Session::TakeReadAll() {
  std::vector<RegisterShade> shades = FinishReadAll(readAll_, pagesRead_);
  readAll_ = {};
  pagesRead_.clear();
  return shades;
}

std::vector<RegisterShade> Register32Session::FinishReadAll(std::span<const uint8_t> image32,
                                                            std::span<const size_t> pagesRead) {
  std::vector<RegisterShade> shades;
  for (size_t position : pagesRead) {
    // Positions beyond the flags, or whose bytes would run past the returned image, are skipped.
    if (position >= flags_.size() || (position + 1) * kPage32Bytes > image32.size()) continue;
    uint32_t words[kWords32PerPage];
    // Copying through memcpy avoids reading uint32_t values straight from the byte buffer.
    std::memcpy(words, image32.data() + position * kPage32Bytes, kPage32Bytes);
    const size_t first = position * kWords32PerPage;
    const uint32_t pageId =
        std::next(Description().pages32.begin(), static_cast<std::ptrdiff_t>(position))->first;
    for (size_t word = 0; word < kWords32PerPage; ++word) {
      // For example, page id 0x12 and word 3 give 0x120C.
      const uint32_t address = pageId * 256 + static_cast<uint32_t>(word * 4);
      image_[first + word] = words[word];
      // Unlike FinishRead, every word of each page read gets a shade.
      const bool changed = image_[first + word] != previous_[first + word];
      shades.push_back({address, changed ? CellShade::kChanged : ShadeOf(address)});
      previous_[first + word] = image_[first + word];
    }
  }
  Notify(kSessionImage);
  return shades;
}

int32_t Register32Session::ReadCell(CLxComm& comm, ResultSink& results, uint32_t address) {
  // The scaler is stopped first. Its result is posted, and a failure ends the call before any
  // register is accessed.
  const int32_t stopped = comm.ScalerStop();
  results.PostResult(stopped);
  if (stopped != 0) return stopped;
  uint32_t value = 0;
  const int32_t result = comm.Read32BitRegEx(address, &value);
  // A failed read leaves the image unchanged and sends no notification, but its result is still
  // posted.
  if (result == 0)
    if (auto at = ImagePosition32(Description(), address)) {
      image_[*at] = value;
      Notify(kSessionImage);
    }
  results.PostResult(result);
  return result;
}

int32_t Register32Session::WriteWord(CLxComm& comm, uint32_t address, uint32_t value) {
  // The register is read back even when the write failed, so the image shows what the register
  // actually holds.
  const int32_t written = comm.Write32BitRegEx(address, value);
  uint32_t readBack = 0;
  const int32_t read = comm.Read32BitRegEx(address, &readBack);
  if (read == 0)
    if (auto at = ImagePosition32(Description(), address)) image_[*at] = readBack;
  // The notification is sent after every attempt, so the cell redraws whatever the outcome.
  Notify(kSessionImage);
  // A failed write is never hidden by a read that happens to find the value.
  if (written != 0) return written;
  if (read != 0) return read;
  // A register that reads back a different value counts as not writable. For example, writing 0xFF
  // and reading 0x0F gives kResultNotWritable.
  return readBack == value ? 0 : kResultNotWritable;
}

CellWriter Register32Session::WriterOf(CLxComm& comm, uint32_t address) {
  // The limit covers the full 32-bit range. The callbacks capture this and comm by reference, so
  // the writer must not outlive either of them.
  return {0xFFFFFFFF,
          [this, &comm, address](uint32_t value) { return WriteWord(comm, address, value); },
          [this, address] { return Value(address); }, [this] { Notify(kSessionImage); }};
}

int32_t Register32Session::CommitCell(CLxComm& comm, ResultSink& results,
                                      platform::UserPrompt& prompt, std::optional<uint32_t> address,
                                      std::string_view text) {
  // address.value_or(0) only fills in the writer; whether an address exists at all is passed as
  // its own argument.
  return CommitCellText(comm, results, prompt, address.has_value(), text,
                        WriterOf(comm, address.value_or(0)));
}

int32_t Register32Session::SetBit(CLxComm& comm, ResultSink& results, uint32_t address,
                                  std::string_view cellText, int bit, bool on, uint32_t& shown) {
  // Bit clicks use the same writer as cell edits, so they write, read back and notify in the same
  // way.
  return SetCellBit(comm, results, cellText, bit, on, WriterOf(comm, address), shown);
}

}  // namespace vorlik::regdesk
