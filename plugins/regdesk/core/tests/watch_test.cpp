// The register watch: the interval rule, the bounded ring, change detection and figures, the
// items found by key and by name, the reads behind a sample (failures included), the worker, and
// the CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"
#include "plugins/regdesk/core/watch/watch_csv.h"
#include "plugins/regdesk/core/watch/watch_item.h"
#include "plugins/regdesk/core/watch/watch_poller.h"
#include "plugins/regdesk/core/watch/watch_session.h"

namespace vorlik::regdesk {
namespace {

using namespace std::chrono_literals;

// Builds a field over the inclusive bits low to high, so Field("MODE", 1, 7) is seven bits wide.
CLxField Field(std::string name, uint8_t low, uint8_t high) {
  CLxField field;
  field.name = std::move(name);
  field.bitLow = low;
  field.bitHigh = high;
  return field;
}

// Builds a plain register record covering the addresses from through to; the is32Bit flag is
// stored as 1 or 0.
CLxReg Plain(std::string name, uint32_t from, uint32_t to, std::vector<CLxField> fields,
             bool is32Bit = false) {
  CLxReg reg;
  reg.type = kRegPlain;
  reg.name = std::move(name);
  reg.addrFrom = from;
  reg.addrTo = to;
  reg.is32Bit = is32Bit ? 1 : 0;
  reg.fields = std::move(fields);
  return reg;
}

// 0x0000 CTRL (EN, MODE), 0x0100 SIZE of two addresses (WIDTH, Reserved), 0x0010 and 0x0011
// both named DUP with a field LEVEL each, the port 0x0003, and the 32-bit word 0x00120010 CLK.
WatchCatalog Catalog() {
  // This record is not plain, so ByName finds it by name but refuses it, which the PORT_TBL case
  // checks.
  CLxReg port;
  port.type = kRegPort8;
  port.name = "PORT_TBL";
  port.addrFrom = port.addrTo = 0x0003;
  port.indexFrom = 0;
  port.indexTo = 2;
  port.fields = {Field("VALUE", 0, 7)};
  // BAD's field TOO_WIDE covers bits 11:4 of an 8-bit register, which gives the fit check
  // something to refuse. CLK, flagged 32-bit, is the only entry in the second list.
  return WatchCatalog(
      {Plain("CTRL", 0x0000, 0x0000, {Field("EN", 0, 0), Field("MODE", 1, 7)}),
       Plain("DUP", 0x0010, 0x0010, {Field("LEVEL", 0, 3)}),
       Plain("DUP", 0x0011, 0x0011, {Field("LEVEL", 4, 7)}),
       Plain("SIZE", 0x0100, 0x0101, {Field("WIDTH", 0, 11), Field("Reserved", 12, 15)}),
       Plain("BAD", 0x0020, 0x0020, {Field("TOO_WIDE", 4, 11)}), port},
      {Plain("CLK", 0x00120010, 0x00120010, {Field("DIV", 8, 15)}, true)});
}

// Builds a new catalog on each call and dereferences the optional item directly, so callers must
// name an address and field that ByKey accepts.
WatchItem ItemAt(uint32_t address, std::string_view field = {}) {
  return *Catalog().ByKey({kRegPlain, address, 0, 0, false}, field).item;
}

TEST(WatchInterval, RefusesIntervalsOutsideTenMillisecondsToAnHour) {
  struct Case {
    int64_t milliseconds;
    std::string problem;
  };
  // Both ends of the allowed range are inclusive: 9 and 3,600,001 are refused, 10 and 3,600,000
  // pass, and an empty problem means accepted.
  const Case cases[] = {
      {-1, "The interval must be at least 10 ms"},
      {0, "The interval must be at least 10 ms"},
      {9, "The interval must be at least 10 ms"},
      {10, ""},
      {250, ""},
      {3'600'000, ""},
      {3'600'001, "The interval must be at most 3600000 ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(WatchIntervalProblem(c.milliseconds), c.problem) << c.milliseconds;
}

TEST(WatchItems, AreFoundByKeyOrByNameAndRefusedWithAReason) {
  struct Case {
    std::string text;  // "@ADDRESS[.FIELD]" looks up by key, anything else by name
    std::string label;
    int bits;
    std::string problem;
  };
  // Names and fields match regardless of case and surrounding blanks, and "@0101" lands on SIZE,
  // whose label shows its first address. "Reserved" is not found by name because reserved fields
  // are skipped when searching for holders.
  const Case cases[] = {
      {"@0000", "0x0000 CTRL", 8, ""},
      {"@0000.mode", "0x0000 CTRL.MODE[7:1]", 7, ""},
      {"@0101", "0x0100 SIZE", 16, ""},  // a register of two addresses, from either
      {"@0100.WIDTH", "0x0100 SIZE.WIDTH[11:0]", 12, ""},
      {"@0030", "0x0030", 8, ""},  // not in the database: watched whole
      {"@0030.X", "", 0, "0x0030 has no field X"},
      {"@0000.NONE", "", 0, "0x0000 CTRL has no field NONE"},
      {"@0100.Reserved", "", 0, "0x0100 SIZE Reserved is reserved"},
      {"@0020.TOO_WIDE", "", 0, "0x0020 BAD TOO_WIDE[11:4] lies outside the 8-bit register"},
      {"ctrl", "0x0000 CTRL", 8, ""},
      {"CTRL.EN", "0x0000 CTRL.EN[0]", 1, ""},
      {" mode ", "0x0000 CTRL.MODE[7:1]", 7, ""},
      {"WIDTH", "0x0100 SIZE.WIDTH[11:0]", 12, ""},
      {"CLK", "0x00120010 CLK", 32, ""},
      {"DIV", "0x00120010 CLK.DIV[15:8]", 8, ""},
      {"DUP", "", 0, "DUP names several registers (0x0010 DUP, 0x0011 DUP)"},
      {"DUP.LEVEL", "", 0,
       "DUP names several registers (0x0010 DUP, 0x0011 DUP): write KEY.LEVEL"},
      {"LEVEL", "", 0,
       "LEVEL is a field of several registers (0x0010 DUP, 0x0011 DUP): write REGISTER.LEVEL"},
      {"Reserved", "", 0, "no register or field is named Reserved (see reg search)"},
      {"PORT_TBL", "", 0, "PORT_TBL is a port or block register: watch it by its key"},
      {"NOPE", "", 0, "no register or field is named NOPE (see reg search)"},
      {"  ", "", 0, "no register or field named"},
  };
  const WatchCatalog catalog = Catalog();
  for (const Case& c : cases) {
    WatchLookup found;
    // A key is read as exactly four hex digits after "@", and the field name is whatever follows
    // the first dot.
    if (c.text.starts_with("@")) {
      const size_t dot = c.text.find('.');
      const auto address = static_cast<uint32_t>(std::stoul(c.text.substr(1, 4), nullptr, 16));
      found = catalog.ByKey({kRegPlain, address, 0, 0, false},
                            dot == std::string::npos ? "" : c.text.substr(dot + 1));
    } else {
      found = catalog.ByName(c.text);
    }
    EXPECT_EQ(found.problem, c.problem) << c.text;
    // ASSERT rather than EXPECT, since the lines below dereference the item; an item is expected
    // exactly when there is no problem.
    ASSERT_EQ(found.item.has_value(), c.problem.empty()) << c.text;
    if (!found.item) continue;
    EXPECT_EQ(found.item->Label(), c.label) << c.text;
    EXPECT_EQ(found.item->Bits(), c.bits) << c.text;
  }
}

// What the session makes of a run of readings of one item: a failure (nullopt) keeps the last
// value, and the reading after it is compared with that value.
TEST(WatchSession, MarksChangesAndKeepsTheFiguresOfEachItem) {
  struct Case {
    std::vector<std::optional<uint64_t>> readings;
    std::vector<bool> changed;
    uint64_t changes, failures;
    std::optional<uint64_t> current, minimum, maximum;
  };
  // An empty optional marks a failed reading in the case table.
  const std::optional<uint64_t> failed;
  const Case cases[] = {
      {{5, 5, 5}, {false, false, false}, 0, 0, 5, 5, 5},
      {{5, 6, 5}, {false, true, true}, 2, 0, 5, 5, 6},
      {{9, 3, 3, 12}, {false, true, false, true}, 2, 0, 12, 3, 12},
      {{failed, 4, 4}, {false, false, false}, 0, 1, 4, 4, 4},
      {{7, failed, 7}, {false, false, false}, 0, 1, 7, 7, 7},
      {{7, failed, 8}, {false, false, true}, 1, 1, 8, 7, 8},
      {{failed, failed}, {false, false}, 0, 2, std::nullopt, std::nullopt, std::nullopt},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    WatchSession session({ItemAt(0x0000)});
    std::vector<bool> changed;
    for (const auto& reading : c.readings) {
      // A failed reading is recorded as value 0 with result 0x2. The {7, failed, 7} case shows
      // that this 0 neither counts as a change nor lowers the minimum.
      const WatchValue value{reading.value_or(0), reading ? 0 : 0x2, false};
      // Record returns the sample it stored, so each change flag comes straight from it. Traced,
      // {9, 3, 3, 12} changes at 3 and at 12, giving two changes, minimum 3 and maximum 12.
      changed.push_back(session.Record({value}, {}, 0).values.at(0).changed);
    }
    const WatchStats stats = session.Stats().at(0);
    EXPECT_EQ(changed, c.changed) << "case " << n;
    EXPECT_EQ(stats.changes, c.changes) << "case " << n;
    EXPECT_EQ(stats.failures, c.failures) << "case " << n;
    EXPECT_EQ(stats.current, c.current) << "case " << n;
    EXPECT_EQ(stats.minimum, c.minimum) << "case " << n;
    EXPECT_EQ(stats.maximum, c.maximum) << "case " << n;
    // lastResult follows only the final reading, failed or not.
    EXPECT_EQ(stats.lastResult, c.readings.back() ? 0 : 0x2) << "case " << n;
  }
}

TEST(WatchSession, KeepsOnlyTheNewestSamplesUpToItsCapacity) {
  struct Case {
    size_t capacity, recorded;
    uint64_t since;
    std::vector<uint64_t> sequences;
  };
  // Sequences start at 0 and SamplesSince includes the given sequence. With capacity 3 and five
  // samples, 0 and 1 are dropped; since 4 yields {4} and since 5 yields nothing.
  const Case cases[] = {
      {3, 2, 0, {0, 1}},
      {3, 3, 0, {0, 1, 2}},
      {3, 5, 0, {2, 3, 4}},
      {3, 5, 4, {4}},
      {3, 5, 5, {}},
      {3, 7, 3, {4, 5, 6}},
      {1, 4, 0, {3}},
  };
  for (const Case& c : cases) {
    WatchSession session({ItemAt(0x0000)}, c.capacity);
    // Sample i holds value i, so the loop below can check that each kept sample still carries its
    // own value after older ones were dropped.
    for (size_t i = 0; i < c.recorded; ++i) session.Record({{i, 0, false}}, {}, 0);
    std::vector<uint64_t> sequences;
    for (const WatchSample& sample : session.SamplesSince(c.since)) {
      sequences.push_back(sample.sequence);
      EXPECT_EQ(sample.values.at(0).value, sample.sequence);  // the sample kept its own values
    }
    EXPECT_EQ(sequences, c.sequences) << c.capacity << " " << c.recorded << " " << c.since;
    EXPECT_EQ(session.Size(), std::min(c.capacity, c.recorded));
  }
}

TEST(WatchSession, ClearForgetsSamplesAndFiguresButTheSequenceGoesOn) {
  WatchSession session({ItemAt(0x0000)});
  session.Record({{1, 0, false}}, {}, 0.0);
  session.Record({{2, 0, false}}, {}, 0.01);
  // Clear drops the samples, figures and rate but not the sequence counter: the two samples used 0
  // and 1, so the next one is 2.
  session.Clear();
  EXPECT_EQ(session.Size(), 0u);
  EXPECT_TRUE(session.SamplesSince(0).empty());
  EXPECT_EQ(session.Stats().at(0).changes, 0u);
  EXPECT_EQ(session.AchievedRate(), 0);
  const WatchSample next = session.Record({{3, 0, false}}, {}, 0.02);
  EXPECT_EQ(next.sequence, 2u);
  EXPECT_FALSE(next.values[0].changed);  // nothing before it to differ from
}

TEST(WatchSession, ReportsTheRateOfTheLastSecondOfSamples) {
  struct Case {
    double step;   // seconds between samples
    int samples;
    double rate;
  };
  // The rate counts samples in the last second: steps of 0.01 s give 100 per second, steps of 2 s
  // give 0.5, and a lone sample gives 0. The tolerance is 2% of the expected rate, so that last
  // case must match exactly.
  const Case cases[] = {{0.01, 300, 100.0}, {0.05, 10, 20.0}, {0.5, 5, 2.0}, {2.0, 3, 0.5}, {0.01, 1, 0}};
  for (const Case& c : cases) {
    WatchSession session({ItemAt(0x0000)});
    for (int i = 0; i < c.samples; ++i) session.Record({{0, 0, false}}, {}, i * c.step);
    EXPECT_NEAR(session.AchievedRate(), c.rate, c.rate * 0.02) << c.step << " x " << c.samples;
  }
}

TEST(WatchSession, ItemsAddedLaterGetTheirOwnColumnAndAreNotAddedTwice) {
  WatchSession session({ItemAt(0x0000)});
  session.Record({{1, 0, false}}, {}, 0);
  // AddItem returns the item's column, and adding EN again as "en" returns the same column 1
  // instead of making a third.
  EXPECT_EQ(session.AddItem(ItemAt(0x0000, "EN")), 1u);
  EXPECT_EQ(session.AddItem(ItemAt(0x0000, "en")), 1u);
  EXPECT_EQ(session.Items()->size(), 2u);
  session.Record({{1, 0, false}, {1, 0, false}}, {}, 0.01);
  const auto samples = session.SamplesSince(0);
  // The sample taken before the addition keeps one value; only later samples carry the new column.
  EXPECT_EQ(samples[0].values.size(), 1u);
  EXPECT_EQ(samples[1].values.size(), 2u);
  EXPECT_EQ(session.Stats().size(), 2u);
}

TEST(WatchPlot, DrawsStepsFromTheLevelWhereTheRangeBegins) {
  const std::optional<uint64_t> failed;
  struct Case {
    const char* name;
    std::vector<std::optional<uint64_t>> values;  // one sample a second from 0 s
    double from, to;
    std::vector<PlotPoint> points;
  };
  // Samples come one a second from 0 s. A change at t gives two points at t, the old level and
  // then the new one, and the line stops at the newest sample rather than at the range end.
  // Starting from 2.5 s, the line begins at the level held then, which is 3.
  const Case cases[] = {
      {"steps", {1, 1, 2, 2, 3}, 0, 10, {{0, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 3}}},
      {"held to the newest sample", {7, 7, 7}, 0, 10, {{0, 7}, {2, 7}}},
      {"begins at the level before the range", {1, 2, 3, 4, 5}, 2.5, 10,
       {{2.5, 3}, {3, 3}, {3, 4}, {4, 4}, {4, 5}}},
      {"ends with the range", {1, 2, 3, 4, 5}, 0, 2.5, {{0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
      {"a failed read is no change", {1, failed, 1, 2}, 0, 10,
       {{0, 1}, {3, 1}, {3, 2}}},
      {"nothing read yet", {failed, failed}, 0, 10, {}},
      {"the first value read starts the line", {failed, 4, 5}, 0, 10, {{1, 4}, {2, 4}, {2, 5}}},
      {"an empty range", {1, 2}, 5, 5, {}},
  };
  for (const Case& c : cases) {
    WatchSession session({ItemAt(0x0000)});
    for (size_t i = 0; i < c.values.size(); ++i)
      session.Record({{c.values[i].value_or(0), c.values[i] ? 0 : 0x2, false}}, {},
                     static_cast<double>(i));
    EXPECT_EQ(session.PlotPoints(0, c.from, c.to, 100), c.points) << c.name;
  }
}

TEST(WatchPlot, ManyChangesShowEachBucketsRangeInAFewPoints) {
  WatchSession session({ItemAt(0x0000)});
  // 1,000 samples in 10 s, every one a change between 0 and 9 and back.
  for (int i = 0; i < 1000; ++i)
    session.Record({{static_cast<uint64_t>(i % 2 ? 9 : i % 4 / 2), 0, false}}, {}, i * 0.01);
  const std::vector<PlotPoint> points = session.PlotPoints(0, 0, 10, 10);
  // With 10 buckets that each show their range in about four points, 40 to 42 points are accepted,
  // and both 0 and 9 must survive.
  EXPECT_LE(points.size(), 10u * 4 + 2);
  EXPECT_GE(points.size(), 10u * 4);
  const auto [lowest, highest] = std::ranges::minmax(points, {}, &PlotPoint::value);
  EXPECT_EQ(lowest.value, 0);
  EXPECT_EQ(highest.value, 9);
  EXPECT_TRUE(std::ranges::is_sorted(points, {}, &PlotPoint::seconds));
}

// A device that counts the Scaler Stops it is sent.
class WatchedDevice : public testing::RegisterDevice {
 public:
  // Counts the calls and reports success, so tests can check that watching never stops the
  // firmware.
  int32_t ScalerStop() override {
    ++scalerStops;
    return 0;
  }
  int scalerStops = 0;
};

TEST(WatchReader, ReadsEachRegisterOnceAndTakesTheFieldsFromIt) {
  const ScalerInfo info = testing::SmallScaler();
  WatchedDevice device;
  device.registers = {{0x0000, 0xA5}, {0x0100, 0x34}, {0x0101, 0x12}};
  device.words = {{0x00120010, 0x0000AB00}};
  const WatchCatalog catalog = Catalog();
  const std::vector<WatchItem> items = {
      ItemAt(0x0000), ItemAt(0x0000, "EN"), ItemAt(0x0000, "MODE"), ItemAt(0x0100),
      ItemAt(0x0101, "WIDTH"), *catalog.ByName("CLK.DIV").item};
  const std::vector<WatchValue> values = WatchReader(info, device).Read(items);
  std::vector<uint64_t> read;
  for (const WatchValue& value : values) read.push_back(value.value);
  // Traced: 0xA5 gives EN = bit 0 = 1 and MODE = 0xA5 >> 1 = 0x52. SIZE joins 0x0101 as the high
  // byte and 0x0100 as the low byte into 0x1234, whose bits 11:0 are 0x234. DIV is bits 15:8 of
  // 0x0000AB00, which is 0xAB.
  EXPECT_EQ(read, (std::vector<uint64_t>{0xA5, 1, 0x52, 0x1234, 0x234, 0xAB}));
  // 0x0000 read once for its three items, the two addresses of 0x0100 once each, the word once.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"ReadRegEx(0x0)", "ReadRegEx(0x101)",
                                                    "ReadRegEx(0x100)", "Read32BitRegEx(0x120010)"}));
}

TEST(WatchPoller, AFailedReadMarksTheSampleAndTheWatchGoesOnWithoutStoppingTheFirmware) {
  const ScalerInfo info = testing::SmallScaler();
  WatchedDevice device;
  device.registers = {{0x0000, 0x01}, {0x0100, 0x07}};
  // Sets the device's read result for 0x0000 to 0x2, so the first poll fails for that item only.
  device.readResults[0x0000] = {0x2, 0};
  WatchSession session({ItemAt(0x0000), ItemAt(0x0100)});
  const WatchReader reader(info, device);
  WatchPoller poller(session, reader, 10ms);

  const WatchSample first = poller.PollOnce();
  EXPECT_EQ(first.values[0].result, 0x2);
  EXPECT_EQ(first.values[1].result, 0);  // the other item is read all the same
  EXPECT_EQ(first.values[1].value, 0x07u);
  EXPECT_TRUE(first.AnyFailed());
  // The second poll is expected to succeed with the new value, while the failure count stays at
  // the one earlier failure.
  device.registers[0x0000] = 0x03;
  const WatchSample second = poller.PollOnce();
  EXPECT_EQ(second.values[0].result, 0);
  EXPECT_EQ(second.values[0].value, 0x03u);
  EXPECT_EQ(session.Stats()[0].failures, 1u);
  EXPECT_EQ(session.Size(), 2u);
  EXPECT_EQ(device.scalerStops, 0);
}

TEST(WatchPoller, RunEndsAfterItsCountOrItsDurationOrWhenStopped) {
  const ScalerInfo info = testing::SmallScaler();
  WatchedDevice device;
  device.logReads = false;
  WatchSession session({ItemAt(0x0000)});
  const WatchReader reader(info, device);
  WatchPoller poller(session, reader, 10ms);

  poller.Run({}, {.count = 5});
  EXPECT_EQ(session.Size(), 5u);

  session.Clear();
  // At a 10 ms interval, a 100 ms run ticks at most ten times; the lower bound of two leaves room
  // for a slow scheduler.
  poller.Run({}, {.duration = 100ms});  // ticks at 0, 10, ..., 90 ms
  EXPECT_GE(session.Size(), 2u);
  EXPECT_LE(session.Size(), 10u);

  session.Clear();
  // Start polls on a worker thread; the test waits until it has taken three samples, and after
  // Stop it must no longer be running.
  poller.Start();
  while (session.Size() < 3) std::this_thread::sleep_for(1ms);
  poller.Stop();
  EXPECT_FALSE(poller.Running());
  const size_t kept = session.Size();
  // Waiting three intervals after Stop shows that no sample is recorded late.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(session.Size(), kept);  // nothing is read after the stop
  EXPECT_EQ(device.scalerStops, 0);
}

TEST(WatchPoller, ReadsNothingWhilePaused) {
  const ScalerInfo info = testing::SmallScaler();
  WatchedDevice device;
  WatchSession session({ItemAt(0x0000)});
  const WatchReader reader(info, device);
  WatchPoller poller(session, reader, 10ms);
  // While the session is paused, a 50 ms Run records no sample and makes no device call. Unpausing
  // lets a counted Run take both samples.
  session.SetPaused(true);
  poller.Run({}, {.duration = 50ms});
  EXPECT_EQ(session.Size(), 0u);
  EXPECT_TRUE(device.calls.empty());
  session.SetPaused(false);
  poller.Run({}, {.count = 2});
  EXPECT_EQ(session.Size(), 2u);
}

TEST(WatchCsv, QuotesFieldsThatNeedIt) {
  struct Case {
    std::string text, field;
  };
  // Only commas, quotes, CR, LF and blanks at either end force quoting, so "!" and ":" do not, and
  // inner quotes are doubled.
  const Case cases[] = {
      {"0x0000 CTRL", "0x0000 CTRL"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" padded", "\" padded\""},
      {"Read fail! ErrorCode:0x2", "Read fail! ErrorCode:0x2"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(WatchCsv, WritesIsoTimesAndOneColumnPerItem) {
  using std::chrono::system_clock;
  const struct {
    int64_t milliseconds;
    std::string text;
  } times[] = {{0, "1970-01-01T00:00:00.000Z"},
               {1'797'197'702'123, "2026-12-13T21:35:02.123Z"},
               {951'782'400'999, "2000-02-29T00:00:00.999Z"}};
  for (const auto& t : times)
    EXPECT_EQ(IsoTime(system_clock::time_point(std::chrono::milliseconds(t.milliseconds))), t.text);

  WatchSession session({ItemAt(0x0000), ItemAt(0x0000, "MODE")});
  // Times count from the epoch, so 1500 ms prints as 00:00:01.500Z. Values print in decimal: 0xA5
  // as 165 and 0x52 as 82.
  session.Record({{0xA5, 0, false}, {0x52, 0, false}}, system_clock::time_point(1500ms), 0);
  session.Record({{0, 0x2, false}, {0, 0x2, false}}, system_clock::time_point(1510ms), 0.01);
  // Added after both samples, 0x0100 gets a header column but an empty cell in each row.
  session.AddItem(ItemAt(0x0100));
  // The result text contains a comma, so each failed cell must come out quoted.
  const ResultText text = [](int32_t code) { return "Read fail, code " + std::to_string(code); };
  EXPECT_EQ(WatchCsv(session, text),
            "time,0x0000 CTRL,0x0000 CTRL.MODE[7:1],0x0100 SIZE\n"
            "1970-01-01T00:00:01.500Z,165,82,\n"
            "1970-01-01T00:00:01.510Z,\"Read fail, code 2\",\"Read fail, code 2\",\n");
}

}  // namespace
}  // namespace vorlik::regdesk
