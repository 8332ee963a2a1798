/*
 * Keeps the 32-bit register view in step with the byte-register session it listens to. It holds a
 * word image, the words last shown, and one read flag per page, all sized from the description's
 * pages32 and rebuilt when the controller changes. Single-cell reads, range reads and Read All
 * results land in image_. Each word is compared with previous_ to shade its cell and is then
 * copied into previous_. Edits go through a CellWriter that writes, reads back and stores the
 * result, and this object's own listeners hear image, flag and option changes.
 */
#include "register32_session.h"

#include <algorithm>
#include <cstring>

#include "cell_value.h"
#include "hex_edit.h"
#include "page_selection.h"
#include "register_access.h"

namespace vorlik::regdesk {

// Screens are half-open position ranges of at most kPageSelect32Screen pages. Next stops at the
// last screen and returns it unchanged there.
Page32Screen FirstPage32Screen(size_t pageCount) {
  return {0, std::min(kPageSelect32Screen, pageCount)};
}

Page32Screen NextPage32Screen(Page32Screen screen, size_t pageCount) {
  if (screen.end >= pageCount) return screen;
  return {screen.end, std::min(screen.end + kPageSelect32Screen, pageCount)};
}

Page32Screen PreviousPage32Screen(Page32Screen screen, size_t pageCount) {
  if (screen.first == 0) return screen;
  // Stepping back from a first position smaller than one screen lands on 0, not below it.
  const size_t first = screen.first > kPageSelect32Screen ? screen.first - kPageSelect32Screen : 0;
  return {first, std::min(first + kPageSelect32Screen, pageCount)};
}

// Reset runs before subscribing, so the image and flags already match the session's current
// controller. The destructor unsubscribes, so the session must outlive this object.
Register32Session::Register32Session(RegisterSession& session) : session_(session) {
  Reset();
  session_.AddListener(this);
}

Register32Session::~Register32Session() {
  session_.RemoveListener(this);
}

// Duplicates are not filtered, so a listener added twice is notified twice.
void Register32Session::AddListener(RegisterSessionListener* listener) {
  listeners_.push_back(listener);
}

void Register32Session::RemoveListener(RegisterSessionListener* listener) {
  std::erase(listeners_, listener);
}

void Register32Session::Notify(unsigned parts) {
  for (RegisterSessionListener* listener : listeners_) listener->SessionChanged(parts);
}

// A controller change rebuilds everything and is announced as controller, image and page-flag
// changes. Option changes are passed on, and the byte session's image and page-flag changes are
// ignored.
void Register32Session::SessionChanged(unsigned parts) {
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
  image_.assign(info.pages32.size() * kWords32PerPage, 0);
  previous_ = image_;
  // Every page starts out selected for Read All.
  flags_.assign(info.pages32.size(), 1);
}

std::vector<std::string> Register32Session::PageBoxEntries() const {
  return Page32BoxEntries(Description(), session_.HideReserve());
}

std::optional<AddressRange32> Register32Session::ReadRangeOf(size_t row,
                                                             platform::UserPrompt& prompt) const {
  std::optional<AddressRange32> range = ReadRange32FromRow(rows_, row);
  if (!range) prompt.Message(kWrongAddrMessage);
  return range;
}

// Addresses outside every known page read as 0.
uint32_t Register32Session::Value(uint32_t address) const {
  const std::optional<size_t> at = ImagePosition32(Description(), address);
  return at ? image_[*at] : 0;
}

void Register32Session::StoreValue(uint32_t address, uint32_t value) {
  const std::optional<size_t> at = ImagePosition32(Description(), address);
  if (!at) return;
  image_[*at] = value;
  Notify(kSessionImage);
}

uint32_t Register32Session::PreviousValue(uint32_t address) const {
  const std::optional<size_t> at = ImagePosition32(Description(), address);
  return at ? previous_[*at] : 0;
}

// Pairs the words with Range32Addresses in order. Any surplus on either side is dropped, and
// addresses with no image position are skipped. A word whose value differs from previous_ is
// shaded as changed. Otherwise it keeps its own shade, and previous_ is then updated to the new
// value.
std::vector<Cell32Shade> Register32Session::FinishRead(const AddressRange32& range,
                                                       std::span<const uint32_t> words) {
  const std::vector<uint32_t> addresses = Range32Addresses(range.first, range.last);
  std::vector<Cell32Shade> shades;
  for (size_t i = 0; i < addresses.size() && i < words.size(); ++i) {
    const std::optional<size_t> at = ImagePosition32(Description(), addresses[i]);
    if (!at) continue;
    image_[*at] = words[i];
    if (addresses[i] < range.first || addresses[i] > range.last) continue;
    const CellShade own = ShadeOf(addresses[i]);
    shades.push_back({addresses[i], previous_[*at] != image_[*at] ? CellShade::kChanged : own});
    previous_[*at] = image_[*at];
  }
  Notify(kSessionImage);
  return shades;
}

void Register32Session::SetPageFlag(size_t position, bool on) {
  if (position >= flags_.size()) return;
  flags_[position] = on ? 1 : 0;
  Notify(kSessionPageFlags);
}

// A row covers kPageSelect32Columns positions starting at screen.first + row * columns, clipped to
// the screen end and the flag count. All of them take the opposite of the row's first flag.
void Register32Session::ToggleRow(const Page32Screen& screen, size_t row) {
  const size_t first = screen.first + row * kPageSelect32Columns;
  if (first >= flags_.size() || first >= screen.end) return;
  const uint8_t state = flags_[first] != 0 ? 0 : 1;
  for (size_t p = first; p < first + kPageSelect32Columns && p < screen.end && p < flags_.size();
       ++p)
    flags_[p] = state;
  Notify(kSessionPageFlags);
}

void Register32Session::ToggleAll() {
  if (flags_.empty()) return;
  // Every flag takes the opposite of the first flag's state.
  std::fill(flags_.begin(), flags_.end(), flags_[0] != 0 ? 0 : 1);
  Notify(kSessionPageFlags);
}

// Relies on flags_ having one entry per pages32 page, which Reset sets up from the same
// description. A page is selected only when it is flagged and ReadsPage32 accepts it under the
// current ReadReserve option.
std::vector<uint8_t> Register32Session::StartReadAll() const {
  std::vector<uint8_t> selection(flags_.size(), 0);
  size_t position = 0;
  for (const auto& [pageId, page] : Description().pages32) {
    selection[position] = flags_[position] != 0 && ReadsPage32(page, session_.ReadReserve());
    ++position;
  }
  return selection;
}

// Each position indexes both image32, in kPage32Bytes slots, and image_, in kWords32PerPage slots.
// Positions outside either are skipped. The page id is found by walking pages32 to that position.
// Every word of a read page is shaded, not only the page's listed range.
std::vector<Cell32Shade> Register32Session::FinishReadAll(std::span<const uint8_t> image32,
                                                          std::span<const size_t> pagesRead) {
  std::vector<Cell32Shade> shades;
  for (size_t position : pagesRead) {
    if (position >= flags_.size() || (position + 1) * kPage32Bytes > image32.size()) continue;
    uint32_t words[kWords32PerPage];
    std::memcpy(words, image32.data() + position * kPage32Bytes, kPage32Bytes);
    const size_t first = position * kWords32PerPage;
    const uint32_t pageId =
        std::next(Description().pages32.begin(), static_cast<std::ptrdiff_t>(position))->first;
    for (size_t word = 0; word < kWords32PerPage; ++word) {
      const uint32_t address = pageId * 256 + static_cast<uint32_t>(word * 4);
      image_[first + word] = words[word];
      const bool changed = image_[first + word] != previous_[first + word];
      shades.push_back({address, changed ? CellShade::kChanged : ShadeOf(address)});
      previous_[first + word] = image_[first + word];
    }
  }
  Notify(kSessionImage);
  return shades;
}

// The scaler is stopped first and that result is posted. A failed stop returns before any read.
// The value is stored only when the read succeeds and the address maps to an image position.
int32_t Register32Session::ReadCell(CLxComm& comm, ResultSink& results, uint32_t address) {
  const int32_t stopped = comm.ScalerStop();
  results.PostResult(stopped);
  if (stopped != 0) return stopped;
  uint32_t value = 0;
  const int32_t result = comm.Read32BitRegEx(address, &value);
  if (result == 0)
    if (auto at = ImagePosition32(Description(), address)) {
      image_[*at] = value;
      Notify(kSessionImage);
    }
  results.PostResult(result);
  return result;
}

// Reads back even after a failed write and stores whatever the read returns. The result prefers
// the write error, then the read error, then kResultNotWritable when the read-back differs from
// the value written.
int32_t Register32Session::WriteWord(CLxComm& comm, uint32_t address, uint32_t value) {
  const int32_t written = comm.Write32BitRegEx(address, value);
  uint32_t readBack = 0;
  const int32_t read = comm.Read32BitRegEx(address, &readBack);
  if (read == 0)
    if (auto at = ImagePosition32(Description(), address)) image_[*at] = readBack;
  Notify(kSessionImage);
  // A failed write is never hidden by a read that happens to find the value.
  if (written != 0) return written;
  if (read != 0) return read;
  return readBack == value ? 0 : kResultNotWritable;
}

// The 0xFFFFFFFF mask allows the full word. The writer holds comm by reference, so it must not
// outlive comm.
CellWriter Register32Session::WriterOf(CLxComm& comm, uint32_t address) {
  return {0xFFFFFFFF,
          [this, &comm, address](uint32_t value) { return WriteWord(comm, address, value); },
          [this, address] { return Value(address); }, [this] { Notify(kSessionImage); }};
}

int32_t Register32Session::CommitCell(CLxComm& comm, ResultSink& results,
                                      platform::UserPrompt& prompt, std::optional<uint32_t> address,
                                      std::string_view text) {
  // A missing address is passed as false, with 0 as the placeholder address for the writer.
  return CommitCellText(comm, results, prompt, address.has_value(), text,
                        WriterOf(comm, address.value_or(0)));
}

int32_t Register32Session::SetBit(CLxComm& comm, ResultSink& results, uint32_t address,
                                  std::string_view cellText, int bit, bool on, uint32_t& shown) {
  return SetCellBit(comm, results, cellText, bit, on, WriterOf(comm, address), shown);
}

}  // namespace vorlik::regdesk
