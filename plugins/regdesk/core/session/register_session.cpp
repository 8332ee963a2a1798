/*
 * Session of the 8/16-bit register page. It holds the settings read at construction, the selected
 * controller's description, the grid rows with a page-to-first-row table, and a byte image
 * alongside the previous read's image. Selecting a controller rebuilds the rows and zeroes both
 * images. Range reads fill the image directly, while Read All fills a private buffer. The
 * Take/Finish methods then compare the new values against the previous image for shading, copy
 * them into it, and notify listeners with SessionPart bits. Cell actions stop the scaler first and
 * go through RegisterAccess or a CellWriter built by WriterOf.
 */
#include "plugins/regdesk/core/session/register_session.h"

#include <algorithm>
#include <filesystem>

#include "common/comm/comm_ids.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/debug_mode.h"
#include "plugins/regdesk/core/session/page_box.h"
#include "plugins/regdesk/core/session/page_selection.h"

namespace vorlik::regdesk {

namespace {

// Controller 65's registers that a read must not touch.
bool MustNotRead(int32_t scalerId, uint16_t address) {
  return scalerId == 65 && (address == 0xFDE6 || address == 0xFDE7);
}

// Shades of consecutive registers from `first` on, by address, added to `into`.
std::vector<RegisterShade> ShadesFrom(uint32_t first, const std::vector<CellShade>& shades,
                                      std::vector<RegisterShade> into = {}) {
  // `into` is taken by value and returned, so callers can chain page after page without copying,
  // as TakeReadAll does with std::move.
  for (size_t i = 0; i < shades.size(); ++i)
    into.push_back({first + static_cast<uint32_t>(i), shades[i]});
  return into;
}

}  // namespace

RegisterSession::RegisterSession(ScalerRegistry& registry, std::string settingsPath,
                                 std::string programFolder)
    : registry_(registry),
      settingsPath_(std::move(settingsPath)),
      programFolder_(std::move(programFolder)),
      settings_(ReadRegDeskSettings(settingsPath_)) {
  // -1 marks a page with no grid rows; BuildRows fills in the real entries once a description is
  // selected.
  pageRows_.fill(-1);
}

void RegisterSession::AddListener(RegisterSessionListener* listener) {
  // The same listener is kept only once, so a second AddListener does not make it hear each change
  // twice.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void RegisterSession::RemoveListener(RegisterSessionListener* listener) {
  std::erase(listeners_, listener);
}

// The copy keeps the loop valid while listeners_ changes during a callback.
void RegisterSession::Notify(unsigned parts) {
  // A listener may remove itself while it hears the change.
  const std::vector<RegisterSessionListener*> listeners = listeners_;
  for (RegisterSessionListener* listener : listeners) listener->SessionChanged(parts);
}

void RegisterSession::SetHideReserve(bool on) {
  // Setting the value a flag already has neither rebuilds nor notifies.
  if (HideReserve() == on) return;
  settings_.hideReserve = on ? 1 : 0;
  // Rows are rebuilt before the notification, so listeners that query the grid see the new rows.
  BuildRows();
  Notify(kSessionOptions);
}

void RegisterSession::SetReadReserve(bool on) {
  if (ReadReserve() == on) return;
  settings_.readReserve = on ? 1 : 0;
  Notify(kSessionOptions);
}

void RegisterSession::SetBlockReads(bool on) {
  if (BlockReads() == on) return;
  settings_.blockReads = on ? 1 : 0;
  Notify(kSessionOptions);
}

// The check settings change without any notification.
void RegisterSession::SetRegCheck(int32_t checkType, const std::string& infoPath) {
  settings_.regCheckType = checkType;
  settings_.dummyInfoOrDefaultRegPath = infoPath;
}

bool RegisterSession::PageFlag(size_t page) const {
  return page < settings_.pageSelect.size() && settings_.pageSelect[page] != 0;
}

void RegisterSession::SetPageFlags(size_t first, size_t end, bool on) {
  // An end past the stored flags is clamped, and an empty range returns without notifying.
  end = std::min(end, settings_.pageSelect.size());
  if (first >= end) return;
  std::fill(settings_.pageSelect.begin() + static_cast<std::ptrdiff_t>(first),
            settings_.pageSelect.begin() + static_cast<std::ptrdiff_t>(end), on ? 1 : 0);
  Notify(kSessionPageFlags);
}

std::string RegisterSession::PageCaption(size_t page) const {
  return platform::HexDigits(page);
}

bool RegisterSession::ShowsPageBox(size_t page) const {
  // Positions at kPageCount or beyond never show a box.
  return page < kPageCount &&
         regdesk::ShowsPageBox(description_, static_cast<uint16_t>(page), HideReserve());
}

bool RegisterSession::SaveSettings() const {
  return WriteRegDeskSettings(settings_, settingsPath_);
}

RegisterSession::Selection RegisterSession::SelectController(int32_t scalerId,
                                                             const std::string* name,
                                                             platform::UserPrompt& prompt) {
  // The id is recorded even when the selection turns out unchanged or fails.
  lastScalerId_ = scalerId;
  if (name == nullptr || *name == scalerName_) return Selection::kUnchanged;
  // Loading by id is attempted only when the name is not already registered. The name is looked up
  // again afterwards because the load may not have registered that name.
  if (registry_.Find(*name) == nullptr && !registry_.LoadById(scalerId, prompt))
    return Selection::kFailed;
  const ScalerInfo* found = registry_.Find(*name);
  if (found == nullptr) return Selection::kFailed;
  scalerName_ = *name;
  description_ = *found;
  BuildRows();
  // Both images are zeroed so that the first read after a switch compares against zeros, not
  // against the old controller's values.
  image_.fill(0);
  previous_.fill(0);
  Notify(kSessionController | kSessionImage);
  return Selection::kSelected;
}

bool RegisterSession::SetRegisterInfoPath(const std::string& path) {
  if (path.empty()) return false;
  // A relative path is appended directly to programFolder_; for example "db" becomes
  // programFolder_ + "db", and then "db/". The error_code overload makes a missing or unreadable
  // path return false without throwing, and nothing changes in that case.
  const std::string folder = path.front() == '/' ? path : programFolder_ + path;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  registerInfoPath_ = folder.back() == '/' ? folder : folder + '/';
  // The registry is cleared so that descriptions load again from the new folder; the current
  // description_ stays as it was.
  registry_.Clear();
  Notify(kSessionController);
  return true;
}

std::string RegisterSession::DatabaseFolder() const {
  // With registerInfoPath_ "/data/regs/" and scaler "A1", the result is "/data/regs/A1/"; with no
  // path set, programFolder_ is used instead.
  return (registerInfoPath_.empty() ? programFolder_ : registerInfoPath_) + scalerName_ + '/';
}

void RegisterSession::BuildRows() {
  rows_ = GridRows(description_, HideReserve());
  pageRows_.fill(-1);
  // A row whose low byte is 0 starts its page, so pageRows_[page] gets that row's index and hidden
  // pages stay at -1.
  for (size_t row = 0; row < rows_.size(); ++row)
    if ((rows_[row] & 0xFF) == 0) pageRows_[rows_[row] >> 8] = static_cast<int>(row);
}

std::string RegisterSession::RowHeaderAt(size_t row) const {
  return row < rows_.size() ? RowHeader(rows_[row]) : std::string();
}

std::string RegisterSession::ColumnHeader(int col) const {
  // Column 1 gives "0" and column 16 gives "F".
  return platform::HexDigits(static_cast<uint32_t>((col - 1) & 0xF));
}

std::optional<uint32_t> RegisterSession::AddressAt(GridCell cell) const {
  // Grid rows count from 1 because row 0 holds the headers, so cell row 1 maps to rows_[0];
  // columns run from 1 to 16.
  if (cell.row <= 0 || cell.col <= 0 || cell.col >= kGridColumns ||
      static_cast<size_t>(cell.row) > rows_.size())
    return std::nullopt;
  return CellAddress(static_cast<uint16_t>(rows_[static_cast<size_t>(cell.row) - 1]), cell.col);
}

std::optional<GridCell> RegisterSession::CellOf(uint32_t address) const {
  if (address >= kImageSize) return std::nullopt;
  const int first = pageRows_[address >> 8];
  if (first < 0) return std::nullopt;
  // For 0x9F35 with pageRows_[0x9F] = 32, the cell is row 32 + 1 + 3 = 36 and column 5 + 1 = 6.
  return GridCell{first + 1 + static_cast<int>((address >> 4) & 0xF),
                  static_cast<int>(address & 0xF) + 1};
}

CellShade RegisterSession::ShadeOf(uint32_t address) const {
  return address < kImageSize ? AddressShade(description_, static_cast<uint16_t>(address))
                              : CellShade::kReserved;
}

std::string RegisterSession::ValueText(uint32_t value) const {
  // Only the low byte is shown.
  return CellText(static_cast<uint8_t>(value));
}

uint32_t RegisterSession::Value(uint32_t address) const {
  return address < kImageSize ? image_[address] : 0;
}

int RegisterSession::EntryOfRow(std::span<const std::string> entries, size_t row) const {
  if (row >= rows_.size()) return -1;
  return EntryOfPage(entries, static_cast<uint16_t>(rows_[row] >> 8));
}

std::optional<size_t> RegisterSession::FirstRowOfEntry(std::string_view entry) const {
  const std::optional<uint16_t> page = PageOfEntry(entry);
  return page ? FirstRowOfPage(rows_, *page) : std::nullopt;
}

std::vector<std::string> RegisterSession::PageBoxEntries() const {
  std::vector<std::string> entries;
  // at() finds every page here, because ListedPages takes its pages from the same description.
  for (uint16_t page : ListedPages(description_, HideReserve()))
    entries.push_back(PageBoxEntry(description_.pages.at(page)));
  return entries;
}

std::optional<AddressRange> RegisterSession::ReadRangeOf(size_t row,
                                                         platform::UserPrompt& prompt) const {
  std::optional<AddressRange> range = ReadRangeFromRow(rows_, row, kRowLastOffset);
  if (!range) prompt.Message(kWrongAddrMessage);
  return range;
}

int32_t RegisterSession::RunRangeRead(CLxComm& comm, const AddressRange& range,
                                      BatchProgress progress) {
  // The range is read straight into image_, while previous_ keeps the old values for TakeRangeRead
  // to compare against. Both ends are truncated to 16 bits.
  const RegisterAccess access(description_,
                              {.readReserve = ReadReserve(), .blockReads = BlockReads()}, comm);
  return ReadRange(access, static_cast<uint16_t>(range.first), static_cast<uint16_t>(range.last),
                   image_, progress);
}

std::vector<RegisterShade> RegisterSession::TakeRangeRead(const AddressRange& range) {
  return ShadesFrom(range.first, FinishRead(static_cast<uint16_t>(range.first),
                                            static_cast<uint16_t>(range.last)));
}

void RegisterSession::StoreValue(uint16_t address, uint8_t value) {
  image_[address] = value;
  Notify(kSessionImage);
}

std::vector<CellShade> RegisterSession::TakeRead(uint16_t first, uint16_t last) {
  std::vector<CellShade> shades;
  if (last < first) return shades;
  // Shades have to be computed before previous_ is overwritten, or no value would ever show as
  // changed.
  for (uint32_t a = first; a <= last; ++a)
    shades.push_back(ShadeAfterRead(ShadeOf(static_cast<uint16_t>(a)), previous_[a], image_[a]));
  // From here on, the next read of this range compares against these values.
  std::copy(image_.begin() + first, image_.begin() + last + 1, previous_.begin() + first);
  return shades;
}

std::vector<CellShade> RegisterSession::FinishRead(uint16_t first, uint16_t last) {
  std::vector<CellShade> shades = TakeRead(first, last);
  Notify(kSessionImage);
  return shades;
}

std::vector<uint8_t> RegisterSession::StartReadAll() {
  // Flags of pages that are hidden now are cleared first; listeners are told only when that
  // actually changed a flag.
  const auto before = settings_.pageSelect;
  ClearHiddenPageFlags(settings_.pageSelect, description_, HideReserve());
  if (before != settings_.pageSelect) Notify(kSessionPageFlags);
  return {settings_.pageSelect.begin(), settings_.pageSelect.end()};
}

int32_t RegisterSession::RunReadAll(CLxComm& comm, std::span<const uint8_t> selection,
                                    BatchProgress progress, std::string& text) {
  const RegisterAccess access(description_,
                              {.readReserve = ReadReserve(), .blockReads = BlockReads()}, comm);
  // A failure or a cancel must leave the image of the pages it did not read as it was.
  readAll_.assign(kImageSize, 0);
  // pagesRead_ is cleared so that it lists only the pages this run completes.
  pagesRead_.clear();
  return ReadAll(access, selection, std::span<uint8_t, kImageSize>(readAll_.data(), kImageSize),
                 progress, text, &pagesRead_);
}

std::vector<RegisterShade> RegisterSession::TakeReadAll() {
  // The buffer is emptied after each take, so a take without a preceding RunReadAll, or a second
  // take, returns no shades.
  if (readAll_.size() != kImageSize) return {};
  std::vector<RegisterShade> shades;
  for (const PageShades& page :
       FinishReadAll(std::span<const uint8_t, kImageSize>(readAll_.data(), kImageSize), pagesRead_))
    shades = ShadesFrom(static_cast<uint32_t>(page.page) << 8, page.shades, std::move(shades));
  readAll_ = {};
  pagesRead_.clear();
  return shades;
}

std::vector<RegisterSession::PageShades> RegisterSession::FinishReadAll(
    std::span<const uint8_t, kImageSize> read, std::span<const uint16_t> pagesRead) {
  std::vector<PageShades> pages;
  for (uint16_t page : pagesRead) {
    if (page >= kPageCount) continue;
    const auto first = static_cast<uint16_t>(page << 8);
    // Each page read is copied whole, 0x100 bytes, before TakeRead compares it against previous_.
    // Pages not listed in pagesRead keep both their images untouched.
    std::copy_n(read.begin() + first, 0x100, image_.begin() + first);
    pages.push_back({page, TakeRead(first, static_cast<uint16_t>(first | 0xFF))});
  }
  // Listeners are told once, even when no page was read.
  Notify(kSessionImage);
  return pages;
}

int32_t RegisterSession::ReadCell(CLxComm& comm, ResultSink& results, uint32_t wideAddress) {
  // The page's cells name only registers of the 16-bit map.
  const auto address = static_cast<uint16_t>(wideAddress);
  // The ScalerStop result is always posted, 0 included, and a failed stop ends the action before
  // any access.
  const int32_t stopped = comm.ScalerStop();
  results.PostResult(stopped);
  if (stopped != 0) return stopped;
  // Posted as a result like any device failure, with no read attempted.
  if (MustNotRead(description_.scalerId, address)) {
    results.PostResult(kResultCannotRead);
    return kResultCannotRead;
  }
  const RegisterAccess access(description_, {.readReserve = ReadReserve()}, comm);
  uint8_t value = 0;
  // ReadPlain runs the domain check of the controllers that lock pages before ReadRegEx.
  const int32_t result = comm::IsMcuAddress(address) ? comm.ReadMcuReg(address & 0xFF, &value)
                                                     : access.ReadPlain(address, value);
  // Only a successful read changes the image and notifies listeners.
  if (result == 0) StoreValue(address, value);
  results.PostResult(result);
  return result;
}

int32_t RegisterSession::WriteCell(CLxComm& comm, uint16_t address, uint8_t value) {
  const RegisterAccess access(description_, {.readReserve = ReadReserve()}, comm);
  uint8_t readBack = 0;
  const int32_t result =
      access.WriteByKey(WriteKey(description_, image_, address), value, 0, readBack);
  // A read-back that differs still says what the register holds.
  if (result == 0 || result == kResultNotWritable) StoreValue(address, readBack);
  return result;
}

CellWriter RegisterSession::WriterOf(CLxComm& comm, uint16_t address) {
  // The writer's mask 0xFF keeps values to one byte. The write lambda holds `comm` by reference
  // and `this`, so the writer must not be used after either is gone.
  return {0xFF,
          [this, &comm, address](uint32_t value) {
            return WriteCell(comm, address, static_cast<uint8_t>(value));
          },
          [this, address] { return uint32_t{image_[address]}; }, [this] { Notify(kSessionImage); }};
}

int32_t RegisterSession::CommitCell(CLxComm& comm, ResultSink& results,
                                    platform::UserPrompt& prompt, std::optional<uint32_t> address,
                                    std::string_view text) {
  // With no selection, the writer is built for address 0 and has_value() false goes alongside it
  // to CommitCellText.
  return CommitCellText(comm, results, prompt, address.has_value(), text,
                        WriterOf(comm, static_cast<uint16_t>(address.value_or(0))));
}

int32_t RegisterSession::SetBit(CLxComm& comm, ResultSink& results, uint32_t address,
                                std::string_view cellText, int bit, bool on, uint32_t& shown) {
  // The page address is truncated to the 16-bit map, as ReadCell does.
  return SetCellBit(comm, results, cellText, bit, on,
                    WriterOf(comm, static_cast<uint16_t>(address)), shown);
}

int32_t RegisterSession::RunDebugMode(CLxComm& comm, ResultSink& results) {
  // Same order as ReadCell: the stop result is always posted, and a failed stop returns before any
  // debug files are run.
  const int32_t stopped = comm.ScalerStop();
  results.PostResult(stopped);
  if (stopped != 0) return stopped;
  // Before a controller is selected there is no database folder to look in.
  const int32_t result =
      scalerName_.empty()
          ? 0
          : RunDebugModeFiles(DebugModeFiles(DatabaseFolder() + kDebugModeFolder), comm);
  results.PostResult(result);
  return result;
}

}  // namespace vorlik::regdesk
