// Default register check: the preparation (ISP mode, soft reset, saved registers) and operation 5,
// which reads the selected pages as Read All does and compares every field with its reset value.
#include <chrono>
#include <thread>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/checks/check_steps.h"
#include "plugins/regdesk/core/checks/precheck_scripts.h"

namespace vorlik::regdesk {

namespace {

constexpr int32_t kIspMode = 2;
constexpr uint32_t kIspRetries = 10;
constexpr uint8_t kIspHoldOffset = 0xEE;
constexpr std::chrono::milliseconds kSettle{100};

class SilentProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// Registers a controller needs back as they were before the soft reset's side effects.
std::vector<uint16_t> KeptRegisters(int32_t scalerId) {
  switch (scalerId) {
    case 45: return {0x01E5, 0xFE93, 0xFEA2, 0xFEB0, 0xFF18, 0xFF2F, 0xFF35};
    case 47:
    case 51: return {0xFE93, 0xFF18, 0xFF2F, 0xFF35};
    default: return {};
  }
}

// Registers the firmware of controllers 42 and 45 writes on its own: (address, msb, lsb).
struct FirmwareBits {
  uint16_t address;
  uint8_t msb;
  uint8_t lsb;
};
constexpr FirmwareBits kFirmwareWritten[] = {{0xA61E, 0, 0}, {0xA621, 7, 0}, {0xA622, 7, 0},
                                             {0xA623, 7, 0}, {0xA626, 5, 0}, {0xA627, 7, 0}};

bool WrittenByFirmware(int32_t scalerId, const CheckRecord& r) {
  if (scalerId != 42 && scalerId != 45) return false;
  for (const FirmwareBits& f : kFirmwareWritten)
    if (f.address == r.address && f.msb >= r.msb && f.lsb <= r.lsb) return true;
  return false;
}

// "Port Addr" or "Port Data" for a plain record on an index or data register of a port.
std::string_view PortStatus(const ScalerInfo& info, uint32_t address) {
  const auto page = info.pages.find(static_cast<uint16_t>(PageOf(address)));
  if (page == info.pages.end() || page->second.reserved != 0) return {};
  const uint32_t offset = address & 0xFF;
  if (offset < page->second.start || offset - page->second.start >= page->second.types.size())
    return {};
  switch (page->second.types[offset - page->second.start]) {
    case kTypePortIndex: return kStatusPortAddr;
    case kTypePortData: return kStatusPortData;
    default: return {};
  }
}

// The record's default value at its field's place in the byte; a field beyond the byte (a
// damaged record) has none.
uint8_t DefaultInPlace(const CheckRecord& r) {
  return r.lsb < 8 ? static_cast<uint8_t>(r.defaultValue << r.lsb) : 0;
}

// The grid's "Read" column: "%02X" of the byte read.
std::string ReadText(uint8_t value) {
  return platform::HexDigits(value, 2);
}

// The "KEY=VV" lines of a Read All text; keys already held keep their value.
void TakeValues(const std::string& text, std::map<std::string, uint8_t>& values) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find("\r\n", start), text.size());
    const std::string_view line(text.data() + start, end - start);
    start = end + 2;
    const size_t equals = line.find('=');
    if (!line.starts_with("0x") || equals == std::string_view::npos) continue;
    values.emplace(std::string(line.substr(0, equals)),
                   static_cast<uint8_t>(std::stoul(std::string(line.substr(equals + 1)), nullptr, 16)));
  }
}

}  // namespace

int32_t PrepareDefaultCheck(const RegisterAccess& access, DefaultCheckState& state) {
  CLxComm& comm = access.Comm();
  state.savedDebugMode = comm.GetDebugMode();
  state.saved.clear();
  int32_t result = comm.SetDebugMode(kIspMode);
  if (result || (result = comm.EnterIspMode(kIspRetries)) ||
      (result = comm.WriteMcuRegBit(kIspHoldOffset, 0xFD, 2)))
    return result;
  std::this_thread::sleep_for(kSettle);
  if ((result = comm.ScalerStop())) return result;
  // Soft reset: bit 0 of 0x0001 up and down again. The reset clears the bit before the write is
  // read back, so a read-back difference is what success looks like here.
  uint8_t readBack = 0;
  result = access.WriteByKey("0x0001", 0x01, 0xFE, readBack);
  if (result != 0 && result != kResultNotWritable) return result;
  std::this_thread::sleep_for(kSettle);
  result = access.WriteByKey("0x0001", 0x00, 0xFE, readBack);
  if (result != 0 && result != kResultNotWritable) return result;
  const int32_t id = access.Info().scalerId;
  std::vector<uint16_t> kept = KeptRegisters(id);
  kept.insert(kept.begin(), uint16_t{0x0001});
  for (uint16_t address : kept) {
    uint8_t value = 0;
    if ((result = comm.ReadRegEx(address, &value))) return result;
    state.saved[address] = value;
  }
  if (id == 45 && (result = comm.WriteRegBitEx(0x01E5, 0xFE, 0))) return result;
  return PrepareGatedControllers(access, &state.saved);
}

int32_t FinishDefaultCheck(const RegisterAccess& access, const DefaultCheckState& state,
                           bool& restoreBusSettings) {
  CLxComm& comm = access.Comm();
  restoreBusSettings = false;
  comm.WriteMcuRegBit(kIspHoldOffset, 0xFD, 2);
  if (state.savedDebugMode == kIspMode) return 0;
  const int32_t result = comm.SetDebugMode(static_cast<uint32_t>(state.savedDebugMode));
  restoreBusSettings = result == 0;
  return result;
}

int32_t RunDefaultCheck(const CheckContext& context, const std::vector<CheckRecord>& records,
                        std::span<const uint8_t> selection, SavedRegisters& saved,
                        CheckOutcome& outcome) {
  const ScalerInfo& info = context.access.Info();
  if (RefusesRecords(context, RecordBeyondDescription(info, CheckKind::kDefault, records)))
    return kResultRecordOutOfRange;
  // "Just show difference" and "Read reserve" are off for the whole check.
  const RegisterAccess access(info, {.readReserve = false}, context.access.Comm());
  outcome = {};
  std::map<std::string, uint8_t> values;
  std::vector<uint8_t> image(kImageSize);
  std::vector<bool> pageRead(kPageCount, false);
  const std::span<uint8_t, kImageSize> imageSpan(image.data(), kImageSize);
  {
    std::vector<uint16_t> pages;
    for (const auto& [number, page] : info.pages)
      if (number < selection.size() && selection[number] && page.reserved == 0)
        pages.push_back(number);
    context.progress.sink.ShowTitle(kReadingTitle);
    ProgressSteps reading(context.progress.sink, context.progress.control,
                          static_cast<int>(pages.size()));
    PreCheckScripts scripts(access, context.prompt);
    SilentProgress silent;
    for (uint16_t number : pages) {
      if (!reading.Step()) return kResultUserCancel;
      if (int32_t result = scripts.RunCapturing(number, values, saved)) return result;
      std::vector<uint8_t> one(kPageCount, 0);
      one[number] = 1;
      std::string text;
      if (int32_t result = ReadAll(access, one, imageSpan, {silent, context.progress.control}, text))
        return result;
      TakeValues(text, values);
      pageRead[number] = true;
    }
  }
  for (const auto& [address, value] : saved) image[address] = value;

  ManualList manual(ReadManualList(context.controllerFolder + kManualFolder + kDefaultManualFile),
                    true);
  outcome.total = static_cast<int>(records.size());
  context.progress.sink.ShowTitle(kComparingTitle);
  ProgressSteps comparing(context.progress.sink, context.progress.control,
                          static_cast<int>(records.size()));
  for (const CheckRecord& r : records) {
    if (!comparing.Step()) return kResultUserCancel;
    // A page the user did not choose was not read: its registers have nothing to compare. They
    // are counted, so that the totals say how much went unchecked.
    if (!pageRead[PageOf(r.address)]) {
      ++outcome.notChecked;
      continue;
    }
    const std::string key = CheckKey(r, CheckKind::kDefault);
    const std::string bits = BitsText(r.msb, r.lsb);
    const std::string expected =
        FieldValueText(DefaultInPlace(r), r.msb, r.lsb);
    std::string_view status = r.type < 1 || r.type > 6 ? kStatusUnsupported : std::string_view();
    uint8_t value = 0;
    if (r.type == 1) {
      if (const std::string_view port = PortStatus(info, r.address); !port.empty()) status = port;
      if (WrittenByFirmware(info.scalerId, r)) status = kStatusWrite;
    } else if (r.type == 6) {
      if (access.ReadOsdByte(static_cast<uint16_t>(r.sub1), static_cast<int>(r.sub2), value) != 0)
        status = kStatusReadError;
    }
    if (r.access == 2) status = kStatusWrite;
    if (manual.Take(key, bits)) status = kStatusManual;
    if (!status.empty()) {
      manual.Append({key, bits, expected, "", std::string(status), r.reference});
      continue;
    }
    CheckRow& row = outcome.rows.emplace_back(CheckRow{key, bits, "", expected, false});
    if (r.type == 1) {
      value = image[r.address & 0xFFFF];
    } else if (r.type != 6) {
      const auto found = values.find(key);
      if (found == values.end()) {
        row.failed = true;
        ++outcome.differences;
        outcome.results.push_back({key, bits, expected, "", "", r.reference});
        continue;
      }
      value = found->second;
    }
    row.read = ReadText(value);
    const uint8_t mask = FieldMask(r.msb, r.lsb);
    if ((DefaultInPlace(r) & mask) == (value & mask)) continue;
    row.failed = true;
    ++outcome.differences;
    outcome.results.push_back(
        {key, bits, expected, FieldValueText(value, r.msb, r.lsb), "", r.reference});
  }
  outcome.manual = manual.Entries();
  outcome.text += TotalsLine(CheckKind::kDefault, outcome);
  outcome.complete = true;
  comparing.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
