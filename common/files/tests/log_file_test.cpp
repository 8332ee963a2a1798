/*
 * Tests the log helpers: FormatLogStamp turns a time into a bracketed local-time stamp, and
 * AppendLogLine appends stamped CRLF lines after a file's existing content, creates a missing
 * file, ignores a path it cannot write and keeps lines whole under concurrent appends. TimeZone
 * switches TZ for one case at a time, and kLine with Lines split a log back into stamp and text.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>
#include <thread>

#include "common/files/log_file.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::files {
namespace {

using platform::testing::TempFolder;

// Sets the time zone for one test and puts the old one back.
class TimeZone {
 public:
  // The old value is copied before setenv, which may overwrite the storage getenv points into;
  // tzset makes local-time conversion see the new zone.
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(LogStamp, IsLocalTimeInItsFixedForm) {
  // POSIX TZ offsets have the inverted sign: JST-9 is nine hours ahead, so 23:59:59 UTC on
  // 1999-12-31 stamps as 08:59:59 the next day, and EST5 puts the epoch at 19:00 the day before.
  const struct {
    const char* zone;
    std::time_t when;
    const char* stamp;
  } cases[] = {
      {"UTC0", 0, "[1970-01-01, 00:00:00] "},
      {"UTC0", 1709211909, "[2024-02-29, 13:05:09] "},
      {"UTC0", 946684799, "[1999-12-31, 23:59:59] "},
      {"JST-9", 946684799, "[2000-01-01, 08:59:59] "},
      {"EST5", 0, "[1969-12-31, 19:00:00] "},
  };
  for (const auto& c : cases) {
    TimeZone zone(c.zone);
    EXPECT_EQ(FormatLogStamp(c.when), c.stamp) << c.zone << " " << c.when;
  }
}

// Group 1 is the stamp and group 2 the text; the trailing \r must be present because Lines strips
// only the \n of each CRLF.
const std::regex kLine(R"(\[(\d{4}-\d{2}-\d{2}, \d{2}:\d{2}:\d{2})\] (.*)\r)");

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(AppendLogLine, AppendsStampedLinesAfterWhatIsThere) {
  TempFolder folder;
  folder.Write("loop.log", "earlier\r\n");
  std::time_t before = std::time(nullptr);
  AppendLogLine(folder.Path("loop.log"), "Loop 1 OK");
  AppendLogLine(folder.Path("loop.log"), "Loop 2 fail: 0x1601");
  std::time_t after = std::time(nullptr);

  std::vector<std::string> lines = Lines(*folder.Read("loop.log"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier\r");
  const char* texts[] = {"Loop 1 OK", "Loop 2 fail: 0x1601"};
  for (int i = 0; i < 2; ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i + 1], match, kLine)) << lines[i + 1];
    EXPECT_EQ(match[2], texts[i]);
    std::tm parsed{};
    std::istringstream(match[1].str()) >> std::get_time(&parsed, "%Y-%m-%d, %H:%M:%S");
    // The stamp is local time without a DST flag, so mktime must decide DST itself; the result
    // must fall between the clock readings taken around the two appends.
    parsed.tm_isdst = -1;
    std::time_t stamped = std::mktime(&parsed);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
  }
}

TEST(AppendLogLine, CreatesAMissingFileAndIgnoresOneItCannotWrite) {
  TempFolder folder;
  AppendLogLine(folder.Path("new.log"), "first");
  ASSERT_TRUE(folder.Read("new.log"));
  EXPECT_TRUE(std::regex_match(*folder.Read("new.log"), std::regex(R"(\[[^\]]+\] first\r\n)")));

  std::filesystem::create_directory(folder.Path("folder.log"));
  AppendLogLine(folder.Path("folder.log"), "lost");
  AppendLogLine(folder.Path("missing/new.log"), "lost");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"folder.log", "new.log"}));
}

TEST(AppendLogLine, LinesFromManyThreadsStayWhole) {
  TempFolder folder;
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 200;
  std::string text(300, 'x');
  {
    // Each jthread joins when the vector leaves this block, so the file is complete before it is
    // read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kLinesEach; ++i) {
          AppendLogLine(folder.Path("shared.log"), std::to_string(t) + ":" + text);
        }
      });
    }
  }
  std::vector<std::string> lines = Lines(*folder.Read("shared.log"));
  ASSERT_EQ(lines.size(), size_t{kThreads * kLinesEach});
  std::vector<int> perThread(kThreads);
  for (const auto& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, kLine)) << line.substr(0, 60);
    std::string body = match[2];
    size_t colon = body.find(':');
    // An interleaved write would break the stamp, text and \r shape or the 300-character body, and
    // the per-thread counts then show that none of the 1600 lines was lost or doubled.
    ASSERT_EQ(body.substr(colon + 1), text);
    ++perThread[std::stoi(body.substr(0, colon))];
  }
  EXPECT_EQ(perThread, std::vector<int>(kThreads, kLinesEach));
}

}  // namespace
}  // namespace vorlik::files
