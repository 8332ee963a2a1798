/*
 * Turns a ChipModel into a flat little-endian byte string and back. Writer appends each field with
 * no padding, putting a 32-bit count before each list, and Reader reads the same fields in the
 * same order, so encoder and decoder change together and kLayout changes with them. Reader keeps
 * one sticky failure flag instead of reporting errors field by field. After a shortage or a failed
 * check, every later read still runs and yields zero, and DecodeChipModel rejects the whole input
 * at the end if the flag is down or bytes remain.
 */
#include "libs/comm/simulator/chip_model_codec.h"

#include <string_view>
#include <vector>

namespace vorlik::commlib::sim {

namespace {

constexpr std::string_view kMagic = "VCHM";
// Written right after the magic; the decoder answers any other value with nullopt, so it has to
// change whenever a field is added, dropped or reordered.
constexpr uint8_t kLayout = 3;
// The highest PortKind value the decoder accepts; GetPort fails on any kind byte above it.
constexpr uint8_t kLastPortKind = static_cast<uint8_t>(PortKind::Mailbox);

// Accumulates the encoding in one string that Take moves out at the end.
class Writer {
 public:
  // Appends sizeof(Value) bytes, lowest first: a uint16_t 0x1234 becomes 0x34 then 0x12. Value has
  // to convert to uint64_t, which is why enums and bools are cast before being passed.
  template <typename Value>
  void Put(Value value) {
    for (size_t i = 0; i < sizeof(Value); ++i)
      bytes_ += static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
  }
  // In the order Reader::GetByte reads them back.
  void Put(const ByteModel& byte) {
    Put(byte.resetValue);
    Put(byte.readOnly);
    Put(byte.writeOnly);
    Put(byte.reserved);
  }
  // A 32-bit count, then each run's first and last, the shape GetRuns reads back.
  void Put(const std::vector<LiveRun>& runs) {
    Put(static_cast<uint32_t>(runs.size()));
    for (const LiveRun& run : runs) {
      Put(run.first);
      Put(run.last);
    }
  }
  void Raw(std::string_view text) { bytes_ += text; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Every Get fails once the bytes run out; the caller checks Ok() at the end.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  template <typename Value>
  Value Get() {
    uint64_t value = 0;
    // at_ never passes the span's size, so this subtraction cannot wrap. A shortage leaves at_
    // where it was, and ok_ is never set back to true.
    if (bytes_.size() - at_ < sizeof(Value)) {
      ok_ = false;
      return Value{};
    }
    // Byte i lands at bits 8i..8i+7, the inverse of Writer::Put.
    for (size_t i = 0; i < sizeof(Value); ++i) value |= uint64_t{bytes_[at_++]} << (8 * i);
    return static_cast<Value>(value);
  }
  ByteModel GetByte() {
    ByteModel byte;
    byte.resetValue = Get<uint8_t>();
    byte.readOnly = Get<uint8_t>();
    byte.writeOnly = Get<uint8_t>();
    byte.reserved = Get<uint8_t>();
    return byte;
  }
  // A count no larger than the bytes left could hold, so a damaged count cannot reserve memory.
  uint32_t GetCount(size_t itemBytes) {
    const uint32_t count = Get<uint32_t>();
    // itemBytes is the smallest encoding of one item. Example: with 10 bytes left and 6-byte
    // items, 10 / 6 is 1, so a count of 2 fails. A reader that has already failed also returns 0,
    // so the caller's loop does not run.
    if (count > (bytes_.size() - at_) / itemBytes) ok_ = false;
    return ok_ ? count : 0;
  }
  // Ascending runs that do not overlap, below `limit`, both ends multiples of `step`.
  std::vector<LiveRun> GetRuns(uint64_t limit, uint32_t step = 1) {
    std::vector<LiveRun> runs;
    // Each run takes 8 bytes: two 32-bit ends.
    const uint32_t count = GetCount(8);
    for (uint32_t r = 0; r < count && ok_; ++r) {
      LiveRun run;
      run.first = Get<uint32_t>();
      run.last = Get<uint32_t>();
      // Example with step 4: {0x100, 0x10C} passes and covers four words, and a following run
      // starting at 0x10C or below fails the order check. A failing run is still pushed, but the
      // flag makes the whole decode return nullopt.
      if (run.first > run.last || run.last >= limit || run.first % step != 0 ||
          run.last % step != 0 || (!runs.empty() && run.first <= runs.back().last))
        ok_ = false;
      runs.push_back(run);
    }
    return runs;
  }
  // Sets the sticky failure for checks made outside Reader; always returns false.
  bool Fail() { return ok_ = false; }
  bool Ok() const { return ok_; }
  // DecodeChipModel requires this, so bytes trailing an otherwise valid model reject it.
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The field order must match GetPort exactly; each bool goes out as one byte.
void PutPort(Writer& out, const PortModel& port) {
  out.Put(static_cast<uint8_t>(port.kind));
  out.Put(port.indexAddress);
  out.Put(static_cast<uint8_t>(port.wideIndex));
  out.Put(static_cast<uint8_t>(port.autoIncrement));
  out.Put(port.dataAddress);
  out.Put(port.indexShift);
  out.Put(port.indexKeep);
  out.Put(port.pageAddress);
  out.Put(port.pageShift);
  out.Put(port.pageKeep);
  out.Put(port.commandValue);
  out.Put(port.pages);
  out.Put(port.pageLength);
  out.Put(port.lanes);
  out.Put(port.controlAddress);
  out.Put(port.restartAddress);
  out.Put(static_cast<uint32_t>(port.cells.size()));
  for (const CellRun& run : port.cells) {
    out.Put(run.first);
    out.Put(run.last);
    out.Put(run.byte);
  }
  out.Put(port.live);
}

// One encoded CellRun: two 32-bit ends plus the four ByteModel bytes, used as GetCount's per-item
// minimum.
constexpr size_t kCellRunBytes = 12;
constexpr uint32_t kMailboxRegisters = 6;  // from its base (sim_device_mailbox.cpp)
constexpr uint8_t kMdioValueBytes = 2;
constexpr uint8_t kUsbEntryBytes = 4;

PortModel GetPort(Reader& in) {
  PortModel port{};
  const uint8_t kind = in.Get<uint8_t>();
  // The cast below still runs so reading continues; the sticky flag discards the port.
  if (kind > kLastPortKind) in.Fail();
  port.kind = static_cast<PortKind>(kind);
  port.indexAddress = in.Get<uint16_t>();
  port.wideIndex = in.Get<uint8_t>() != 0;
  port.autoIncrement = in.Get<uint8_t>() != 0;
  port.dataAddress = in.Get<uint16_t>();
  port.indexShift = in.Get<uint8_t>();
  port.indexKeep = in.Get<uint8_t>();
  port.pageAddress = in.Get<uint16_t>();
  port.pageShift = in.Get<uint8_t>();
  port.pageKeep = in.Get<uint8_t>();
  port.commandValue = in.Get<uint8_t>();
  port.pages = in.Get<uint16_t>();
  port.pageLength = in.Get<uint32_t>();
  port.lanes = in.Get<uint8_t>();
  port.controlAddress = in.Get<uint16_t>();
  port.restartAddress = in.Get<uint16_t>();
  // The device holds the whole memory: a port of more than a 16-bit index's worth is damage
  // (counted in 64 bits, as the three fields' product can wrap Size()).
  // A mailbox's offsets are one byte and reach every byte of its pages, and its registers must
  // lie within the register map. An MDIO value (two bytes) and a USB entry (four) are moved
  // whole, as consecutive lanes of one cell.
  const uint64_t size = uint64_t{port.pages} * port.PageLength() * port.lanes;
  // Example: 4 pages of 0x100 bytes on 2 lanes give 0x800 and pass. A mailbox whose index register
  // is at 0xFFFA passes, because its six registers end at 0xFFFF, while 0xFFFB fails.
  if (port.pages == 0 || port.lanes == 0 || port.indexShift > 7 || port.pageShift > 7 ||
      port.PageLength() > 0x10000 || size > 0x40000 ||
      (port.kind == PortKind::Mailbox && (port.PageLength() != 0x100 || port.lanes != 1 ||
                                          port.indexAddress > 0x10000 - kMailboxRegisters)) ||
      (port.kind == PortKind::Mdio && port.lanes < kMdioValueBytes) ||
      (port.kind == PortKind::Usb && port.lanes < kUsbEntryBytes))
    in.Fail();
  // Each run covers cells first..last inclusive, and last must lie inside the port's Size() bytes.
  const uint32_t runs = in.GetCount(kCellRunBytes);
  for (uint32_t r = 0; r < runs && in.Ok(); ++r) {
    CellRun run;
    run.first = in.Get<uint32_t>();
    run.last = in.Get<uint32_t>();
    run.byte = in.GetByte();
    if (run.first > run.last || run.last >= port.Size()) in.Fail();
    port.cells.push_back(run);
  }
  // Skipped once failed, so nothing more is read for a port that has already failed.
  if (in.Ok()) port.live = in.GetRuns(port.Size());
  return port;
}

}  // namespace

// Nothing is checked here: every limit is enforced only when decoding.
std::string EncodeChipModel(const ChipModel& model) {
  Writer out;
  out.Raw(kMagic);
  out.Put(kLayout);
  out.Put(static_cast<uint32_t>(model.icType));
  out.Put(static_cast<uint32_t>(model.registers.size()));
  for (const RegisterModel& reg : model.registers) {
    out.Put(reg.address);
    out.Put(reg.Byte());
  }
  out.Put(static_cast<uint32_t>(model.ports.size()));
  for (const PortModel& port : model.ports) PutPort(out, port);
  // A one-byte presence flag; the three USB fields follow only when it is set.
  out.Put(static_cast<uint8_t>(model.usb.has_value()));
  if (model.usb) {
    out.Put(model.usb->enableAddress);
    out.Put(model.usb->controlAddress);
    out.Put(model.usb->busyPolls);
  }
  out.Put(static_cast<uint8_t>(model.domainLocks));
  out.Put(static_cast<uint8_t>(model.ddrWindow));
  out.Put(static_cast<uint8_t>(model.hasRegister32Map));
  out.Put(static_cast<uint32_t>(model.registers32.size()));
  for (const Register32Model& reg : model.registers32) {
    out.Put(reg.address);
    out.Put(reg.resetValue);
    out.Put(reg.readOnly);
    out.Put(reg.writeOnly);
    out.Put(reg.reserved);
  }
  out.Put(model.liveRegisters);
  out.Put(model.liveWords);
  return out.Take();
}

std::optional<ChipModel> DecodeChipModel(std::span<const uint8_t> bytes) {
  // The magic is compared on the raw span before any Reader exists, so short or foreign input
  // returns at once.
  if (bytes.size() < kMagic.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) != kMagic)
    return std::nullopt;
  Reader in(bytes.subspan(kMagic.size()));
  if (in.Get<uint8_t>() != kLayout) return std::nullopt;
  ChipModel model;
  // An IC type is a byte from 1 (state files and connection strings name the chip by it).
  const uint32_t icType = in.Get<uint32_t>();
  if (icType == 0 || icType > 0xFF) in.Fail();
  model.icType = static_cast<int>(icType);
  // 6 bytes per register: a 16-bit address plus the four ByteModel bytes.
  const uint32_t registers = in.GetCount(6);
  for (uint32_t r = 0; r < registers && in.Ok(); ++r) {
    RegisterModel reg{in.Get<uint16_t>()};
    const ByteModel byte = in.GetByte();
    reg.resetValue = byte.resetValue;
    reg.readOnly = byte.readOnly;
    reg.writeOnly = byte.writeOnly;
    reg.reserved = byte.reserved;
    model.registers.push_back(reg);
  }
  // One byte per port only bounds the count by the bytes left; GetPort then fails on short data.
  const uint32_t ports = in.GetCount(1);
  // A state file names a port by its index register (state_codec.h): no two ports share one.
  std::vector<bool> indexTaken(0x10000);
  for (uint32_t p = 0; p < ports && in.Ok(); ++p) {
    const PortModel& port = model.ports.emplace_back(GetPort(in));
    // indexTaken has 0x10000 entries, so a 16-bit index address always fits; a second port on the
    // same index fails the decode.
    if (indexTaken[port.indexAddress]) in.Fail();
    indexTaken[port.indexAddress] = true;
  }
  // Any nonzero byte counts as a USB block being present.
  if (in.Get<uint8_t>() != 0) {
    UsbControl usb;
    usb.enableAddress = in.Get<uint16_t>();
    usb.controlAddress = in.Get<uint16_t>();
    usb.busyPolls = in.Get<uint8_t>();
    model.usb = usb;
  }
  model.domainLocks = in.Get<uint8_t>() != 0;
  model.ddrWindow = in.Get<uint8_t>() != 0;
  model.hasRegister32Map = in.Get<uint8_t>() != 0;
  // 20 bytes per 32-bit register: five 32-bit fields.
  const uint32_t registers32 = in.GetCount(20);
  for (uint32_t r = 0; r < registers32 && in.Ok(); ++r) {
    Register32Model reg{in.Get<uint32_t>()};
    reg.resetValue = in.Get<uint32_t>();
    reg.readOnly = in.Get<uint32_t>();
    reg.writeOnly = in.Get<uint32_t>();
    reg.reserved = in.Get<uint32_t>();
    model.registers32.push_back(reg);
  }
  // Register runs stay below 0x10000. Word runs cover the 32-bit range with both ends multiples of
  // 4, kept sorted and disjoint for SimDevice's binary search.
  if (in.Ok()) model.liveRegisters = in.GetRuns(0x10000);
  if (in.Ok()) model.liveWords = in.GetRuns(uint64_t{1} << 32, 4);
  if (!in.Ok() || !in.AtEnd()) return std::nullopt;
  return model;
}

}  // namespace vorlik::commlib::sim
