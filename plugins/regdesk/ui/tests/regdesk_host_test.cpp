// The register page inside the real host: the window loads PlugIn_RegDesk.so (and the GT page)
// from PlugIn/, lists the register page first, and reads the simulated monitor of Comm.so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/core/plugin_library.h"
#include "host/core/vorlik_comm.h"
#include "host/plugin_sdk/vorlik_plugin.h"
#include "host/ui/main_frame.h"
#include "host/ui/vorlik_view.h"
#include "libs/grid/binding/cd_lx_grid.h"
#include "platform/core/tests/command_lines.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/core/user_prompt.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::regdesk {
namespace {

namespace fs = std::filesystem;
using platform::testing::CommandLines;

constexpr char kPlugIn[] = VORLIK_BIN_DIR "PlugIn/PlugIn_RegDesk.so";

class RegDeskHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("VORLIK_SIM_STATE", "none", 1);
    platform::testing::EnsureTestApplication();
    // The page loads LXGrid.so and AESEncrypt/ from the running program's folder.
    std::error_code error;
    fs::create_symlink(VORLIK_BIN_DIR "LXGrid.so", VORLIK_TEST_DIR "LXGrid.so", error);
    fs::create_directory_symlink(VORLIK_BIN_DIR "AESEncrypt", VORLIK_TEST_DIR "AESEncrypt", error);
  }

  void SetUp() override {
    fs::create_symlink(VORLIK_BIN_DIR "Comm.so", folder.Path("Comm.so"));
    fs::create_symlink(VORLIK_BIN_DIR "LXGrid.so", folder.Path("LXGrid.so"));
    fs::create_directory(folder.Path("PlugIn"));
    // Scanned first, listed second: the host puts identifier 16 first.
    fs::create_symlink(VORLIK_BIN_DIR "PlugIn/PlugIn_Scriptor.so",
                       folder.Path("PlugIn/A_Scriptor.so"));
    fs::create_symlink(kPlugIn, folder.Path("PlugIn/B_RegDesk.so"));
    frame = std::make_unique<host::CMainFrame>(comm, folder.Path(""), prompt);
    frame->View().OnInitialUpdate();
    frame->show();
    page = frame->View().findChild<QWidget*>("1000");
    ASSERT_NE(page, nullptr);
  }

  QString StatusAfterEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return frame->findChild<QLabel*>("50043")->text();
  }

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  host::CVorlikComm comm;
  std::unique_ptr<host::CMainFrame> frame;
  QWidget* page = nullptr;
};

TEST_F(RegDeskHostTest, TheRegisterPageIsTheFirstPageAndReadsTheMonitor) {
  const auto& entries = frame->PlugIns().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "CtrlReg");
  EXPECT_EQ(entries[1].name, "GT");
  EXPECT_EQ(frame->View().ShownIndex(), 0);
  EXPECT_FALSE(page->isHidden());

  page->findChild<QPushButton*>("1008")->click();
  EXPECT_EQ(StatusAfterEvents(), "OK");
  // The host identified the monitor's controller (65) and the page follows it: its 32-bit tab.
  EXPECT_EQ(page->findChild<QTabWidget*>("1102")->count(), 2);
  auto* grid = page->findChild<grid::CDLXGrid*>("1005");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->IsLoaded());
  EXPECT_EQ(grid->GetCellText(1, 0), "0000");
  uint8_t id0 = 0;
  ASSERT_EQ(comm.ReadRegEx(0x0000, &id0), 0);
  EXPECT_EQ(grid->GetCellText(1, 1), QString("%1").arg(id0, 2, 16, QChar('0')).toUpper());
  EXPECT_TRUE(frame->close());
}

// The Compare window of the plug-in in the host, driven through its own file dialogs: it shows
// the differences the command line finds in the same two dumps and writes them back.
TEST_F(RegDeskHostTest, TheCompareWindowShowsTheCommandLinesDifferencesAndWritesThemBack) {
  page->findChild<QPushButton*>("1008")->click();  // the host identifies the monitor's controller
  ASSERT_EQ(StatusAfterEvents(), "OK");
  // Plain registers of controller 65 that take any value; a fourth that stays equal.
  const std::array<uint32_t, 4> addresses{0x4672, 0x4741, 0x4871, 0x4672 + 1};
  std::string current = "[ReadAll]\r\nScalerID=41\r\n", backup = current;
  std::vector<std::string> differing;
  for (uint32_t address : addresses) {
    uint8_t value = 0;
    ASSERT_EQ(comm.ReadRegEx(address, &value), 0);
    char line[32];
    std::snprintf(line, sizeof line, "0x%04X=%02X\r\n", address, value);
    current += line;
    const bool differs = address != addresses.back();
    std::snprintf(line, sizeof line, "0x%04X=%02X\r\n", address, differs ? value ^ 0x5A : value);
    backup += line;
    if (differs) differing.push_back(std::string(line, 6));
  }
  folder.Write("current.txt", current);
  folder.Write("backup.txt", backup);
  std::vector<std::string> cli;
  FILE* out = popen(("'" VORLIK_BIN_DIR "vorlik-cli' dump compare '" + folder.Path("current.txt") +
                     "' '" + folder.Path("backup.txt") + "'")
                        .c_str(),
                    "r");
  ASSERT_NE(out, nullptr);
  for (char line[256]; std::fgets(line, sizeof line, out);)
    if (std::string text(line); text.starts_with("0x") && text.find("Error") != std::string::npos)
      cli.push_back(text.substr(0, 6));
  pclose(out);
  ASSERT_EQ(cli, differing);

  std::vector<std::string> shown;
  auto choose = [](QWidget* window, const char* button, const std::string& path) {
    platform::testing::WhenModalShown([path](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(files, nullptr);
      ASSERT_TRUE(platform::testing::TypeFileName(*files, path));
      QMetaObject::invokeMethod(files, &QDialog::accept);  // as its Open button does
    });
    window->findChild<QPushButton*>(button)->click();
  };
  platform::testing::WhenModalShown([&](QWidget* window) {
    EXPECT_EQ(window->objectName(), "1015");
    choose(window, "1028", folder.Path("current.txt"));
    choose(window, "1030", folder.Path("backup.txt"));
    window->findChild<QPushButton*>("1026")->click();
    auto* grid = window->findChild<grid::CDLXGrid*>("1031");
    for (int row = 1; row < grid->GetRowCount(); ++row)
      shown.push_back(grid->GetCellText(row, 0).toStdString());
    window->findChild<QPushButton*>("1035")->click();
    EXPECT_EQ(window->findChild<QLabel*>("1033")->text(), "0");
    window->close();
  });
  // The 8/16-bit page's Compare (the 32-bit page has one of the same id).
  page->findChild<QWidget*>("1023")->findChild<QPushButton*>("1026")->click();
  EXPECT_EQ(shown, differing);
  for (size_t i = 0; i < addresses.size(); ++i) {
    uint8_t value = 0;
    ASSERT_EQ(comm.ReadRegEx(addresses[i], &value), 0);
    char line[32];
    std::snprintf(line, sizeof line, "0x%04X=%02X\r\n", addresses[i], value);
    EXPECT_NE(backup.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(frame->close());
}

// Answers the next file dialog with `path`, letting other modal windows (the progress window)
// pass.
void AnswerNextFileDialog(const std::string& path) {
  platform::testing::WhenModalShown([path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return AnswerNextFileDialog(path);
    if (!platform::testing::TypeFileName(*dialog, path)) ADD_FAILURE() << "no file name box";
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides the override it checks with
  });
}

TEST_F(RegDeskHostTest, TheCheckWindowFindsWhatTheCommandLineFindsAndWritesTheWorkbook) {
  // The plug-in finds the controller's files and the spreadsheet library beside the program.
  std::error_code error;
  fs::create_directory_symlink(VORLIK_BIN_DIR "TLD3565", VORLIK_TEST_DIR "TLD3565", error);
  fs::create_directory_symlink(VORLIK_BIN_DIR "DLL", VORLIK_TEST_DIR "DLL", error);
  page->findChild<QPushButton*>("1008")->click();  // the host identifies the controller
  page->findChild<QPushButton*>("1027")->click();
  auto* window = page->findChild<QDialog*>("1020");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  window->findChild<QAbstractButton*>("1081")->click();
  const std::string info = VORLIK_BIN_DIR "TLD3565/DummyRegInfo.bin";
  AnswerNextFileDialog(info);
  window->findChild<QAbstractButton*>("1074")->click();
  EXPECT_EQ(window->findChild<QLineEdit*>("1073")->text().toStdString(), info);
  const std::string report = folder.Path("report.xlsx");
  AnswerNextFileDialog(report);  // after the check, in the progress window
  window->findChild<QAbstractButton*>("1076")->click();

  std::vector<std::string> cli =
      CommandLines("'" VORLIK_BIN_DIR "vorlik-cli' --chip 65 reg check dummy");
  ASSERT_GE(cli.size(), 3u);
  cli.pop_back();  // the manual count
  cli.pop_back();  // the totals
  // The grid lists every tested register; "Failing only" keeps the ones the command line lists.
  window->findChild<QAbstractButton*>("failingOnly")->click();
  auto* grid = window->findChild<grid::CDLXGrid*>("1016");
  ASSERT_NE(grid, nullptr);
  std::vector<std::string> shown;
  for (int row = 1; row < grid->GetRowCount(); ++row)
    shown.push_back((grid->GetCellText(row, 0) + "\t" + grid->GetCellText(row, 1)).toStdString());
  std::vector<std::string> expected;
  for (const std::string& line : cli)
    expected.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(shown, expected);
  EXPECT_GT(fs::file_size(report, error), 0u);
  EXPECT_EQ(StatusAfterEvents(), "OK");
  EXPECT_TRUE(frame->close());
}

TEST(RegDeskExportsTest, TheEntryPointsNameTheRegisterTool) {
  std::string reason;
  auto bound = host::BindPlugInLibrary(kPlugIn, &reason);
  ASSERT_TRUE(bound) << reason;
  const host::PlugInExports& exports = bound->exports;
  EXPECT_EQ(exports.getPIID(), 16);
  ASSERT_NE(exports.getPlugInType, nullptr);
  EXPECT_EQ(exports.getPlugInType(), 2);
  std::array<wchar_t, 8> name{};
  for (auto [size, expected] : {std::pair(8u, L"CtrlReg"), {4u, L"Ctr"}, {1u, L""}}) {
    name.fill(L'#');
    exports.getPIName(name.data(), size);
    EXPECT_EQ(std::wstring(name.data()), expected) << size;
  }
  const int marker = 0;
  auto* comm = reinterpret_cast<CLxComm*>(const_cast<int*>(&marker));
  EXPECT_EQ(exports.setCommInterface(comm), comm);
}

}  // namespace
}  // namespace vorlik::regdesk
