// The register tool's session: what every window of the tool shares instead of keeping copies:
// the selected controller (its description, name and database folder), the 16-bit image with the
// values of the previous read, and the options and page flags of section "CtrlReg". Windows
// observe it through RegisterSessionListener and turn clicks into its calls; every rule of the
// 8/16-bit page that needs no widget runs here. It belongs to the user-interface thread; only a
// batch read writes ImageForRead() on the worker, while the modal progress window keeps every
// other caller away.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch_operation.h"
#include "batch_reads.h"
#include "cell_commit.h"
#include "lx_comm.h"
#include "regdesk_settings.h"
#include "register_page.h"
#include "scaler_info.h"
#include "scaler_registry.h"
#include "user_prompt.h"

namespace vorlik::regdesk {

// The scaler ID before the host has identified a controller.
inline constexpr int32_t kInitialScalerId = 42;
// "Register Can't Read!": a register that must not be read.
inline constexpr int32_t kResultCannotRead = 0x0212;

// The parts of the session a call changed.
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

class RegisterSession {
 public:
  // Reads section "CtrlReg" of `settingsPath`. A relative database folder (no register-info path
  // given) is taken inside `programFolder` (ending in "/"). `registry` is the tool's registry of
  // loaded descriptions.
  RegisterSession(ScalerRegistry& registry, std::string settingsPath, std::string programFolder);
  RegisterSession(const RegisterSession&) = delete;
  RegisterSession& operator=(const RegisterSession&) = delete;

  void AddListener(RegisterSessionListener* listener);
  void RemoveListener(RegisterSessionListener* listener);

  // Settings.
  const RegDeskSettings& Settings() const { return settings_; }
  bool HideReserve() const { return settings_.hideReserve != 0; }
  bool ReadReserve() const { return settings_.readReserve != 0; }
  void SetHideReserve(bool on);
  void SetReadReserve(bool on);
  // "Block reads": Read All takes each run of plain registers with one read.
  bool BlockReads() const { return settings_.blockReads != 0; }
  void SetBlockReads(bool on);
  void SetPageFlag(uint16_t page, bool on);
  void SetAllPageFlags(bool on);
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
  const ScalerInfo& Description() const { return description_; }
  const std::string& ScalerName() const { return scalerName_; }
  // Register-info path + scaler name + "/"; the program folder + scaler name + "/" while no
  // register-info path is set.
  std::string DatabaseFolder() const;
  bool Has32BitMap() const { return description_.page32Count != 0; }

  // The grid.
  const std::vector<uint16_t>& Rows() const { return rows_; }
  std::vector<std::string> PageBoxEntries() const;
  CellShade ShadeOf(uint16_t address) const { return AddressShade(description_, address); }
  // The range "Read" reads from grid row `row`; "Wrong addr!" and no value for a row the grid
  // does not have (a description without pages has none).
  std::optional<AddressRange> ReadRangeOf(size_t row, platform::UserPrompt& prompt) const;

  // The image.
  std::span<const uint8_t, kImageSize> Image() const { return image_; }
  std::span<const uint8_t, kImageSize> PreviousImage() const { return previous_; }
  // Where a range read puts its values; FinishRead follows it.
  std::span<uint8_t, kImageSize> ImageForRead() { return image_; }
  void StoreValue(uint16_t address, uint8_t value);
  // After a range read: the shades of first .. last (red where the value changed); the range is
  // then copied to the previous image.
  std::vector<CellShade> FinishRead(uint16_t first, uint16_t last);
  // Read All: the page flags it reads (reserved ones cleared when hidden).
  std::array<uint8_t, kPageCount> StartReadAll();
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
  int32_t ReadCell(CLxComm& comm, ResultSink& results, uint16_t address);
  // Cell edit and slider commit of the selected cell (none: "Select a cell first!" and 519). An
  // empty text writes nothing and gives 0; a text that is no byte shows "Error value" and gives
  // 519. The value read back goes into the image, which the cell shows afterwards.
  int32_t CommitCell(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                     std::optional<uint16_t> address, std::string_view text);
  // Bit box `bit` of the selected cell turned on or off: the cell's value (empty text: 0, a text
  // that is no byte: the image's value) with that bit changed is written; `shown` gets the value
  // the cell and boxes show afterwards.
  int32_t SetBit(CLxComm& comm, ResultSink& results, uint16_t address, std::string_view cellText,
                 int bit, bool on, uint8_t& shown);
  // Debug Mode: the qualifying files of the database folder's "WD_DB/", run in name order.
  int32_t RunDebugMode(CLxComm& comm, ResultSink& results);

 private:
  void Notify(unsigned parts);
  // The shades of first .. last after a read, which then become the previous image.
  std::vector<CellShade> TakeRead(uint16_t first, uint16_t last);
  int32_t WriteCell(CLxComm& comm, uint16_t address, uint8_t value);
  CellWriter WriterOf(CLxComm& comm, uint16_t address);

  ScalerRegistry& registry_;
  std::string settingsPath_;
  std::string programFolder_;
  RegDeskSettings settings_;
  std::string registerInfoPath_;
  std::string scalerName_;
  ScalerInfo description_;
  int32_t lastScalerId_ = kInitialScalerId;
  std::vector<uint16_t> rows_;
  std::array<uint8_t, kImageSize> image_{};
  std::array<uint8_t, kImageSize> previous_{};
  std::vector<RegisterSessionListener*> listeners_;
};

}  // namespace vorlik::regdesk
