// Reserve register check (operation 9): reserved bits that read as 1 (ReserveErrorR) and reserved
// bits that can be written to 1 (ReserveErrorW), over plain registers, ports, paged ports, OSD
// entries and window registers, singly or as ranges.
#include <algorithm>

#include "platform/core/text_format.h"
#include "plugins/regdesk/core/checks/check_steps.h"
#include "plugins/regdesk/core/checks/precheck_scripts.h"

namespace vorlik::regdesk {

namespace {

// The number of indexes the deferred write test fills and reads back on each command-selected
// port; CommandPort also cuts ranges at index 255 so that the queued indexes of a range fit this
// table.
constexpr int kDeferredCount = 256;

// Values of ReserveRecord::type; Record sends any other value to the "Error type" message.
enum ReserveType : uint32_t {
  kPlain = 1,
  kPort = 2,
  kPagedPort = 3,
  kOsdEntry = 4,
  kCountedOnly = 5,
  kWindow = 6,
};

// The key of a failing reserved-bit test: the bit, the bits, or nothing for the whole byte.
std::string WithBits(const std::string& key, uint8_t lsb, uint8_t msb) {
  // For key "0x1234": lsb 3 and msb 3 give "0x1234[3]", lsb 0 and msb 7 give "0x1234", and lsb 2
  // and msb 5 give "0x1234[5:2]", with the higher bit first.
  if (lsb == msb) return key + platform::Format("[%d]", lsb);
  if (lsb == 0 && msb == 7) return key;
  return key + platform::Format("[%d:%d]", msb, lsb);
}

// An entry waiting for the deferred write test of a command-selected port.
struct Queued {
  // port is the port's address as its key in info_.ports. index is the position in Deferred's
  // table. mask holds the bits whose reading back as 1 counts as a write failure.
  uint16_t port;
  uint32_t index;
  uint8_t mask;
  uint32_t ip;
};

// Tests records one at a time in file order. previous_, commandCursor_ and queue_ carry state from
// record to record, so one walker serves a whole run, and Deferred must come after the last
// Record.
class ReserveWalker {
 public:
  ReserveWalker(const CheckContext& context, CheckOutcome& outcome)
      : context_(context), access_(context.access), comm_(context.access.Comm()),
        info_(context.access.Info()), outcome_(outcome), scripts_(access_, context.prompt) {}

  // Counted-only addresses are passed over before the page's scripts run and without touching
  // previous_, so they never break a block of same-type records.
  int32_t Record(const ReserveRecord& r) {
    if (ReserveOnlyCounted(r.address)) return 0;
    scripts_.RunInOrder(PageOf(r.address));
    switch (r.type) {
      // Plain, counted-only and window records set previous_ here. Port, paged-port and OSD
      // records set it themselves after asking Continues, because Continues has to see the record
      // before them.
      case kPlain: previous_ = &r; return r.range ? PlainRange(r) : PlainSingle(r);
      case kPort: return Port(r);
      case kPagedPort: return PagedPort(r);
      case kOsdEntry: return Osd(r);
      case kCountedOnly: previous_ = &r; return 0;
      case kWindow: previous_ = &r; return r.range ? WindowRange(r) : WindowSingle(r);
      default:
        // An unknown type is announced and skipped, and the walk goes on with the next record.
        context_.prompt.Message("Error type");
        return 0;
    }
  }

  // The write test of the command-selected ports' queued entries.
  void Deferred() {
    // A port whose commands fail is passed over without a report. The results of the individual
    // writes and reads are not checked.
    for (const auto& [address, port] : info_.ports) {
      if (port.portType != kPortCommand || access_.RunCommands(port.cmd) != 0) continue;
      // The index steps on with every access, so 256 writes cover indexes 0 to 255. The commands
      // run again before the reads so that the reads also start from the beginning.
      for (int k = 0; k < kDeferredCount; ++k) comm_.WriteRegEx(port.dataAddress, 0xFF);
      if (access_.RunCommands(port.cmd) != 0) continue;
      std::vector<uint8_t> table(kDeferredCount);
      for (uint8_t& value : table) comm_.ReadRegEx(port.dataAddress, &value);
      for (const Queued& q : queue_) {
        // Example: an entry of port 0x3010 queued for index 5 with mask 0x0C is reported as
        // "0x3010_05" when table[5] is 0x04. Entries of other ports, and indexes past the table,
        // are ignored.
        if (q.port != address || q.index >= table.size() || table[q.index] == 0) continue;
        if (table[q.index] & q.mask) Write(platform::Format("0x%04X_%02X", address, q.index), q.ip);
      }
    }
  }

 private:
  // Read adds to ReserveErrorR and Write adds to ReserveErrorW; only the key and the IP position
  // are filled.
  void Read(const std::string& key, uint32_t ip) { outcome_.results.push_back({key, "", "", "", "", ip}); }
  void Write(const std::string& key, uint32_t ip) { outcome_.writes.push_back({key, "", "", "", "", ip}); }

  // Ranges can be long: a cancel is honoured inside them too.
  bool Cancelled() const { return context_.progress.control.CancelRequested(); }

  // A new port or block: its commands run when the record before was another type or address.
  bool Continues(const ReserveRecord& r) const {
    return previous_ && previous_->type == r.type && previous_->address == r.address;
  }

  int32_t PlainRange(const ReserveRecord& r) {
    const bool rereads = info_.scalerId == 42 || info_.scalerId == 45;
    // The whole byte is tested: any set bit is a read failure and ends the test of that address.
    // Otherwise 0xFF is written, and any bit that reads back as 1 is a write failure. The 0xFFFF
    // bound stops a lastAddress past 16 bits.
    for (uint32_t a = r.address; a <= r.lastAddress && a <= 0xFFFF; ++a) {
      // An address whose low byte is 0x9F ends the range there, and the addresses after it are not
      // tested; PlainSingle skips such an address the same way.
      if ((a & 0xFF) == 0x9F) break;
      if (Cancelled()) return kResultUserCancel;
      uint8_t value = 0;
      // On scalers 42 and 45, addresses of pages 0xA6 and 0xA7 that are multiples of 4 get one
      // extra read, and the second read replaces its value.
      if (rereads && (PageOf(a) == 0xA6 || PageOf(a) == 0xA7) && a % 4 == 0)
        if (int32_t result = comm_.ReadRegEx(a, &value)) return result;
      if (int32_t result = comm_.ReadRegEx(a, &value)) return result;
      const std::string key = platform::Format("0x%04X", a);
      if (value != 0) {
        Read(key, r.ip);
        continue;
      }
      if (int32_t result = comm_.WriteRegEx(a, 0xFF)) return result;
      if (int32_t result = comm_.ReadRegEx(a, &value)) return result;
      if (value != 0) Write(key, r.ip);
    }
    return 0;
  }

  int32_t PlainSingle(const ReserveRecord& r) {
    if ((r.address & 0xFF) == 0x9F) return 0;
    // Example at 0x1234: msb 7 and lsb 4 give mask 0xF0. A read of 0x05 passes the read test, and
    // 0xF5 is written so the other bits keep their value. A read-back of 0x15 is then a write
    // failure keyed "0x1234[7:4]".
    const uint8_t mask = FieldMask(r.msb, r.lsb);
    const std::string key = WithBits(platform::Format("0x%04X", r.address), r.lsb, r.msb);
    uint8_t value = 0;
    if (int32_t result = comm_.ReadRegEx(r.address, &value)) return result;
    if (value & mask) {
      Read(key, r.ip);
      return 0;
    }
    if (int32_t result = comm_.WriteRegEx(r.address, value | mask)) return result;
    if (int32_t result = comm_.ReadRegEx(r.address, &value)) return result;
    if (value & mask) Write(key, r.ip);
    return 0;
  }

  // Select, read; then select, write, select, read: the shape of every indexed test.
  template <typename Select>
  int32_t Indexed(const PortInfo& port, Select select, const std::string& key, uint8_t mask,
                  bool wholeByte, uint32_t ip) {
    // A failed select or read returns its error at once. The write's result is not checked, so
    // only the read-back decides. With wholeByte the write is 0xFF, as in ranges; otherwise value
    // | mask keeps the field's neighbours.
    uint8_t value = 0;
    int32_t result = select();
    if (result || (result = comm_.ReadRegEx(port.dataAddress, &value))) return result;
    if (value & mask) {
      Read(key, ip);
      return 0;
    }
    if ((result = select())) return result;
    comm_.WriteRegEx(port.dataAddress, wholeByte ? 0xFF : value | mask);
    if ((result = select()) || (result = comm_.ReadRegEx(port.dataAddress, &value))) return result;
    if (value & mask) Write(key, ip);
    return 0;
  }

  const PortInfo* FindPort(const ReserveRecord& r) const {
    const auto found = info_.ports.find(static_cast<uint16_t>(r.address));
    return found == info_.ports.end() ? nullptr : &found->second;
  }

  int32_t Port(const ReserveRecord& r) {
    const PortInfo* port = FindPort(r);
    // A record whose port the description lacks is passed over without changing previous_.
    if (!port) return 0;
    const bool continues = Continues(r);
    previous_ = &r;
    if (!continues) {
      // The cursor counts reads made since the commands ran, so it restarts at 0 with them.
      if (int32_t result = access_.RunCommands(port->cmd)) return result;
      commandCursor_ = 0;
    }
    if (port->portType == kPortCommand) return CommandPort(*port, r);
    // Ports that are neither command-selected nor indexed are not tested.
    if (port->portType != kPortIndexed) return 0;
    // select(i) makes a closure that selects index i; Indexed calls it before each of its data
    // accesses.
    const auto select = [&](uint32_t i) { return [&, i] { return access_.SelectIndex(*port, i); }; };
    if (!r.range)
      return Indexed(*port, select(r.sub1),
                     WithBits(platform::Format("0x%04X_%02X", r.address, r.sub1), r.lsb, r.msb),
                     FieldMask(r.msb, r.lsb), false, r.ip);
    // A range is clamped to FieldReach of the port's index mask and shift. Each index is tested as
    // a whole byte with 0xFF and keyed without bits.
    const uint32_t last = std::min(r.lastSub, FieldReach(port->andMask, port->moveLeftBit));
    for (uint32_t i = r.sub1; i <= last; ++i) {
      if (Cancelled()) return kResultUserCancel;
      if (int32_t result = Indexed(*port, select(i), platform::Format("0x%04X_%02X", r.address, i),
                                   0xFF, true, r.ip))
        return result;
    }
    return 0;
  }

  // The device's index of a command-selected port steps on with every read. The check counts
  // where it stands, so that every record reads its own index whatever came before it.
  int32_t CommandPort(const PortInfo& port, const ReserveRecord& r) {
    // Example: with the cursor at 0, a record for index 3 reads four times (indexes 0 to 3) and
    // leaves the cursor at 4. A next record for index 5 reads two more, while a record for index 2
    // reruns the commands first.
    if (r.sub1 < commandCursor_) {
      if (int32_t result = access_.RunCommands(port.cmd)) return result;
      commandCursor_ = 0;
    }
    uint8_t value = 0;
    for (; commandCursor_ <= r.sub1; ++commandCursor_) {
      if (Cancelled()) return kResultUserCancel;
      if (int32_t result = comm_.ReadRegEx(port.dataAddress, &value)) return result;
    }
    // Only the read test happens here, and a clean entry is queued for Deferred. An index of 256
    // or more is queued too, but Deferred's table cannot hold it, so it gets no write test.
    const uint8_t mask = r.range ? 0xFF : FieldMask(r.msb, r.lsb);
    const std::string key = platform::Format("0x%04X_%02X", r.address, r.sub1);
    if (value & mask)
      Read(r.range ? key : WithBits(key, r.lsb, r.msb), r.ip);
    else
      queue_.push_back({static_cast<uint16_t>(r.address), r.sub1, mask, r.ip});
    if (!r.range) return 0;
    // The deferred write test knows 256 indexes; a range beyond them is cut there.
    const uint32_t last = std::min<uint32_t>(r.lastSub, kDeferredCount - 1);
    // Each read here reads index i and moves the cursor past it.
    for (uint32_t i = r.sub1 + 1; i <= last; ++i, ++commandCursor_) {
      if (Cancelled()) return kResultUserCancel;
      if (int32_t result = comm_.ReadRegEx(port.dataAddress, &value)) return result;
      if (value != 0)
        Read(platform::Format("0x%04X_%02X", r.address, i), r.ip);
      else
        queue_.push_back({static_cast<uint16_t>(r.address), i, 0x01, 0});
    }
    return 0;
  }

  int32_t PagedPort(const ReserveRecord& r) {
    const PortInfo* port = FindPort(r);
    if (!port) return 0;
    const bool continues = Continues(r);
    previous_ = &r;
    // A new block runs both the port's commands and its page commands; within a block neither one
    // is repeated.
    if (!continues) {
      int32_t result = access_.RunCommands(port->cmd);
      if (result || (result = access_.RunCommands(port->pageCmd))) return result;
    }
    // Each select sets the page and then the index, and returns the first error.
    const auto select = [&](uint32_t page, uint32_t index) {
      return [&, page, index] {
        int32_t result = access_.SelectPortPage(*port, page);
        return result ? result : access_.SelectIndex(*port, index);
      };
    };
    // sub1 holds the page in its high byte and the index in its low byte: for port 0x3010, sub1
    // 0x0203 is page 2, index 3, keyed "0x3010_0203".
    if (!r.range)
      return Indexed(*port, select(r.sub1 >> 8, r.sub1 & 0xFF),
                     WithBits(platform::Format("0x%04X_%04X", r.address, r.sub1), r.lsb, r.msb),
                     FieldMask(r.msb, r.lsb), false, r.ip);
    const uint32_t firstPage = r.sub1 >> 8;
    const uint32_t lastPage = std::min(r.lastSub >> 8, FieldReach(port->pageAnd, port->pageMoveLeftBit));
    const uint32_t reach = FieldReach(port->andMask, port->moveLeftBit);
    // Example with an index reach of 0xFF: sub1 0x0203 and lastSub 0x0401 test page 2 from index
    // 3, all of page 3, and page 4 up to index 1. Pages past FieldReach of the page mask and shift
    // are not tested.
    for (uint32_t page = firstPage; page <= lastPage; ++page) {
      const uint32_t first = page == firstPage ? r.sub1 & 0xFF : 0;
      const uint32_t last = page == lastPage ? std::min(reach, r.lastSub & 0xFF) : reach;
      for (uint32_t i = first; i <= last; ++i) {
        if (Cancelled()) return kResultUserCancel;
        if (int32_t result =
                Indexed(*port, select(page, i),
                        platform::Format("0x%04X_%02X%02X", r.address, page, i), 0xFF, true, r.ip))
          return result;
      }
    }
    return 0;
  }

  int32_t OsdWhole(uint32_t entry, uint32_t ip) {
    std::array<uint8_t, 3> bytes{};
    // The three bytes of an entry are tested one by one, keyed with the description's OSD address,
    // the entry and the byte number 0 to 2.
    if (int32_t result = access_.ReadOsdEntry(static_cast<uint16_t>(entry), bytes)) return result;
    for (int k = 0; k < 3; ++k) {
      const std::string key = platform::Format("0x%04X_%04X_%X", info_.osd.address, entry, k);
      if (bytes[k] != 0) {
        Read(key, ip);
        continue;
      }
      uint8_t readBack = 0;
      const int32_t result = access_.WriteOsdByte(static_cast<uint16_t>(entry), k, 0xFF, 0, readBack);
      // kResultNotWritable does not end the check; the byte is then judged by readBack alone.
      if (result != 0 && result != kResultNotWritable) return result;
      if (readBack != 0) Write(key, ip);
    }
    return 0;
  }

  int32_t Osd(const ReserveRecord& r) {
    const OsdInfo& osd = info_.osd;
    const bool continues = Continues(r);
    previous_ = &r;
    if (!continues)
      if (int32_t result = access_.RunCommands(osd.cmd)) return result;
    // A nonzero osdByte tests the field of byte sub2 of entry sub1, as PlainSingle does. An
    // osdByte of 0 tests the whole entry or, with a range, every entry from sub1 to lastSub.
    if (r.osdByte != 0) {
      const uint8_t mask = FieldMask(r.msb, r.lsb);
      const std::string key =
          WithBits(platform::Format("0x%04X_%04X_%X", r.address, r.sub1, r.sub2), r.lsb, r.msb);
      uint8_t value = 0;
      if (int32_t result = access_.ReadOsdByte(static_cast<uint16_t>(r.sub1), static_cast<int>(r.sub2), value))
        return result;
      if (value & mask) {
        Read(key, r.ip);
        return 0;
      }
      uint8_t readBack = 0;
      const int32_t result = access_.WriteOsdByte(static_cast<uint16_t>(r.sub1), static_cast<int>(r.sub2),
                                                  value | mask, 0, readBack);
      if (result != 0 && result != kResultNotWritable) return result;
      if (readBack & mask) Write(key, r.ip);
      return 0;
    }
    if (!r.range) return OsdWhole(r.sub1, r.ip);
    // When the first entry's high or low byte lies beyond what the OSD's masks and shifts reach,
    // the whole range is passed over without a report; only the first entry is checked this way.
    if ((r.sub1 >> 8) > FieldReach(osd.andM, osd.moveM) || (r.sub1 & 0xFF) > FieldReach(osd.andL, osd.moveL))
      return 0;
    for (uint32_t entry = r.sub1; entry <= r.lastSub && entry <= 0xFFFF; ++entry) {
      if (Cancelled()) return kResultUserCancel;
      if (int32_t result = OsdWhole(entry, r.ip)) return result;
    }
    return 0;
  }

  int32_t WindowSingle(const ReserveRecord& r) {
    const uint16_t base = static_cast<uint16_t>(r.address);
    // Example: sub1 0x1234 and sub2 0x5 give window address 0x12345, and the key joins the base
    // register with "12345".
    const uint32_t address = (r.sub1 << 4) | (r.sub2 & 0x0F);
    const uint8_t mask = FieldMask(r.msb, r.lsb);
    const std::string key =
        WithBits(platform::Format("0x%04X_%04X%X", base, r.sub1, r.sub2), r.lsb, r.msb);
    uint8_t value = 0;
    if (int32_t result = access_.WindowRead(address, base, value)) return result;
    if (value & mask) {
      Read(key, r.ip);
      return 0;
    }
    if (int32_t result = access_.WindowWrite(address, base, value | mask)) return result;
    if (int32_t result = access_.WindowRead(address, base, value)) return result;
    if (value & mask) Write(key, r.ip);
    return 0;
  }

  int32_t WindowRange(const ReserveRecord& r) {
    const uint16_t base = static_cast<uint16_t>(r.address);
    const uint32_t last = (r.lastSub << 4) | (r.lastSub2 & 0x0F);
    // The 0xFFFFFF bound stops a range whose last address lies past 24 bits. Each address is
    // tested as a whole byte, as in PlainRange.
    for (uint32_t a = (r.sub1 << 4) | (r.sub2 & 0x0F); a <= last && a <= 0xFFFFFF; ++a) {
      if (Cancelled()) return kResultUserCancel;
      const std::string key = platform::Format("0x%04X_%05X", base, a);
      uint8_t value = 0;
      if (int32_t result = access_.WindowRead(a, base, value)) return result;
      if (value != 0) {
        Read(key, r.ip);
        continue;
      }
      if (int32_t result = access_.WindowWrite(a, base, 0xFF)) return result;
      if (int32_t result = access_.WindowRead(a, base, value)) return result;
      if (value != 0) Write(key, r.ip);
    }
    return 0;
  }

  const CheckContext& context_;
  const RegisterAccess& access_;
  CLxComm& comm_;
  const ScalerInfo& info_;
  CheckOutcome& outcome_;
  PreCheckScripts scripts_;
  // Points into the caller's record vector, which must stay alive and unchanged while the walker
  // runs.
  const ReserveRecord* previous_ = nullptr;  // the last record not passed over
  // Reads made on a command-selected port since its commands last ran. It is shared by all such
  // ports and reset whenever Port runs a port's commands.
  uint32_t commandCursor_ = 0;
  // Entries of command-selected ports that passed the read test, all waiting for Deferred.
  std::vector<Queued> queue_;
};

}  // namespace

int32_t RunReserveCheck(const CheckContext& context, const std::vector<ReserveRecord>& records,
                        CheckOutcome& outcome) {
  outcome = {};
  // A file with a record beyond the description is refused before anything touches the device.
  if (RefusesRecords(context, RecordBeyondDescription(context.access.Info(), records)))
    return kResultRecordOutOfRange;
  outcome.total = static_cast<int>(records.size());
  ProgressSteps steps(context.progress.sink, context.progress.control,
                      static_cast<int>(records.size()));
  ReserveWalker walker(context, outcome);
  int32_t result = 0;
  for (const ReserveRecord& r : records) {
    // A cancel, from the progress or from inside a range, stops the walk but still runs Deferred
    // and marks the outcome complete. Finish is called only when no cancel came.
    if (!steps.Step()) {
      result = kResultUserCancel;
      break;
    }
    const int32_t failure = walker.Record(r);
    if (failure == kResultUserCancel) {
      result = failure;
      break;
    }
    // A device error returns at once: the deferred test does not run and complete stays false.
    if (failure) return failure;
  }
  walker.Deferred();
  outcome.complete = true;
  if (result == 0) steps.Finish();
  return result;
}

}  // namespace vorlik::regdesk
