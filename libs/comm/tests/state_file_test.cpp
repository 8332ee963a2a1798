// Two simulated monitors in one process standing for two processes on one state file.
#include "backends/sim/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fixture_chip_model.h"
#include "temporary_folder.h"

namespace vorlik::commlib::sim {
namespace {

class SimStateFileTest : public ::testing::Test {
 protected:
  int32_t Write(StateFile& file, SimDevice& device, uint16_t address, uint8_t value) {
    return file.Transact(device, [&](SimDevice& d) {
      return d.Write(RegisterSpace::Wide, address, {&value, 1}, true);
    });
  }
  uint8_t Read(StateFile& file, SimDevice& device, uint16_t address) {
    uint8_t value = 0xEE;
    EXPECT_EQ(file.Transact(device,
                            [&](SimDevice& d) {
                              return d.Read(RegisterSpace::Wide, address, {&value, 1}, true);
                            }),
              kOk);
    return value;
  }

  ino_t Inode() const {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_ino;
  }

  test::TemporaryFolder folder;
  const std::string path = (folder / "nested/sim.state").string();
  StateFile fileA{path}, fileB{path};
  SimDevice deviceA{FixtureModel()}, deviceB{FixtureModel()};
};

TEST_F(SimStateFileTest, EachSideSeesTheOthersChanges) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  ASSERT_EQ(Write(fileB, deviceB, 0x3001, 0x22), kOk);
  ASSERT_EQ(Write(fileA, deviceA, 0x3002, 0x33), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x11);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x22);
  EXPECT_EQ(Read(fileB, deviceB, 0x3002), 0x33);
}

TEST_F(SimStateFileTest, ReadingDoesNotRewriteTheFile) {
  ASSERT_EQ(Write(fileA, deviceA, 0x3000, 0x11), kOk);
  const ino_t before = Inode();
  Read(fileB, deviceB, 0x3000);
  Read(fileA, deviceA, 0x3000);
  EXPECT_EQ(Inode(), before) << "every store replaces the file";
}

TEST_F(SimStateFileTest, PowerCycleForgetsTheStateForBothSides) {
  ASSERT_EQ(Write(fileA, deviceA, 0x1000, 0x0F), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x1000), 0x5F);
  fileB.PowerCycle(deviceB);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Read(fileB, deviceB, 0x1000), 0x5A);
  EXPECT_EQ(Read(fileA, deviceA, 0x1000), 0x5A);
}

TEST_F(SimStateFileTest, DamagedFileIsReplacedByTheNextChange) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "vorlik-sim-state 2 chip 65\nr 3000 zz\n";
  EXPECT_EQ(Read(fileA, deviceA, 0x1000), 0x5A);
  ASSERT_EQ(Write(fileA, deviceA, 0x3001, 0x01), kOk);
  EXPECT_EQ(Read(fileB, deviceB, 0x3001), 0x01);
  EXPECT_EQ(Read(fileB, deviceB, 0x3000), 0x00);
}

TEST(SimStateFileLocationTest, FollowsTheEnvironment) {
  struct Case {
    const char* state;  // null: unset
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"none", "/x", "/h", ""},
      {"/tmp/my.state", "/x", "/h", "/tmp/my.state"},
      {nullptr, "/x", "/h", "/x/vorlik/sim-45.state"},
      {nullptr, nullptr, "/h", "/h/.local/share/vorlik/sim-45.state"},
      {nullptr, "relative", "/h", "/h/.local/share/vorlik/sim-45.state"},
      {nullptr, nullptr, nullptr, ""},
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> home = saved("HOME"), xdg = saved("XDG_DATA_HOME"),
                                   state = saved(kStateEnvironmentVariable);
  for (const Case& c : cases) {
    set(kStateEnvironmentVariable, c.state);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(StateFileLocation(45), c.expected)
        << (c.state ? c.state : "-") << " " << (c.xdg ? c.xdg : "-");
  }
  set("HOME", home ? home->c_str() : nullptr);
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set(kStateEnvironmentVariable, state ? state->c_str() : nullptr);
}

}  // namespace
}  // namespace vorlik::commlib::sim
