// The register tool's session: what every window of the tool shares instead of keeping copies:
// the selected controller (its description, name and database folder), the 16-bit image with the
// values of the previous read, and the options and page flags of section "CtrlReg". Windows
// observe it through RegisterSessionListener and turn clicks into its calls; it is the 8/16-bit
// page's RegisterPageSession, and every rule of that page that needs no widget runs here. It
// belongs to the user-interface thread; only a batch read writes ImageForRead() on the worker,
// while the modal progress window keeps every other caller away.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/scaler_info.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_operation.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/session/cell_commit.h"
#include "plugins/regdesk/core/session/regdesk_settings.h"
#include "plugins/regdesk/core/session/register_page.h"
#include "plugins/regdesk/core/session/register_page_session.h"

namespace vorlik::regdesk {

// The scaler ID before the host has identified a controller.
inline constexpr int32_t kInitialScalerId = 42;
// "Register Can't Read!": a register that must not be read.
inline constexpr int32_t kResultCannotRead = 0x0212;

class RegisterSession : public RegisterPageSession {
 public:
  // Reads section "CtrlReg" of `settingsPath`. A relative database folder (no register-info path
  // given) is taken inside `programFolder` (ending in "/"). `registry` is the tool's registry of
  // loaded descriptions.
  RegisterSession(ScalerRegistry& registry, std::string settingsPath, std::string programFolder);
  RegisterSession(const RegisterSession&) = delete;
  RegisterSession& operator=(const RegisterSession&) = delete;

  void AddListener(RegisterSessionListener* listener) override;
  void RemoveListener(RegisterSessionListener* listener) override;

  // Settings.
  const RegDeskSettings& Settings() const { return settings_; }
  bool HideReserve() const { return settings_.hideReserve != 0; }
  bool ReadReserve() const { return settings_.readReserve != 0; }
  void SetHideReserve(bool on);
  void SetReadReserve(bool on);
  // "Block reads": Read All takes each run of plain registers with one read.
  bool BlockReads() const { return settings_.blockReads != 0; }
  void SetBlockReads(bool on);
  void SetAllPageFlags(bool on) { SetPageFlags(0, kPageCount, on); }
  // The compare window's backup dump and its "Just show difference" box.
  void SetBackupFilePath(const std::string& path) { settings_.backupFilePath = path; }
  void SetJustShowDifference(bool on) { settings_.justShowDifference = on ? 1 : 0; }
  // Written when the register page closes; false when the file could not be written.
  bool SaveSettings() const;
  // The check window's choice: "enumRegCheckType" and "strDummyInfoOrDefaultRegPath".
  void SetRegCheck(int32_t checkType, const std::string& infoPath);
  void SetCheckFailingOnly(bool on) { settings_.checkFailingOnly = on ? 1 : 0; }
  // Where the program's outside libraries are, ending in "/".
  const std::string& ProgramFolder() const { return programFolder_; }

  // Controller selection (message 1126). The ID is recorded in any case. Nothing changes when
  // `name` is null or names the current controller, or when no description of it can be loaded
  // (the registry has shown why).
  enum class Selection { kUnchanged, kSelected, kFailed };
  Selection SelectController(int32_t scalerId, const std::string* name,
                             platform::UserPrompt& prompt);
  // Message 1144: a folder that exists (a relative one inside the program folder) becomes the
  // root of the controllers' databases and the registry is emptied; false (nothing changes) for
  // one that does not.
  bool SetRegisterInfoPath(const std::string& path);

  int32_t LastScalerId() const { return lastScalerId_; }
  const ScalerInfo& Description() const override { return description_; }
  const std::string& ScalerName() const { return scalerName_; }
  // Register-info path + scaler name + "/"; the program folder + scaler name + "/" while no
  // register-info path is set.
  std::string DatabaseFolder() const;
  bool Has32BitMap() const { return description_.page32Count != 0; }

  // The grid: 16 rows of 16 registers per listed page.
  const std::vector<uint32_t>& Rows() const { return rows_; }
  int Columns() const override { return kGridColumns - 1; }
  size_t RowCount() const override { return rows_.size(); }
  std::string RowHeaderAt(size_t row) const override;
  std::string ColumnHeader(int col) const override;
  std::optional<uint32_t> AddressAt(GridCell cell) const override;
  std::optional<GridCell> CellOf(uint32_t address) const override;
  CellShade ShadeOf(uint32_t address) const override;
  std::string ValueText(uint32_t value) const override;
  std::vector<std::string> PageBoxEntries() const override;
  int EntryOfRow(std::span<const std::string> entries, size_t row) const override;
  std::optional<size_t> FirstRowOfEntry(std::string_view entry) const override;
  // The range "Read" reads from grid row `row`; "Wrong addr!" and no value for a row the grid
  // does not have (a description without pages has none).
  std::optional<AddressRange> ReadRangeOf(size_t row, platform::UserPrompt& prompt) const override;
  OperationCode RangeReadOperation() const override { return OperationCode::kReadRange; }
  // Reads straight into the image (ImageForRead).
  int32_t RunRangeRead(CLxComm& comm, const AddressRange& range, BatchProgress progress) override;
  std::vector<RegisterShade> TakeRangeRead(const AddressRange& range) override;

  // The image.
  std::span<const uint8_t, kImageSize> Image() const { return image_; }
  std::span<const uint8_t, kImageSize> PreviousImage() const { return previous_; }
  uint32_t Value(uint32_t address) const override;
  // Where a range read puts its values; FinishRead follows it.
  std::span<uint8_t, kImageSize> ImageForRead() { return image_; }
  void StoreValue(uint16_t address, uint8_t value);
  // After a range read: the shades of first .. last (red where the value changed); the range is
  // then copied to the previous image.
  std::vector<CellShade> FinishRead(uint16_t first, uint16_t last);

  // Read All's page flags: one per page number, kept in "CtrlReg".
  PageSelectLayout PageSelect() const override { return kPageSelect16; }
  size_t PageFlagCount() const override { return kPageCount; }
  bool PageFlag(size_t page) const override;
  void SetPageFlags(size_t first, size_t end, bool on) override;
  std::string PageCaption(size_t page) const override;
  bool ShowsPageBox(size_t page) const override;
  // Read All: the page flags it reads (reserved ones cleared when hidden).
  std::vector<uint8_t> StartReadAll() override;
  OperationCode ReadAllOperation() const override { return OperationCode::kReadAll; }
  // Reads into a buffer of its own, not the image, which TakeReadAll hands to FinishReadAll.
  int32_t RunReadAll(CLxComm& comm, std::span<const uint8_t> selection, BatchProgress progress,
                     std::string& text) override;
  std::vector<RegisterShade> TakeReadAll() override;
  // After Read All into `read` (a buffer of its own, not the image): the pages it read whole
  // (`pagesRead`) take their values from it and become the previous image; their shades are
  // given (red where a value changed). The pages a failure or a cancel left unread keep what they
  // held and are not given: they were not read.
  struct PageShades {
    uint16_t page;
    std::vector<CellShade> shades;  // offsets 0 .. 255
  };
  std::vector<PageShades> FinishReadAll(std::span<const uint8_t, kImageSize> read,
                                        std::span<const uint16_t> pagesRead);

  // Device actions of the page, each starting with ScalerStop; every device result goes to
  // `results`. Cell read (a click): the value goes into the image.
  int32_t ReadCell(CLxComm& comm, ResultSink& results, uint32_t address) override;
  // Cell edit and slider commit of the selected cell (none: "Select a cell first!" and 519). An
  // empty text writes nothing and gives 0; a text that is no byte shows "Error value" and gives
  // 519. The value read back goes into the image, which the cell shows afterwards.
  int32_t CommitCell(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                     std::optional<uint32_t> address, std::string_view text) override;
  // Bit box `bit` of the selected cell turned on or off: the cell's value (empty text: 0, a text
  // that is no byte: the image's value) with that bit changed is written; `shown` gets the value
  // the cell and boxes show afterwards.
  int32_t SetBit(CLxComm& comm, ResultSink& results, uint32_t address, std::string_view cellText,
                 int bit, bool on, uint32_t& shown) override;
  // Debug Mode: the qualifying files of the database folder's "WD_DB/", run in name order.
  int32_t RunDebugMode(CLxComm& comm, ResultSink& results);

 private:
  void Notify(unsigned parts);
  // The shades of first .. last after a read, which then become the previous image.
  std::vector<CellShade> TakeRead(uint16_t first, uint16_t last);
  int32_t WriteCell(CLxComm& comm, uint16_t address, uint8_t value);
  CellWriter WriterOf(CLxComm& comm, uint16_t address);
  // The rows and where each page's first row is.
  void BuildRows();

  ScalerRegistry& registry_;
  std::string settingsPath_;
  std::string programFolder_;
  RegDeskSettings settings_;
  std::string registerInfoPath_;
  std::string scalerName_;
  ScalerInfo description_;
  int32_t lastScalerId_ = kInitialScalerId;
  std::vector<uint32_t> rows_;
  // The grid row (from 0) of the first row of each page; -1 for pages not listed.
  std::array<int, kPageCount> pageRows_{};
  std::array<uint8_t, kImageSize> image_{};
  std::array<uint8_t, kImageSize> previous_{};
  // What RunReadAll read, until TakeReadAll.
  std::vector<uint8_t> readAll_;
  std::vector<uint16_t> pagesRead_;
  std::vector<RegisterSessionListener*> listeners_;
};

}  // namespace vorlik::regdesk
