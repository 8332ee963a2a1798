// The 32-bit register page on the simulated controller 65 (574 pages of 32-bit registers): the
// grid, a click, an edit, the slider, Read, and Read All with its screens of pages and the dump
// the command line writes for the same pages.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/code_page.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/ui/register32_page.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Fixture for the 32-bit tab: it finds a word's cell, sends the grid notifications the page reacts
// to, and probes the simulator for a register that keeps what is written.
class Register32PageTest : public RegDeskPageTest {
 protected:
  void SetUp() override {
    RegDeskPageTest::SetUp();
    // Index 1 is the tab these tests drive through Page32(); Forget afterwards drops the results
    // the switch produced, so each test sees only its own.
    Find<QTabWidget>("1102")->setCurrentIndex(1);
    host.Forget();
  }
  Register32Page& Page32() { return dialog->Page32(); }
  grid::CDLXGrid& Grid32() { return Page32().Grid(); }
  // Row 0 of the grid is its header, so the row is the page row's index plus one; each row holds
  // four words, so 0x1234 maps to the row of 0x1230 and column ((0x4 >> 2) + 1) = 2.
  std::pair<int, int> CellOf32(uint32_t address) {
    const std::vector<uint32_t>& rows = dialog->Session32().Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == (address & ~0xFu))
        return {static_cast<int>(i) + 1, static_cast<int>((address & 0xF) >> 2) + 1};
    ADD_FAILURE() << "no row for " << std::hex << address;
    return {-1, -1};
  }
  // Selects the cell first, then delivers the notification the grid itself would send, with
  // kGrid32NotifyId, straight to the page.
  void Notify32(int32_t code, uint32_t address) {
    auto [row, col] = CellOf32(address);
    Grid32().SelectCell(row, col);
    const LXGridNotify notify{{Grid32().Grid(), kGrid32NotifyId, code}, row, col};
    platform::SendNotify(&Page32(), notify.hdr);
  }
  QString CellText32(uint32_t address) {
    auto [row, col] = CellOf32(address);
    return Grid32().GetCellText(row, col);
  }
  // A register of the map that takes any word, on a page from `fromPage` on.
  uint32_t WritableWord(uint32_t fromPage = 0) {
    // An id below fromPage skips the page's inner loop entirely; offsets step by 4, and a type of
    // 0 marks an entry that is not probed.
    for (const auto& [id, page] : dialog->Session().Description().pages32)
      for (uint32_t offset = page.first; offset <= page.last && id >= fromPage; offset += 4) {
        const uint32_t address = id * 256 + offset;
        if (page.types[(offset - page.first) / 4] == 0) continue;
        uint32_t a = 0, b = 0;
        // Two patterns, the top bit alone and a mixed word, must both read back unchanged; each
        // word tried keeps the last pattern written.
        SimComm().Write32BitRegEx(address, 0x80000000);
        SimComm().Read32BitRegEx(address, &a);
        SimComm().Write32BitRegEx(address, 0x12345678);
        SimComm().Read32BitRegEx(address, &b);
        if (a == 0x80000000 && b == 0x12345678) return address;
      }
    ADD_FAILURE() << "no writable word";
    return 0;
  }
};

TEST_F(Register32PageTest, TheGridListsEveryPageFourWordsARow) {
  const auto& info = dialog->Session().Description();
  ASSERT_EQ(info.pages32.size(), 574u);
  // Sixteen rows of sixteen bytes cover a 256-byte page, plus the header row.
  EXPECT_EQ(Grid32().GetRowCount(), 574 * 16 + 1);
  EXPECT_EQ(Grid32().GetCellText(0, 1), "x0[31:0]");
  EXPECT_EQ(Grid32().GetCellText(0, 4), "xC[31:0]");
  const uint32_t first = info.pages32.begin()->first;
  // Row 2 is the second row of the first page, so its header is built from offset 0x10.
  EXPECT_EQ(Grid32().GetCellText(2, 0).toStdString(), RowHeader32((first << 8) | 0x10));
  EXPECT_EQ(Find<QComboBox>("1104")->count(), 574);
}

TEST_F(Register32PageTest, CompareOpensTheCompareWindow) {
  QString shown;
  platform::testing::WhenModalShown([&](QWidget* window) {
    shown = window->objectName();
    window->close();
  });
  Page32().findChild<QPushButton*>("1026")->click();
  EXPECT_EQ(shown, "1015");
}

TEST_F(Register32PageTest, AClickReadsAndAnEditWritesTheWord) {
  const uint32_t a = WritableWord();
  ASSERT_EQ(SimComm().Write32BitRegEx(a, 0x8000000F), 0);
  // Forget after the direct write, so the recorded results are the click's alone.
  host.Forget();
  Notify32(kLXGridCellClicked, a);
  EXPECT_EQ(CellText32(a), "8000000F");
  EXPECT_TRUE(Find<QCheckBox>("1141")->isChecked());  // bit 31
  EXPECT_TRUE(Find<QCheckBox>("1110")->isChecked());  // bit 0
  EXPECT_FALSE(Find<QCheckBox>("1114")->isChecked());
  // The slider holds half the word: 0x8000000F >> 1 is 0x40000007, while the label shows the full
  // value in decimal.
  EXPECT_EQ(Find<QSlider>("1107")->value(), 0x40000007);
  EXPECT_EQ(Find<QLabel>("1109")->text(), "2147483663");
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));

  auto [row, col] = CellOf32(a);
  // Lowercase hex is taken and shown back in uppercase.
  Grid32().SetCellText(row, col, "cafe0001");
  Notify32(kLXGridCellEdited, a);
  uint32_t held = 0;
  ASSERT_EQ(SimComm().Read32BitRegEx(a, &held), 0);
  EXPECT_EQ(held, 0xCAFE0001u);
  EXPECT_EQ(CellText32(a), "CAFE0001");

  // Not a word: nothing is written and the cell shows the value again.
  Grid32().SetCellText(row, col, "1CAFE0001");
  Notify32(kLXGridCellEdited, a);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Error value"));
  EXPECT_EQ(CellText32(a), "CAFE0001");

  // The slider stands for half the value: 0x40000000 writes 0x80000000.
  Find<QSlider>("1107")->setValue(0x40000000);
  // Emitting sliderReleased runs the write; the wait lets any queued work finish before the device
  // is read.
  Find<QSlider>("1107")->sliderReleased();
  QTest::qWait(50);
  ASSERT_EQ(SimComm().Read32BitRegEx(a, &held), 0);
  EXPECT_EQ(held, 0x80000000u);
  EXPECT_EQ(CellText32(a), "80000000");
}

// As on the 16-bit page: a click, an edit (taken or refused) and a bit box each write their
// register's value into its cell once.
TEST_F(Register32PageTest, EachCellActionPaintsItsCellOnce) {
  const uint32_t a = WritableWord();
  auto [row, col] = CellOf32(a);
  // Run in order, so the cell ends at 0xCAFE0001 with bit 31 cleared by the last action,
  // 0x4AFE0001; the refused edit leaves the word as it was.
  const std::function<void()> actions[] = {
      [&] { Notify32(kLXGridCellClicked, a); },
      [&] {
        Grid32().SetCellText(row, col, "cafe0001");
        Notify32(kLXGridCellEdited, a);
      },
      [&] {
        Grid32().SetCellText(row, col, "1CAFE0001");
        Notify32(kLXGridCellEdited, a);
      },
      [&] { Find<QCheckBox>("1141")->click(); },  // bit 31 off
  };
  for (size_t i = 0; i < std::size(actions); ++i) {
    const uint64_t before = Page32().CellPaints();
    actions[i]();
    // Each action must raise the paint counter by exactly one.
    EXPECT_EQ(Page32().CellPaints() - before, 1u) << "action " << i;
  }
  EXPECT_EQ(CellText32(a), "4AFE0001");
  uint32_t held = 0;
  ASSERT_EQ(SimComm().Read32BitRegEx(a, &held), 0);
  EXPECT_EQ(held, 0x4AFE0001u);
}

TEST_F(Register32PageTest, ReadFillsSixteenRows) {
  const uint32_t a = WritableWord();
  ASSERT_EQ(SimComm().Write32BitRegEx(a, 0x0BADF00D), 0);
  // a & ~0xFF is the page's first word, so the selected cell is column 1 of that page's first row.
  auto [row, col] = CellOf32(a & ~0xFFu);
  Grid32().SelectCell(row, 1);
  host.Forget();
  Find<QPushButton>("1108")->click();
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(CellText32(a), "0BADF00D");
}

// The simulated monitor, whose block reads of 32-bit pages fail as an unacknowledged bus once
// `healthyPages` have gone through.
class Failing32Device : public CLxComm {
 public:
  // Loads the same simulated library the page uses, so the reads that are let through return real
  // values.
  explicit Failing32Device(int healthyPages) : healthyPages_(healthyPages) {
    Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  }
  int32_t Read32BitRegsEx(uint32_t address, uint32_t count, uint32_t* buffer,
                          uint32_t flag) override {
    // Every call is counted, failing ones too; with healthyPages 1 only the first block read
    // reaches the simulator and every later one returns kNoAck.
    if (pages_++ >= healthyPages_) return kNoAck;
    return CLxComm::Read32BitRegsEx(address, count, buffer, flag);
  }

 private:
  int healthyPages_;
  int pages_ = 0;
};

class Register32ReadAllTest : public Register32PageTest {
 protected:
  // The key is bound from the binary folder; the output buffer is the same size as the ciphertext
  // and the whole of it is returned.
  std::string Decrypted(const std::string& file) {
    const std::string bytes = folder.Read(file).value_or("");
    crypto::CLxAESEncryptComm aes;
    EXPECT_TRUE(aes.Bind(VORLIK_BIN_DIR));
    std::string plain(bytes.size(), '\0');
    aes.Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                reinterpret_cast<uint8_t*>(plain.data()));
    return plain;
  }
};

// A Read All cut short by a device error: the pages it never reached keep their words and their
// colours; they were not read.
TEST_F(Register32ReadAllTest, PagesAFailedReadAllDidNotReachKeepTheirWords) {
  const auto& pages32 = dialog->Session().Description().pages32;
  // Starting from the second listed page keeps the register off the page the single healthy block
  // read covers.
  const uint32_t a = WritableWord(std::next(pages32.begin())->first);  // the first page is read
  ASSERT_EQ(SimComm().Write32BitRegEx(a, 0x0BADF00D), 0);
  Notify32(kLXGridCellClicked, a);
  ASSERT_EQ(CellText32(a), "0BADF00D");
  auto [row, col] = CellOf32(a);
  auto* view = qobject_cast<QTableView*>(Grid32().Grid());
  // The view's model has no header row, so grid row r is model row r - 1.
  const QVariant background = view->model()->index(row - 1, col).data(Qt::BackgroundRole);
  Failing32Device failing(1);
  device = &failing;
  // The save dialog is cancelled, so only the session and the grid are checked, not a file.
  prompt.QueueFile(std::nullopt);
  platform::testing::WhenModalShown(
      [](QWidget* pages) { pages->findChild<QPushButton*>("1")->click(); });
  Page32().findChild<QPushButton*>("1010")->click();
  // The device pointer is restored at once because failing is a local that is destroyed when the
  // test ends.
  device = &SimComm();
  EXPECT_THAT(host.Results(), ::testing::Contains(kNoAck));
  EXPECT_EQ(dialog->Session32().Value(a), 0x0BADF00Du);
  EXPECT_EQ(CellText32(a), "0BADF00D");
  EXPECT_EQ(view->model()->index(row - 1, col).data(Qt::BackgroundRole), background);
}

TEST_F(Register32ReadAllTest, ScreensOfPagesAndTheCommandLinesDump) {
  const std::string state = folder.Path("sim.state");
  // The window and the command line share this state file, so both read the same simulated
  // registers.
  setenv("VORLIK_SIM_STATE", state.c_str(), 1);
  Connect(65);
  const auto& pages32 = dialog->Session().Description().pages32;
  const uint32_t first = pages32.begin()->first;
  // Screens hold 128 positions, so position 129 is the second box, 4001, on screen 2.
  const uint32_t beyond = std::next(pages32.begin(), 129)->first;  // position 129: screen 2

  // Saved as "window" and read back as window.bin below.
  prompt.QueueFile(platform::FileChoice{folder.Path("window"), 0});
  platform::testing::WhenModalShown([&](QWidget* pages) {
    EXPECT_EQ(pages->objectName(), "1007");
    pages->findChild<QPushButton*>("1086")->click();  // every page off
    pages->findChild<QCheckBox*>("4000")->click();    // position 0 on
    pages->findChild<QPushButton*>("1149")->click();  // "Next Page"
    auto* second = pages->findChild<QCheckBox*>("4001");
    EXPECT_EQ(second->text().toUInt(nullptr, 16), beyond);
    EXPECT_FALSE(second->isChecked());
    second->click();
    pages->findChild<QPushButton*>("1149")->click();
    pages->findChild<QPushButton*>("1149")->click();
    // Positions 512 .. 573 leave 62 pages here, so box 4062 and row button 6008 are hidden while
    // 6007 is still shown.
    pages->findChild<QPushButton*>("1149")->click();  // the fifth screen: 512 .. 573
    EXPECT_TRUE(pages->findChild<QPushButton*>("6007")->isVisible());
    EXPECT_FALSE(pages->findChild<QPushButton*>("6008")->isVisible());
    EXPECT_FALSE(pages->findChild<QCheckBox*>("4062")->isVisible());
    // Clicking the row twice turns it on and off again.
    pages->findChild<QPushButton*>("6007")->click();  // a row never reaches past the last page
    pages->findChild<QPushButton*>("6007")->click();
    pages->findChild<QPushButton*>("1")->click();
  });
  Page32().findChild<QPushButton*>("1010")->click();
  // subspan(570) yields exactly the last four flags, 570 .. 573, which must stay off after the row
  // clicks.
  EXPECT_THAT(dialog->Session32().PageFlags().subspan(570), ElementsAre(0, 0, 0, 0));
  char list[64];
  // The command line gets the same two page ids ticked in the dialog, first and beyond, so both
  // dumps cover the same pages.
  std::snprintf(list, sizeof list, "0x%X,0x%X", first, beyond);
  const std::string cli = "VORLIK_SIM_STATE='" + state + "' '" VORLIK_BIN_DIR
                          "vorlik-cli' reg dump --32bit --pages " + list + " -o '" +
                          folder.Path("cli.bin") + "'";
  ASSERT_EQ(std::system(cli.c_str()), 0);
  // The state variable is set back to "none" once the command line has run.
  setenv("VORLIK_SIM_STATE", "none", 1);
  const std::string plain = folder.Read("cli.bin").value_or("?");
  EXPECT_THAT(plain, HasSubstr("[ReadAll]\r\nScalerID=41\r\n"));
  // The window's file must decrypt to exactly the plain dump the command line wrote.
  EXPECT_EQ(Decrypted("window.bin"), plain);
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

}  // namespace
}  // namespace vorlik::regdesk::testing
