/*
 * Holds the state of the 16-bit register view. This is the settings read from the settings file,
 * the selected controller's description and grid rows, the byte image with its previous copy, and
 * listeners told which parts changed through bit flags. Selecting a controller or changing the
 * register info folder sends controller changes that dependants such as the 32-bit session use to
 * rebuild. Reads fill image_ and then TakeRead shades them against previous_. Writes go through
 * RegisterAccess under a key built from the current image, followed by a read-back.
 */
#include "register_session.h"

#include <algorithm>
#include <filesystem>

#include "cell_value.h"
#include "comm_ids.h"
#include "debug_mode.h"
#include "page_box.h"
#include "page_selection.h"
#include "register_access.h"

namespace vorlik::regdesk {

namespace {

// Controller 65's registers that a read must not touch.
bool MustNotRead(int32_t scalerId, uint16_t address) {
  // Only scaler id 65 has these two addresses blocked; every other address and controller reads
  // normally.
  return scalerId == 65 && (address == 0xFDE6 || address == 0xFDE7);
}

}  // namespace

// Settings are loaded once here and written back only by SaveSettings.
RegisterSession::RegisterSession(ScalerRegistry& registry, std::string settingsPath,
                                 std::string programFolder)
    : registry_(registry),
      settingsPath_(std::move(settingsPath)),
      programFolder_(std::move(programFolder)),
      settings_(ReadRegDeskSettings(settingsPath_)) {}

void RegisterSession::AddListener(RegisterSessionListener* listener) {
  // A listener already present is not added again, so each listener hears a change at most once.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void RegisterSession::RemoveListener(RegisterSessionListener* listener) {
  std::erase(listeners_, listener);
}

void RegisterSession::Notify(unsigned parts) {
  // A listener may remove itself while it hears the change.
  const std::vector<RegisterSessionListener*> listeners = listeners_;
  // Because the loop runs over a copy, a listener added during the loop is not called until the
  // next change.
  for (RegisterSessionListener* listener : listeners) listener->SessionChanged(parts);
}

// The grid rows depend on the hide-reserve option, so they are rebuilt. Setting the current value
// again changes nothing and notifies nobody.
void RegisterSession::SetHideReserve(bool on) {
  if (HideReserve() == on) return;
  settings_.hideReserve = on ? 1 : 0;
  rows_ = GridRows(description_, on);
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

// No listener is told of this change, and it reaches the file only through SaveSettings.
void RegisterSession::SetRegCheck(int32_t checkType, const std::string& infoPath) {
  settings_.regCheckType = checkType;
  settings_.dummyInfoOrDefaultRegPath = infoPath;
}

void RegisterSession::SetPageFlag(uint16_t page, bool on) {
  // Page numbers at or past kPageCount are ignored without notice.
  if (page >= kPageCount) return;
  settings_.pageSelect[page] = on ? 1 : 0;
  Notify(kSessionPageFlags);
}

void RegisterSession::SetAllPageFlags(bool on) {
  settings_.pageSelect.fill(on ? 1 : 0);
  Notify(kSessionPageFlags);
}

bool RegisterSession::SaveSettings() const {
  return WriteRegDeskSettings(settings_, settingsPath_);
}

// The id is recorded even when the name is null or unchanged. An unknown name is loaded by id and
// then looked up again by name. A load that succeeds without producing that name still fails. On
// success the description is copied, the grid is rebuilt and both images are zeroed before
// listeners hear of the controller and image change.
RegisterSession::Selection RegisterSession::SelectController(int32_t scalerId,
                                                             const std::string* name,
                                                             platform::UserPrompt& prompt) {
  lastScalerId_ = scalerId;
  if (name == nullptr || *name == scalerName_) return Selection::kUnchanged;
  if (registry_.Find(*name) == nullptr && !registry_.LoadById(scalerId, prompt))
    return Selection::kFailed;
  const ScalerInfo* found = registry_.Find(*name);
  if (found == nullptr) return Selection::kFailed;
  scalerName_ = *name;
  description_ = *found;
  rows_ = GridRows(description_, HideReserve());
  image_.fill(0);
  previous_.fill(0);
  Notify(kSessionController | kSessionImage);
  return Selection::kSelected;
}

bool RegisterSession::SetRegisterInfoPath(const std::string& path) {
  if (path.empty()) return false;
  // A path not starting with '/' is appended to the program folder as is, with no separator added.
  const std::string folder = path.front() == '/' ? path : programFolder_ + path;
  std::error_code error;
  // A path that is not an existing folder leaves the previous path and the registry untouched.
  if (!std::filesystem::is_directory(folder, error)) return false;
  registerInfoPath_ = folder.back() == '/' ? folder : folder + '/';
  // Clearing the registry makes later selections load descriptions again from the new folder. The
  // current description and name stay as they are.
  registry_.Clear();
  Notify(kSessionController);
  return true;
}

std::string RegisterSession::DatabaseFolder() const {
  // Uses the register info folder when one is set, otherwise the program folder, followed by the
  // scaler name and a trailing '/'.
  return (registerInfoPath_.empty() ? programFolder_ : registerInfoPath_) + scalerName_ + '/';
}

std::vector<std::string> RegisterSession::PageBoxEntries() const {
  std::vector<std::string> entries;
  for (uint16_t page : ListedPages(description_, HideReserve()))
    entries.push_back(PageBoxEntry(description_.pages.at(page)));
  return entries;
}

std::optional<AddressRange> RegisterSession::ReadRangeOf(size_t row,
                                                         platform::UserPrompt& prompt) const {
  std::optional<AddressRange> range = ReadRangeFromRow(rows_, row);
  if (!range) prompt.Message(kWrongAddrMessage);
  return range;
}

void RegisterSession::StoreValue(uint16_t address, uint8_t value) {
  image_[address] = value;
  Notify(kSessionImage);
}

// The range is inclusive. The loop counter is 32-bit so that a last address of 0xFFFF ends the
// loop instead of wrapping. Listeners are not told here, so callers notify once after all their
// reads.
std::vector<CellShade> RegisterSession::TakeRead(uint16_t first, uint16_t last) {
  std::vector<CellShade> shades;
  if (last < first) return shades;
  for (uint32_t a = first; a <= last; ++a)
    shades.push_back(ShadeAfterRead(ShadeOf(static_cast<uint16_t>(a)), previous_[a], image_[a]));
  std::copy(image_.begin() + first, image_.begin() + last + 1, previous_.begin() + first);
  return shades;
}

std::vector<CellShade> RegisterSession::FinishRead(uint16_t first, uint16_t last) {
  std::vector<CellShade> shades = TakeRead(first, last);
  Notify(kSessionImage);
  return shades;
}

// Hidden pages are cleared in the stored settings themselves, not just in the returned copy.
// Listeners hear about it only when a flag actually changed.
std::array<uint8_t, kPageCount> RegisterSession::StartReadAll() {
  const auto before = settings_.pageSelect;
  ClearHiddenPageFlags(settings_.pageSelect, description_, HideReserve());
  if (before != settings_.pageSelect) Notify(kSessionPageFlags);
  return settings_.pageSelect;
}

std::vector<RegisterSession::PageShades> RegisterSession::FinishReadAll(
    std::span<const uint8_t, kImageSize> read, std::span<const uint16_t> pagesRead) {
  std::vector<PageShades> pages;
  for (uint16_t page : pagesRead) {
    if (page >= kPageCount) continue;
    const auto first = static_cast<uint16_t>(page << 8);
    // Copies the whole page: page 0x12 covers image bytes 0x1200 to 0x12FF.
    std::copy_n(read.begin() + first, 0x100, image_.begin() + first);
    pages.push_back({page, TakeRead(first, static_cast<uint16_t>(first | 0xFF))});
  }
  Notify(kSessionImage);
  return pages;
}

int32_t RegisterSession::ReadCell(CLxComm& comm, ResultSink& results, uint16_t address) {
  const int32_t stopped = comm.ScalerStop();
  results.PostResult(stopped);
  if (stopped != 0) return stopped;
  // Blocked registers get kResultCannotRead after the stop result has already been posted, so two
  // results are posted.
  if (MustNotRead(description_.scalerId, address)) {
    results.PostResult(kResultCannotRead);
    return kResultCannotRead;
  }
  const RegisterAccess access(description_, {.readReserve = ReadReserve()}, comm);
  uint8_t value = 0;
  // ReadPlain runs the domain check of the controllers that lock pages before ReadRegEx.
  const int32_t result = comm::IsMcuAddress(address) ? comm.ReadMcuReg(address & 0xFF, &value)
                                                     : access.ReadPlain(address, value);
  if (result == 0) StoreValue(address, value);
  results.PostResult(result);
  return result;
}

int32_t RegisterSession::WriteCell(CLxComm& comm, uint16_t address, uint8_t value) {
  const RegisterAccess access(description_, {.readReserve = ReadReserve()}, comm);
  uint8_t readBack = 0;
  // The key is built from the selector bytes held in the image, so a port's index or page is taken
  // from its last known selector value.
  const int32_t result =
      access.WriteByKey(WriteKey(description_, image_, address), value, 0, readBack);
  // A read-back that differs still says what the register holds.
  if (result == 0 || result == kResultNotWritable) StoreValue(address, readBack);
  return result;
}

CellWriter RegisterSession::WriterOf(CLxComm& comm, uint16_t address) {
  return {0xFF,
          [this, &comm, address](uint32_t value) {
            // Values above a byte are cut to their low byte here; the 0xFF mask bounds what the
            // writer is meant to receive.
            return WriteCell(comm, address, static_cast<uint8_t>(value));
          },
          [this, address] { return uint32_t{image_[address]}; }, [this] { Notify(kSessionImage); }};
}

int32_t RegisterSession::CommitCell(CLxComm& comm, ResultSink& results,
                                    platform::UserPrompt& prompt, std::optional<uint16_t> address,
                                    std::string_view text) {
  return CommitCellText(comm, results, prompt, address.has_value(), text,
                        WriterOf(comm, address.value_or(0)));
}

int32_t RegisterSession::SetBit(CLxComm& comm, ResultSink& results, uint16_t address,
                                std::string_view cellText, int bit, bool on, uint8_t& shown) {
  // The shared bit helper works on 32-bit values, so the result is narrowed to a byte for the
  // caller.
  uint32_t held = 0;
  const int32_t result =
      SetCellBit(comm, results, cellText, bit, on, WriterOf(comm, address), held);
  shown = static_cast<uint8_t>(held);
  return result;
}

int32_t RegisterSession::RunDebugMode(CLxComm& comm, ResultSink& results) {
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
