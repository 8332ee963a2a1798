// Read All of the register page: the page-select dialog, the progress window and the dump file,
// complete, cancelled and cut short by a failing device, against the simulated monitor.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdlib>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/code_page.h"
#include "platform/qt/tests/test_application.h"
#include "plugins/regdesk/core/operations/batch_operation.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kHeader65[] = "[ReadAll]\r\nScalerID=41\r\n";
constexpr uint16_t kScratch = 0x0010;

class RegDeskReadAllTest : public RegDeskPageTest {
 protected:
  // Runs Read All as a click on "Read All" does: the page-select dialog gets `choose` and then OK,
  // the progress window `whileRunning` once it shows; the save dialog is answered with
  // `file` (in the test's folder).
  void ReadAll(const std::function<void(QWidget*)>& choose, const std::string& file,
               const std::function<void(QWidget*)>& whileRunning = {}) {
    prompt.QueueFile(platform::FileChoice{folder.Path(file), 0});
    platform::testing::WhenModalShown([this, choose, whileRunning](QWidget* pages) {
      EXPECT_EQ(pages->objectName(), "1007");
      if (choose) choose(pages);
      platform::testing::WhenModalShown([this, whileRunning](QWidget* progress) {
        progressTitle = progress->windowTitle();
        if (whileRunning) whileRunning(progress);
      });
      pages->findChild<QPushButton*>("1")->click();
    });
    Find<QPushButton>("1010")->click();
  }

  // The text of a dump file: decrypted, up to its terminating zero.
  std::string Decrypted(const std::string& file) {
    const std::string bytes = folder.Read(file).value_or("");
    crypto::CLxAESEncryptComm aes;
    EXPECT_TRUE(aes.Bind(VORLIK_BIN_DIR));
    std::string plain(bytes.size(), '\0');
    aes.Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                reinterpret_cast<uint8_t*>(plain.data()));
    return plain;
  }

  QString progressTitle;
};

// The window's file is the command line's dump of the same pages, encrypted.
TEST_F(RegDeskReadAllTest, TheFileIsTheCommandLinesDumpEncrypted) {
  const std::string state = folder.Path("sim.state");
  setenv("VORLIK_SIM_STATE", state.c_str(), 1);
  Connect(65);
  DeviceWrite(kScratch, 0x5A);
  const std::string cli =
      "VORLIK_SIM_STATE='" + state + "' '" VORLIK_BIN_DIR "vorlik-cli' reg dump";
  // A first read of a stream port moves its index register; from then on dumps agree.
  ASSERT_EQ(std::system((cli + " > /dev/null").c_str()), 0);

  ReadAll({}, "window");  // every page, the default
  EXPECT_EQ(progressTitle, "Read All Progress");
  ASSERT_EQ(std::system((cli + " -o '" + folder.Path("cli.bin") + "'").c_str()), 0);
  setenv("VORLIK_SIM_STATE", "none", 1);

  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));  // ScalerStop, Read All
  const std::string plain = folder.Read("cli.bin").value_or("?");
  EXPECT_THAT(plain, StartsWith(kHeader65));
  EXPECT_THAT(plain, HasSubstr("\r\n0x0010=5A\r\n"));
  EXPECT_NE(folder.Read("window.bin"), plain);  // stored encrypted
  EXPECT_EQ(Decrypted("window.bin"), plain);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  // The grid shows what was read.
  EXPECT_EQ(CellText(kScratch), "5A");
}

// "Block reads" in the Option dialog: the file is still the command line's register-by-register
// dump.
TEST_F(RegDeskReadAllTest, BlockReadsFromTheOptionsGiveTheSameDump) {
  const std::string state = folder.Path("sim.state");
  setenv("VORLIK_SIM_STATE", state.c_str(), 1);
  Connect(65);
  DeviceWrite(kScratch, 0x3C);
  const std::string cli =
      "VORLIK_SIM_STATE='" + state + "' '" VORLIK_BIN_DIR "vorlik-cli' reg dump";
  ASSERT_EQ(std::system((cli + " > /dev/null").c_str()), 0);
  platform::testing::WhenModalShown([](QWidget* options) {
    options->findChild<QCheckBox*>("BlockReads")->click();
    options->findChild<QPushButton*>("1")->click();
  });
  Find<QPushButton>("1051")->click();
  ASSERT_TRUE(dialog->Session().BlockReads());

  ReadAll({}, "window");
  ASSERT_EQ(std::system((cli + " -o '" + folder.Path("cli.bin") + "'").c_str()), 0);
  setenv("VORLIK_SIM_STATE", "none", 1);

  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  const std::string plain = folder.Read("cli.bin").value_or("?");
  EXPECT_THAT(plain, HasSubstr("\r\n0x0010=3C\r\n"));
  EXPECT_EQ(Decrypted("window.bin"), plain);
  EXPECT_EQ(CellText(kScratch), "3C");
}

TEST_F(RegDeskReadAllTest, TheChosenPagesAreReadAndCancelKeepsTheTicks) {
  // Cancel: the ticks stay, nothing is read.
  platform::testing::WhenModalShown([](QWidget* pages) {
    pages->findChild<QPushButton*>("1086")->click();  // "All/All not": every page off
    pages->findChild<QPushButton*>("6000")->click();  // row of pages 00 .. 0F: all on
    EXPECT_TRUE(pages->findChild<QCheckBox*>("4015")->isChecked());
    pages->findChild<QPushButton*>("6000")->click();  // and off again
    pages->findChild<QCheckBox*>("4002")->click();    // page 02 on
    pages->findChild<QCheckBox*>("4000")->click();    // page 00 on
    pages->findChild<QPushButton*>("2")->click();
  });
  Find<QPushButton>("1010")->click();
  const auto& flags = dialog->Session().Settings().pageSelect;
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 2);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[2], 1);
  EXPECT_THAT(host.Results(), IsEmpty());
  EXPECT_THAT(prompt.FileRequests(), IsEmpty());

  // OK: those two pages.
  ReadAll({}, "two.bin");
  const std::string text = Decrypted("two.bin");
  EXPECT_THAT(text, HasSubstr("\r\n0x0010="));
  EXPECT_THAT(text, HasSubstr("\r\n0x0251_00="));  // the colour matrix port of page 02
  EXPECT_THAT(text, Not(HasSubstr("\r\n0x01")));
  EXPECT_THAT(text, Not(HasSubstr("\r\n0x03")));
  EXPECT_EQ(prompt.FileRequests().at(0).filter, "BIN File(*.bin)|*.bin||");
}

// A cancelled Read All never replaces an earlier complete dump: what it read goes beside it.
TEST_F(RegDeskReadAllTest, ACancelKeepsTheEarlierFileAndSavesThePartBesideIt) {
  Connect(65, "delay-us=50");
  const std::string earlier = std::string(kHeader65) + "0x0000=12\r\n" + '\0';
  folder.Write("d.bin", earlier);
  prompt.QueueAnswer(platform::PromptAnswer::Ok);  // "Do you want to quit now ?"
  prompt.QueueAnswer(platform::PromptAnswer::Ok);  // replace d.bin? (it will not be)
  ReadAll({}, "d.bin", [](QWidget* progress) {
    QTimer::singleShot(300, progress, [progress] {
      EXPECT_GT(progress->findChild<QProgressBar*>("1009")->maximum(), 1);
      progress->close();
    });
  });
  EXPECT_THAT(host.Results(), ElementsAre(0, kResultUserCancel));
  EXPECT_EQ(folder.Read("d.bin"), earlier);
  const std::string part = Decrypted("d.bin.partial");
  EXPECT_THAT(part, StartsWith(kHeader65));
  EXPECT_THAT(part, HasSubstr("\r\n0x0000="));
  const std::vector<std::string> shown = prompt.MessageTexts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Do you want to quit now ?");
  EXPECT_EQ(shown[1], "This file exists, replace it ?");
  EXPECT_EQ(shown[2], "The Read All did not finish: " + folder.Path("d.bin") +
                          " is unchanged and the registers read so far are in " +
                          folder.Path("d.bin.partial") + ".");
}

TEST_F(RegDeskReadAllTest, ADeviceFailingMidwayReportsItsCodeAndKeepsWhatWasRead) {
  DeviceWrite(kScratch, 0x5A);
  FailingDevice failing(600);  // page 00 and most of the next page read
  device = &failing;
  ReadAll({}, "d.bin");
  EXPECT_THAT(host.Results(), ElementsAre(0, kNoAck));
  EXPECT_FALSE(folder.Read("d.bin"));
  const std::string part = Decrypted("d.bin.partial");
  EXPECT_THAT(part, StartsWith(kHeader65));
  EXPECT_THAT(part, HasSubstr("\r\n0x0010=5A\r\n"));
  EXPECT_EQ(CellText(kScratch), "5A");
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_THAT(prompt.MessageTexts()[0], StartsWith("The Read All did not finish"));

  // The page stays usable: with a sound device again, a read works.
  device = &SimComm();
  host.Forget();
  Find<QPushButton>("1008")->click();
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
}

// A plain register of the last listed page that keeps what is written; the page must not be 00.
uint16_t LateWritableRegister(const ScalerInfo& info, const std::vector<uint32_t>& rows) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    for (uint32_t at = *row; at < *row + 16u; ++at) {
      const auto address = static_cast<uint16_t>(at);
      if (TypeCodeAt(info, address) != kTypeRegister || (address >> 8) == 0xFF) continue;
      uint8_t value = 0;
      if (SimComm().WriteRegEx(address, 0x5A) == 0 && SimComm().ReadRegEx(address, &value) == 0 &&
          value == 0x5A)
        return address;
    }
  ADD_FAILURE() << "no writable register";
  return 0;
}

// A Read All cut short by a device error: the pages it never reached keep what they showed, in
// their own colours, as if nothing had happened to them; only the pages read are repainted.
TEST_F(RegDeskReadAllTest, PagesAFailedReadAllDidNotReachKeepWhatTheyShowed) {
  const uint16_t late =
      LateWritableRegister(dialog->Session().Description(), dialog->Session().Rows());
  ASSERT_GT(late >> 8, 0x02);
  ClickCell(late);
  ASSERT_EQ(CellText(late), "5A");
  auto [row, col] = CellOf(late);
  const QVariant background = qobject_cast<QTableView*>(Grid().Grid())
                                  ->model()
                                  ->index(row - 1, col)
                                  .data(Qt::BackgroundRole);
  FailingDevice failing(600);  // page 00 and most of the next page read
  device = &failing;
  ReadAll({}, "d.bin");
  EXPECT_THAT(host.Results(), Contains(kNoAck));
  EXPECT_EQ(dialog->Session().Image()[late], 0x5A);
  EXPECT_EQ(CellText(late), "5A");
  EXPECT_EQ(qobject_cast<QTableView*>(Grid().Grid())
                ->model()
                ->index(row - 1, col)
                .data(Qt::BackgroundRole),
            background);
  device = &SimComm();
}

TEST_F(RegDeskReadAllTest, AFileThatCannotBeWrittenIsReportedAndThePageStaysUsable) {
  ReadAll({}, "missing/d.bin");
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_THAT(prompt.MessageTexts()[0], StartsWith("Save file fail!"));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
  host.Forget();
  Find<QPushButton>("1008")->click();
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
}

TEST_F(RegDeskReadAllTest, ACancelledSaveDialogWritesNothing) {
  prompt.QueueFile(std::nullopt);
  platform::testing::WhenModalShown(
      [](QWidget* pages) { pages->findChild<QPushButton*>("1")->click(); });
  Find<QPushButton>("1010")->click();
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(prompt.FileRequests().size(), 1u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorlik::regdesk::testing
