// The real DebugMessage.so loaded by the main window from PlugIn/DebugMessage/: shown at the
// main window's right edge, docked as the main window moves, and told the notices only while
// it is shown.
#include <gmock/gmock.h>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListView>

#include <filesystem>
#include <fstream>

#include "host/ui/tests/host_fixture.h"
#include "host/ui/vorlik_view.h"
#include "platform/qt/window_message.h"

namespace vorlik::host::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class DebugMessageHostTest : public HostFixture {
 protected:
  // Puts `library` where the host looks for the debug-message library, then starts.
  void StartWith(const std::string& library) {
    fs::create_directories(folder.Path("PlugIn/DebugMessage"));
    fs::create_symlink(library, folder.Path(kDebugMessageLibrary));
    Start({});
  }
  void StartWithTheLibrary() { StartWith(VORLIK_BIN_DIR "PlugIn/DebugMessage/DebugMessage.so"); }

  QWidget* Window() const { return frame->DebugMessages().Window(); }

  // The window's listed lines that end in `text`.
  int LinesEndingIn(const char* text) const {
    QCoreApplication::processEvents();
    const QAbstractItemModel* model = Window()->findChild<QListView*>("DebugLog")->model();
    int count = 0;
    for (int row = 0; row < model->rowCount(); ++row)
      count += model->data(model->index(row, 0)).toString().endsWith(text);
    return count;
  }

  QPoint MainTopRight() const {
    const QRect main = frame->frameGeometry();
    return {main.x() + main.width(), main.y()};
  }

  void MoveMainBy(int dx) {
    frame->move(frame->pos() + QPoint(dx, 0));
    QCoreApplication::processEvents();
  }
};

TEST_F(DebugMessageHostTest, TheCommandShowsTheWindowAtTheMainWindowsRightEdge) {
  StartWithTheLibrary();
  ASSERT_NE(Window(), nullptr);
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_EQ(frame->DebugMessages().ShownFlag(), 0);

  Action("32808")->trigger();
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_EQ(Window()->frameGeometry().topLeft(), MainTopRight());
  EXPECT_EQ(frame->DebugMessages().ShownFlag(), 5);
  EXPECT_EQ(LinesEndingIn("-- Shown (1248)"), 1);
}

// Shown 50 pixels right of the edge: a move of 30 brings it along, a move of 150 leaves it.
TEST_F(DebugMessageHostTest, TheWindowFollowsTheMainWindowOnlyFromNearItsEdge) {
  StartWithTheLibrary();
  Action("32808")->trigger();
  const int y = Window()->frameGeometry().y() + 20;
  Window()->move(MainTopRight().x() + 50, y);
  MoveMainBy(30);
  EXPECT_EQ(Window()->frameGeometry().topLeft(), QPoint(MainTopRight().x(), y));

  Window()->move(MainTopRight().x() + 50, y);
  MoveMainBy(150);
  EXPECT_EQ(Window()->frameGeometry().topLeft(), QPoint(MainTopRight().x() - 100, y));
}

TEST_F(DebugMessageHostTest, NoticesReachTheWindowOnlyWhileItIsShown) {
  StartWithTheLibrary();
  comm.ScalerStop();  // not shown yet
  Action("32808")->trigger();
  EXPECT_EQ(LinesEndingIn("(1244)"), 0);

  comm.ScalerStop();
  platform::SendMessage(&frame->View(), platform::kMsgDebugMessageNotice, 0, 0);
  EXPECT_EQ(LinesEndingIn("-- Controller command follows (1244)"), 1);
  EXPECT_EQ(LinesEndingIn("-- Notice from a tool page (1245)"), 1);

  Window()->close();  // as the user closes it: 1246 to the main window
  EXPECT_EQ(frame->DebugMessages().ShownFlag(), 0);
  comm.ScalerStop();
  platform::SendMessage(frame.get(), platform::kMsgDebugWindowRefresh, 0, 0);
  platform::SendMessage(&frame->View(), platform::kMsgDebugMessageNotice, 0, 0);
  EXPECT_EQ(LinesEndingIn("(1244)"), 1);
  EXPECT_EQ(LinesEndingIn("(1245)"), 1);
}

TEST_F(DebugMessageHostTest, ClosingTheMainWindowClosesTheDebugWindow) {
  StartWithTheLibrary();
  Action("32808")->trigger();
  ASSERT_TRUE(frame->close());
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_EQ(frame->DebugMessages().ShownFlag(), 0);
}

TEST_F(DebugMessageHostTest, WithoutTheLibraryTheCommandDoesNothingAndNothingIsSaid) {
  ::testing::internal::CaptureStderr();
  Start({});
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), Not(HasSubstr("debug-message")));
  EXPECT_FALSE(frame->DebugMessages().Loaded());
  Action("32808")->trigger();
  EXPECT_EQ(frame->DebugMessages().ShownFlag(), 0);
}

// A library that is not the debug-message library, or no library at all, is named on stderr
// with the reason, and the main window opens as it does without one.
TEST_F(DebugMessageHostTest, AnUnusableLibraryIsSkippedWithItsNameAndReason) {
  struct Case {
    const char* name;
    std::string library;
    const char* reason;
  };
  platform::testing::TempFolder files;
  std::ofstream(files.Path("text.so")) << std::string(200, '#');
  const Case cases[] = {
      {"lacks the exports", VORLIK_BIN_DIR "LXGrid.so", "undefined symbol: Initinal"},
      {"not a library", files.Path("text.so"), "invalid ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.reset();
    fs::remove_all(folder.Path("PlugIn"));
    fs::remove(folder.Path("Comm.so"));
    ::testing::internal::CaptureStderr();
    StartWith(c.library);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr("vorlik: debug-message window skipped: " +
                                  folder.Path(kDebugMessageLibrary)));
    EXPECT_THAT(errors, HasSubstr(c.reason));
    EXPECT_FALSE(frame->DebugMessages().Loaded());
    EXPECT_TRUE(frame->isVisible());
  }
}

}  // namespace
}  // namespace vorlik::host::testing
