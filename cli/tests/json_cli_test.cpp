// vorlik-cli --json end to end on the simulated monitor: each command's document parsed and held
// field by field against the text the same command prints for the same state, and a failure as
// an error document with the usual exit status and stderr.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::cli::testing {
namespace {

using Json = nlohmann::json;

// Splits printed output into lines and drops a trailing carriage return from each, so text printed
// with CRLF compares equal to lines rebuilt from a document. A last line without a newline is
// still kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Puts the separator only between items: {"A","B","C"} with " " gives "A B C", and an empty vector
// gives an empty string.
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// std::stoull with base 16 accepts digits with or without a 0x prefix and throws on text without a
// hex digit, which fails the running test.
uint64_t FromHex(const std::string& text) { return std::stoull(text, nullptr, 16); }

// The number after `label` in `text`, e.g. "Total count: " -> 12.
long NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  EXPECT_NE(at, std::string::npos) << label << " in " << text;
  // When the label is missing, the expectation above has already failed and -1 is returned instead
  // of letting stol throw. stol stops at the first non-digit, so "Total count: 12, Error count: 3"
  // with "Total count: " gives 12.
  return at == std::string::npos ? -1 : std::stol(text.substr(at + label.size()));
}

// The text of `reg fields` rebuilt from its document.
std::vector<std::string> FieldsText(const Json& d) {
  // The head line is key, name (or "-" when the name is null) and hex, separated by single spaces.
  std::vector<std::string> lines = {d["key"].get<std::string>() + " " +
                                    (d["name"].is_null() ? "-" : d["name"].get<std::string>()) +
                                    " " + d["hex"].get<std::string>()};
  // The document carries each value twice, as hex text and as a number, and the two must agree;
  // the same holds below for fields with a non-null value.
  EXPECT_EQ(FromHex(d["hex"]), d["value"].get<uint64_t>());
  for (const Json& f : d["fields"]) {
    lines.push_back("  " + f["name"].get<std::string>() + " " + f["bits"].get<std::string>() + " " +
                    f["hex"].get<std::string>());
    if (!f["value"].is_null()) {
      EXPECT_EQ(FromHex(f["hex"]), f["value"].get<uint64_t>());
    }
  }
  // Combined entries follow all field lines, each on a line of its own.
  for (const Json& c : d["combined"])
    lines.push_back("combined " + c["title"].get<std::string>() + " " + c["hex"].get<std::string>());
  return lines;
}

// The text of `reg page` rebuilt from its document.
std::vector<std::string> PageText(const Json& d) {
  std::vector<std::string> lines;
  for (const Json& page : d["pages"]) {
    // One blank line goes between pages and none before the first.
    if (!lines.empty()) lines.push_back("");
    lines.push_back(page["title"]);
    // The header is four spaces over the row-label column, then each offset 0 to F as two spaces
    // and one uppercase hex digit.
    std::string header = "    ";
    for (int offset = 0; offset < 16; ++offset) {
      char cell[8];
      std::snprintf(cell, sizeof cell, "  %X", offset);
      header += cell;
    }
    lines.push_back(header);
    const Json& registers = page["registers"];
    // The row loop reads 16 registers per row, so the page must hold exactly 256 of them, giving
    // 16 rows.
    EXPECT_EQ(registers.size(), 256u);
    for (size_t row = 0; row < registers.size(); row += 16) {
      // The row label is the first register's key without its "0x", e.g. "0x0110" gives "0110".
      std::string line = registers[row]["key"].get<std::string>().substr(2);
      for (size_t i = row; i < row + 16; ++i) {
        line += " " + registers[i]["hex"].get<std::string>();
        if (!registers[i]["value"].is_null()) {
          EXPECT_EQ(FromHex(registers[i]["hex"]), registers[i]["value"].get<uint64_t>());
        }
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// One command line run twice, as text and with --json, and the check that the two outputs agree.
struct Case {
  const char* command;  // the command's name in the document
  // The command line as typed, without --json.
  const char* arguments;
  // Holds the document against the text lines of the same command.
  std::function<void(const Json&, const std::vector<std::string>&)> same;
};

// Commands run on the default simulated monitor, without the program folder's settings.
const Case kCases[] = {
    {"result", "result 0x207",
     [](const Json& d, const auto& text) {
       // A result document repeats the one line the text prints, and its message is the one the
       // monitor gives for 0x207.
       EXPECT_EQ(text, std::vector<std::string>{d["text"].get<std::string>()});
       EXPECT_EQ(d["result"], 0x207);
       EXPECT_EQ(d["resultHex"], "207");
       EXPECT_EQ(d["message"], "Register can not be written!");
     }},
    {"identify", "identify",
     [](const Json& d, const auto& text) {
       // The identify text is two lines rebuilt from icType, model and connection.
       EXPECT_EQ(text, (std::vector<std::string>{
                           "IC type " + std::to_string(d["icType"].get<int>()) + ": " +
                               d["model"].get<std::string>(),
                           "Connection: " + d["connection"].get<std::string>()}));
     }},
    {"reg read", "reg read 0x0011 3",
     [](const Json& d, const auto& text) {
       // A count of 3 reads three consecutive keys from 0x0011. Their hex values joined by spaces
       // make the single printed line.
       std::vector<std::string> hex, keys;
       for (const Json& v : d["values"]) {
         hex.push_back(v["hex"]);
         keys.push_back(v["key"]);
         EXPECT_EQ(FromHex(v["hex"]), v["value"].get<uint64_t>());
       }
       EXPECT_EQ(text, std::vector<std::string>{Joined(hex, " ")});
       EXPECT_EQ(keys, (std::vector<std::string>{"0x0011", "0x0012", "0x0013"}));
     }},
    {"reg read", "reg read 0x0241_00",
     [](const Json& d, const auto& text) {
       // A key with an underscore part reads one value, and the document keeps the key in that
       // form.
       ASSERT_EQ(d["values"].size(), 1u);
       EXPECT_EQ(text, std::vector<std::string>{d["values"][0]["hex"].get<std::string>()});
       EXPECT_EQ(d["values"][0]["key"], "0x0241_00");
     }},
    {"reg page", "reg page 0x01 --count 2",
     [](const Json& d, const auto& text) { EXPECT_EQ(text, PageText(d)); }},
    {"reg fields", "reg fields 0x01E5", [](const Json& d, const auto& text) { EXPECT_EQ(text, FieldsText(d)); }},
    {"reg search", "reg search scratch1",
     [](const Json& d, const auto& text) {
       std::vector<std::string> lines;
       // Each match's text is the printed line: key, register and, for a field match, ".FIELD
       // BITS".
       for (const Json& m : d["matches"]) {
         lines.push_back(m["text"]);
         const std::string field = m["field"].is_null()
                                       ? std::string()
                                       : "." + m["field"].get<std::string>() + " " +
                                             m["bits"].get<std::string>();
         EXPECT_EQ(m["text"], m["key"].get<std::string>() + " " +
                                  m["register"].get<std::string>() + field);
       }
       EXPECT_EQ(text, lines);
     }},
    {"chip list", "chip list",
     [](const Json& d, const auto& text) {
       std::vector<std::string> lines;
       // One line per chip: scaler id, name, page count and 32-bit page count, separated by
       // spaces.
       for (const Json& c : d["chips"])
         lines.push_back(std::to_string(c["scalerId"].get<int>()) + " " +
                         c["name"].get<std::string>() + " " +
                         std::to_string(c["pages"].get<int>()) + " " +
                         std::to_string(c["pages32"].get<int>()));
       EXPECT_EQ(text, lines);
       EXPECT_FALSE(lines.empty());
     }},
    {"bus list", "bus list",
     [](const Json& d, const auto& text) {
       // Each listed bus must appear in the text as its connection, two spaces and its comm type.
       const std::string all = Joined(text, "\n");
       int empty = 0;
       for (const char* kind : {"i2cAdapters", "auxChannels", "ftdiDevices"}) {
         empty += d[kind].empty();
         for (const Json& bus : d[kind])
           EXPECT_NE(all.find(bus["connection"].get<std::string>() + "  " +
                              bus["commType"].get<std::string>()),
                     std::string::npos);
       }
       // Each bus kind with no entries accounts for exactly one "  none found" line.
       size_t none = 0;
       for (const std::string& line : text) none += line == "  none found";
       EXPECT_EQ(none, static_cast<size_t>(empty));
     }},
};

// The settings of the program folder's own copy, with the two-chip entries of docs/.
const Case kSettingsCases[] = {
    {"slaves", "slaves",
     [](const Json& d, const auto& text) {
       // The slaves text is four lines, with auto-detect printed as on or off.
       EXPECT_EQ(text, (std::vector<std::string>{
                           std::string("auto-detect: ") + (d["autoDetect"] ? "on" : "off"),
                           "isp: " + d["isp"]["hex"].get<std::string>(),
                           "debug: " + d["debug"]["hex"].get<std::string>(),
                           "isp-continuous: " + d["ispContinuous"]["hex"].get<std::string>()}));
       // The isp address is given both as hex text and as a number, and the two must agree.
       EXPECT_EQ(FromHex(d["isp"]["hex"]), d["isp"]["address"].get<uint64_t>());
     }},
    {"twochip list", "twochip list",
     [](const Json& d, const auto& text) {
       // Each entry is one tab-separated line; the gt column appears only when the document's gt
       // is not null.
       std::vector<std::string> lines;
       for (const Json& e : d["entries"])
         lines.push_back(e["name"].get<std::string>() + "\ttype " +
                         std::to_string(e["type"].get<int>()) + "\tisp " +
                         e["isp"]["hex"].get<std::string>() + "\tisp-continuous " +
                         e["ispContinuous"]["hex"].get<std::string>() + "\tdebug " +
                         e["debug"]["hex"].get<std::string>() +
                         (e["gt"].is_null() ? "" : "\tgt " + e["gt"].get<std::string>()));
       EXPECT_EQ(text, lines);
       EXPECT_GT(lines.size(), 1u);  // "Normal" and the entries of docs/TwoChipInfo.ini
     }},
};

// Adds the shared text-against-document comparison to the CLI fixture.
class JsonCliTest : public CliTest {
 protected:
  void ExpectSameAsText(const Case& c);
};

TEST_F(JsonCliTest, EveryJsonDocumentSaysWhatItsTextSays) {
  for (const Case& c : kCases) ExpectSameAsText(c);
}

TEST_F(JsonCliTest, SettingsDocumentsSayWhatTheirTextSays) {
  // The settings commands read the copied program folder, and the copy puts the two-chip file from
  // docs/ into its bin/ folder; copy_file throws if the target already exists.
  UseOwnProgramFolder();
  std::filesystem::copy_file(std::string(VORLIK_SOURCE_DIR) + "docs/TwoChipInfo.ini",
                             folder_ / "bin/TwoChipInfo.ini");
  for (const Case& c : kSettingsCases) ExpectSameAsText(c);
}

void JsonCliTest::ExpectSameAsText(const Case& c) {
  // Labels every failure below with the command line.
  SCOPED_TRACE(c.arguments);
  const CliRun text = Run(c.arguments);
  const CliRun json = Run(std::string(c.arguments) + " --json");
  // An ASSERT here leaves only this call, so the test moves on to the next case.
  ASSERT_EQ(json.exitCode, text.exitCode) << json.err;
  // A --json run prints exactly one line, which holds the whole document.
  ASSERT_EQ(Lines(json.out).size(), 1u) << "one document on one line: " << json.out;
  const Json document = Json::parse(json.out);
  EXPECT_EQ(document["version"], 1);
  EXPECT_EQ(document["command"], c.command);
  EXPECT_FALSE(document.contains("error")) << json.out;
  // get<> throws on a missing or mistyped member; the catch reports it with the first 400
  // characters of the document instead of ending the whole test.
  try {
    c.same(document, Lines(text.out));
  } catch (const Json::exception& e) {
    ADD_FAILURE() << e.what() << " in " << json.out.substr(0, 400);
  }
}

TEST_F(CliTest, CheckAndReportDocumentsListWhatTheirTextLists) {
  // Only the text run writes r.xlsx, and "report show" below reads that file, so this run must
  // come first.
  const CliRun text = Run("--chip 65 check dummy -o r.xlsx");
  const CliRun json = Run("--chip 65 check dummy --json");
  ASSERT_EQ(text.exitCode, 1) << text.err;  // the simulated chip's stuck bits
  ASSERT_EQ(json.exitCode, 1) << json.err;
  const Json d = Json::parse(json.out);
  EXPECT_EQ(d["command"], "check");
  EXPECT_EQ(d["kind"], "dummy");
  std::vector<std::string> listed, documented;
  // Only the failure lines start with "0x". The document's registers, with their fields joined by
  // tabs, must list them in the same order.
  for (const std::string& line : Lines(text.out))
    if (line.starts_with("0x")) listed.push_back(line);
  for (const Json& r : d["registers"])
    documented.push_back(r["key"].get<std::string>() + "\t" + r["bits"].get<std::string>() + "\t" +
                         r["expected"].get<std::string>() + "\t" + r["read"].get<std::string>());
  EXPECT_EQ(documented, listed);
  EXPECT_FALSE(listed.empty());
  // The totals must match the numbers on the printed count line.
  EXPECT_EQ(d["totals"]["total"].get<long>(), NumberAfter(text.out, "Total count: "));
  EXPECT_EQ(d["totals"]["errors"].get<long>(), NumberAfter(text.out, "Error count: "));

  const CliRun shown = Run("report show r.xlsx");
  const CliRun shownJson = Run("report show r.xlsx --json");
  ASSERT_EQ(shownJson.exitCode, 0) << shownJson.err;
  std::vector<std::string> lines;
  const Json book = Json::parse(shownJson.out);
  // Sheets are rebuilt as "[name]" followed by one tab-joined line per row, with a blank line
  // between sheets.
  for (const Json& sheet : book["sheets"]) {
    if (!lines.empty()) lines.push_back("");
    lines.push_back("[" + sheet["name"].get<std::string>() + "]");
    for (const Json& row : sheet["rows"]) lines.push_back(Joined(row, "\t"));
  }
  EXPECT_EQ(lines, Lines(shown.out));
  // More than two lines means at least one sheet header and some rows.
  EXPECT_GT(lines.size(), 2u);
}

TEST_F(CliTest, AFailureIsAnErrorDocumentBesideTheUsualMessageAndStatus) {
  // deviceResult marks a failure the monitor reports with a result code, as opposed to a refused
  // argument or a missing file.
  struct Failure {
    const char* arguments;
    int exitCode;
    bool deviceResult;
  };
  // The simulated NACK fault fails device commands with status 1; a count of 0x20000 is refused as
  // an argument error with status 2; a missing workbook fails with status 1.
  const Failure failures[] = {
      {"--sim fault=nack reg read 0x0011 --json", 1, true},
      {"--sim fault=nack identify --json", 1, true},
      {"reg read 0x0011 0x20000 --json", 2, false},
      {"report show missing.xlsx --json", 1, false},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.arguments);
    const CliRun run = Run(f.arguments);
    EXPECT_EQ(run.exitCode, f.exitCode);
    // A failure still prints one document on stdout, beside the message on stderr.
    ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
    const Json d = Json::parse(run.out);
    EXPECT_EQ(d["version"], 1);
    EXPECT_EQ(d["error"]["exitStatus"], f.exitCode);
    EXPECT_FALSE(run.err.empty());
    // stderr is the document's message plus one newline, nothing else.
    EXPECT_EQ(d["error"]["message"].get<std::string>() + "\n", run.err);
    // The document carries a result exactly when the monitor supplied one.
    EXPECT_EQ(d["error"]["result"].is_null(), !f.deviceResult);
    if (f.deviceResult) {
      // The printed message names the same code as the document, as "ErrorCode:0x" followed by
      // resultHex.
      EXPECT_NE(run.err.find("ErrorCode:0x" + d["error"]["resultHex"].get<std::string>()),
                std::string::npos);
    }
  }
}

// The field report's register line ("KEY ... Error NAME") and its field lines, from the document.
void ExpectFieldReport(const Json& d, const std::vector<std::string>& text) {
  // Each documented register must have a text line starting with its key and a space, checked
  // against the first such line.
  for (const Json& reg : d["registers"]) {
    const std::string key = reg["key"];
    const auto line = std::ranges::find_if(text, [&](const std::string& l) {
      return l.starts_with(key + " ");
    });
    ASSERT_NE(line, text.end()) << key;
    // A named register's line ends with that name.
    if (!reg["name"].is_null()) {
      EXPECT_TRUE(line->ends_with(reg["name"].get<std::string>()));
    }
    if (!reg["currentHex"].is_null()) {
      EXPECT_EQ(FromHex(reg["currentHex"]), reg["current"].get<uint64_t>());
    }
    std::vector<std::string> fields;
    // The register's field lines are the lines right after it that are indented by two spaces; the
    // first unindented line ends them.
    for (auto next = line + 1; next != text.end() && next->starts_with("  "); ++next)
      fields.push_back(*next);
    std::vector<std::string> documented;
    for (const Json& f : reg["fields"]) {
      documented.push_back("  " + f["name"].get<std::string>() + " " + f["bits"].get<std::string>() +
                           " " + f["currentHex"].get<std::string>() + " " +
                           f["backupHex"].get<std::string>() + (f["reserved"] ? " reserved" : ""));
      EXPECT_EQ(FromHex(f["currentHex"]), f["current"].get<uint64_t>());
    }
    EXPECT_EQ(fields, documented) << key;
  }
  std::vector<std::string> combined, documented;
  // All combined lines are compared as one ordered list against the document's combined entries.
  for (const std::string& l : text)
    if (l.starts_with("combined ")) combined.push_back(l);
  for (const Json& c : d["combined"])
    documented.push_back("combined " + c["title"].get<std::string>() + " " +
                         c["currentHex"].get<std::string>() + " " +
                         c["backupHex"].get<std::string>());
  EXPECT_EQ(combined, documented);
}

TEST_F(CliTest, DumpCompareByFieldNamesTheFieldsThatDiffer) {
  ASSERT_EQ(Run("reg dump").exitCode, 0);
  ASSERT_EQ(Run("reg dump -o a.txt").exitCode, 0);
  // DIV is bits 1 to 3 of SYS_GATE (0x01E5). Writing (div + 1) & 7 always changes it, wrapping 7
  // to 0, so exactly this field differs between the dumps.
  const uint64_t gate = FromHex(Run("reg read 0x01E5").out);
  const uint64_t div = (gate >> 1) & 7;
  ASSERT_EQ(Run("reg field 0x01E5 div " + std::to_string((div + 1) & 7)).exitCode, 0);
  ASSERT_EQ(Run("reg dump -o b.txt").exitCode, 0);

  const CliRun plain = Run("dump compare b.txt a.txt");
  const CliRun plainJson = Run("dump compare b.txt a.txt --json");
  const CliRun text = Run("dump compare b.txt a.txt --fields");
  const CliRun json = Run("dump compare b.txt a.txt --fields --json");
  // Every compare exits 1 because the two dumps differ.
  for (const CliRun* run : {&plain, &plainJson, &text, &json}) ASSERT_EQ(run->exitCode, 1) << run->err;

  // The plain document: the report's rows and totals.
  const Json p = Json::parse(plainJson.out);
  std::vector<std::string> rows;
  for (const Json& row : p["rows"]) {
    // Each row has four columns, each left-aligned and padded to 15 characters; 80 bytes hold the
    // 60 characters and the terminator.
    char line[80];
    std::snprintf(line, sizeof line, "%-15s%-15s%-15s%-15s", row["key"].get<std::string>().c_str(),
                  row["current"].get<std::string>().c_str(),
                  row["backup"].get<std::string>().c_str(), row["status"].get<std::string>().c_str());
    rows.push_back(line);
    EXPECT_EQ(FromHex(row["current"]), row["currentValue"].get<uint64_t>());
  }
  std::vector<std::string> listed = Lines(plain.out);
  ASSERT_GE(listed.size(), 2u);
  // The checked ASSERT_GE keeps begin + 1 at or before end - 1. The printed lines without the
  // first and the last must be the document's rows.
  EXPECT_EQ(std::vector<std::string>(listed.begin() + 1, listed.end() - 1), rows);
  EXPECT_EQ(p["total"].get<long>(), NumberAfter(plain.out, "Total count: "));
  EXPECT_EQ(p["differences"].get<long>(), NumberAfter(plain.out, "Diff count: "));
  // Only --fields adds a registers member to the document.
  EXPECT_FALSE(p.contains("registers"));

  // By field: SYS_GATE's DIV changed from the backup's value.
  const Json d = Json::parse(json.out);
  const std::vector<std::string> lines = Lines(text.out);
  ExpectFieldReport(d, lines);
  // SYS_GATE must be among the changed registers, with DIV as its only changed field, holding the
  // written value now and the old one in the backup.
  const auto gateChange = std::ranges::find_if(d["registers"], [](const Json& r) {
    return r["key"] == "0x01E5";
  });
  ASSERT_NE(gateChange, d["registers"].end()) << json.out;
  EXPECT_EQ((*gateChange)["name"], "SYS_GATE");
  ASSERT_EQ((*gateChange)["fields"].size(), 1u);
  EXPECT_EQ((*gateChange)["fields"][0]["name"], "DIV");
  EXPECT_EQ((*gateChange)["fields"][0]["current"].get<uint64_t>(), (div + 1) & 7);
  EXPECT_EQ((*gateChange)["fields"][0]["backup"].get<uint64_t>(), div);
  // The field report counts the same differences as the plain compare.
  EXPECT_EQ(NumberAfter(text.out, "Diff count: "), NumberAfter(plain.out, "Diff count: "));
}

TEST_F(CliTest, DumpCompareByFieldReadsThirtyTwoBitDumpsWithTheirDatabase) {
  // Picks the first 32-bit register of controller 65 that has fields, is wholly read-write and not
  // reserved, has no planted fault and whose first field is not named Reserved. A bit flipped in
  // that field therefore reads back and shows up as a change to it.
  const datagen::ControllerSource c = datagen::BuildController(65);
  const auto reg = std::ranges::find_if(c.registers32, [](const datagen::RegisterSource& r) {
    return !r.fields.empty() && r.readOnly == 0 && r.writeOnly == 0 && r.reserved == 0 &&
           r.fault.kind == datagen::FaultKind::None && r.fields.front().name != "Reserved";
  });
  ASSERT_NE(reg, c.registers32.end());
  char address[16];
  // The key is formatted as 0x followed by eight uppercase hex digits, the form the document's
  // keys are matched against below.
  std::snprintf(address, sizeof address, "0x%08X", reg->address);
  ASSERT_EQ(Run("reg dump --32bit -o a.txt").exitCode, 0);
  const uint64_t before = FromHex(Run(std::string("reg read ") + address).out);
  // Flips the lowest bit of the first field; with bitLow 4 the value is XORed with 0x10.
  const uint64_t flipped = before ^ (uint64_t{1} << reg->fields.front().bitLow);
  char value[24];
  std::snprintf(value, sizeof value, "0x%llX", static_cast<unsigned long long>(flipped));
  ASSERT_EQ(Run("reg write " + std::string(address) + " " + value).exitCode, 0);
  ASSERT_EQ(Run("reg dump --32bit -o b.txt").exitCode, 0);

  const CliRun text = Run("dump compare --32bit b.txt a.txt --fields");
  const CliRun json = Run("dump compare --32bit b.txt a.txt --fields --json");
  ASSERT_EQ(json.exitCode, 1) << json.err;
  const Json d = Json::parse(json.out);
  ExpectFieldReport(d, Lines(text.out));
  const auto change = std::ranges::find_if(d["registers"], [&](const Json& r) {
    return r["key"] == address;
  });
  ASSERT_NE(change, d["registers"].end()) << json.out;
  EXPECT_EQ((*change)["name"], reg->name);
  // A register of a 32-bit dump is reported with 32 bits.
  EXPECT_EQ((*change)["bits"], 32);
  ASSERT_FALSE((*change)["fields"].empty());
  EXPECT_EQ((*change)["fields"][0]["name"], reg->fields.front().name);
}

}  // namespace
}  // namespace vorlik::cli::testing
