// The field edit window against the simulated monitor of controller 65 and the register database
// the build generated for it: opened from the register page's box, following the page's selected
// register, field edits written through the page, combined fields read and written as one number,
// and the name search selecting a register on the page.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "common/comm/ic_types.h"
#include "libs/grid/lx_grid.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/register_search.h"
#include "plugins/regdesk/ui/field_edit_window.h"
#include "plugins/regdesk/ui/register32_page.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::IsEmpty;

// SYS_GATE of every controller: CORE_GATE bit 0, DIV bits 3..1, bits 7..4 reserved.
constexpr uint16_t kGate = 0x01E5;

class FieldEditWindowTest : public RegDeskPageTest {
 protected:
  void SetUp() override {
    RegDeskPageTest::SetUp();
    // The controller's databases, where the session looks for them.
    const std::string name(comm::ModelNameOf(65));
    std::error_code error;
    std::filesystem::create_directory_symlink(VORLIK_BIN_DIR + name, folder.Path(name), error);
  }

  FieldEditWindow& Window() { return Page().FieldEdit(); }
  grid::CDLXGrid& Fields() { return Window().FieldGrid(); }
  void Open(uint16_t address) {
    ClickCell(address);
    Find<QCheckBox>("1144")->setChecked(true);
  }
  // The field rows as "NAME BITS VALUE".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 1; row < Fields().GetRowCount(); ++row)
      rows.push_back((Fields().GetCellText(row, 1) + " " + Fields().GetCellText(row, 2) + " " +
                      Fields().GetCellText(row, 3))
                         .toStdString());
    return rows;
  }
  int RowOf(const QString& name) {
    for (int row = 1; row < Fields().GetRowCount(); ++row)
      if (Fields().GetCellText(row, 1) == name) return row;
    ADD_FAILURE() << name.toStdString();
    return 1;
  }
  void EditField(int row, int col, const QString& text) {
    Fields().SelectCell(row, col);
    Fields().SetCellText(row, col, text);
    const LXGridNotify notify{{Fields().Grid(), 1043, kLXGridCellEdited}, row, col};
    platform::SendNotify(&Window(), notify.hdr);
  }
};

TEST_F(FieldEditWindowTest, TheBoxOpensTheWindowOnTheSelectedRegister) {
  DeviceWrite(kGate, 0x0B);  // CORE_GATE 1, DIV 5
  EXPECT_TRUE(Find<QCheckBox>("1144")->isEnabled());
  Open(kGate);
  ASSERT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().findChild<QLabel*>("1047")->text(), "0x01E5");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"CORE_GATE 0 1", "DIV 3:1 5", "Reserved 7:4 0"}));
  // It follows the page's selection; a register the database lacks shows one reserved field.
  ClickCell(0x0010);
  EXPECT_EQ(Window().findChild<QLabel*>("1047")->text(), "0x0010");
  EXPECT_EQ(Rows().at(0).substr(0, 9), "DATA 7:0 ");
  ClickCell(0x00FF);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Reserved 7:0 0"}));
  // It goes away with the register tool and comes back with it.
  host.show();
  dialog->hide();
  EXPECT_FALSE(Window().isVisible());
  EXPECT_TRUE(Find<QCheckBox>("1144")->isChecked());
  dialog->show();
  EXPECT_TRUE(Window().isVisible());
  // Closing it clears the box.
  Window().reject();
  EXPECT_FALSE(Find<QCheckBox>("1144")->isChecked());
}

TEST_F(FieldEditWindowTest, AFieldEditWritesTheRegisterThroughThePage) {
  DeviceWrite(kGate, 0x01);
  Open(kGate);
  host.Forget();
  EditField(RowOf("DIV"), 3, "6");
  EXPECT_EQ(DeviceValue(kGate), 0x0D);
  EXPECT_EQ(CellText(kGate), "0D");
  EXPECT_EQ(Fields().GetCellText(RowOf("DIV"), 3), "6");
  EXPECT_EQ(host.Results(), std::vector<int32_t>{0});  // the write
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());

  struct Refused {
    QString name;
    int col;
    QString text;
    std::string message;
  };
  const Refused refused[] = {
      {"DIV", 3, "8", "Out of Range!"},
      {"DIV", 3, "zz", "Error value"},
      {"Reserved", 3, "1", "Can't Modify Reserved Field!"},
      {"DIV", 1, "X", "Only Modify Value!"},
  };
  for (const Refused& r : refused) {
    host.Forget();
    const int row = RowOf(r.name);
    EditField(row, r.col, r.text);
    EXPECT_EQ(prompt.MessageTexts().back(), r.message);
    EXPECT_EQ(host.Results(), std::vector<int32_t>{519}) << r.message;
    EXPECT_EQ(DeviceValue(kGate), 0x0D) << r.message;
  }
  // Every refused cell shows what it showed before.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"CORE_GATE 0 1", "DIV 3:1 6", "Reserved 7:4 0"}));
}

TEST_F(FieldEditWindowTest, CombinedFieldsAreReadAndWrittenAsOneNumber) {
  std::vector<CLxCombineField> all;
  ASSERT_TRUE(CLxDBCombineField().Load(
      VORLIK_BIN_DIR + std::string(comm::ModelNameOf(65)) + "/CombineFieldDB.bin", all));
  ASSERT_FALSE(all.empty());
  const CLxCombineField& field = all.front();
  ASSERT_EQ(field.parts.at(0).regBitLow, 0);  // the generator's first part is a whole byte
  ASSERT_EQ(field.parts.at(0).regBitHigh, 7);
  DeviceWrite(static_cast<uint16_t>(field.parts[0].address), 0x5A);
  Open(static_cast<uint16_t>(field.parts[0].address));
  auto* tree = Window().findChild<QTreeWidget*>("combinedFields");
  ASSERT_NE(tree, nullptr);
  // The field's value row; a write shows the register again, which makes the rows anew.
  auto valueRow = [&]() -> QTreeWidgetItem* {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0).startsWith(QString::fromStdString(field.name2 + "[")))
        return tree->topLevelItem(i)->child(0);
    return nullptr;
  };
  QTreeWidgetItem* value = valueRow();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(1).toUInt(nullptr, 16) & 0xFF, 0x5Au);

  // Every part's bits go to their registers; the first part's register is the one shown.
  value->setText(1, "A5");
  QCoreApplication::processEvents();
  EXPECT_EQ(DeviceValue(static_cast<uint16_t>(field.parts[0].address)), 0xA5);
  for (size_t i = 1; i < field.parts.size(); ++i) {
    const CLxCombineFieldUint& part = field.parts[i];
    const uint8_t mask = static_cast<uint8_t>(((1u << (part.regBitHigh - part.regBitLow + 1)) - 1)
                                              << part.regBitLow);
    EXPECT_EQ(DeviceValue(static_cast<uint16_t>(part.address)) & mask, 0) << i;
  }
  EXPECT_EQ(CellText(static_cast<uint16_t>(field.parts[0].address)), "A5");
  value = valueRow();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(1), "A5");
  // A value wider than the field is refused and writes nothing.
  const std::string tooWide = "1" + std::string(field.valueHigh / 4 + 1, '0');
  value->setText(1, QString::fromStdString(tooWide));
  QCoreApplication::processEvents();
  EXPECT_EQ(prompt.MessageTexts().back(), "Out of Range!");
  EXPECT_EQ(DeviceValue(static_cast<uint16_t>(field.parts[0].address)), 0xA5);
}

TEST_F(FieldEditWindowTest, TheSearchSelectsARegisterOnThePage) {
  Open(0x0010);
  auto* search = Window().findChild<QLineEdit*>("search");
  auto* matches = Window().findChild<QListWidget*>("searchMatches");
  QTest::keyClicks(search, "core_g");
  ASSERT_EQ(matches->count(), 1);
  EXPECT_EQ(matches->item(0)->text(), "0x01E5 SYS_GATE.CORE_GATE 0");
  search->clear();
  QTest::keyClicks(search, "nothing like it");
  EXPECT_EQ(matches->count(), 0);
  search->clear();
  QTest::keyClicks(search, "SYS_GATE");
  ASSERT_GE(matches->count(), 1);
  emit matches->itemClicked(matches->item(0));
  EXPECT_EQ(std::make_pair(Grid().GetCurRow(), Grid().GetCurCol()), CellOf(kGate));
  EXPECT_EQ(Window().findChild<QLabel*>("1047")->text(), "0x01E5");
  EXPECT_EQ(CellText(kGate), QString("%1").arg(DeviceValue(kGate), 2, 16, QChar('0')).toUpper());
}

// On the 32-bit page the window shows the fields of the clicked word from the 32-bit register
// database, a field edit writes the word, and the box and the window's closing stay in step.
TEST_F(FieldEditWindowTest, OnThe32BitPageItShowsAndWritesTheFieldsOfAWord) {
  std::vector<CLxReg> all;
  ASSERT_TRUE(
      LoadAllRegisters(VORLIK_BIN_DIR + std::string(comm::ModelNameOf(65)) + "/32BitDB.bin", all));
  // A word the monitor keeps whole, with a field of its own below bit 31.
  const CLxReg* reg = nullptr;
  const CLxField* field = nullptr;
  for (const CLxReg& candidate : all) {
    uint32_t held = 0;
    if (SimComm().Write32BitRegEx(candidate.addrFrom, 0x5A5A5A5A) != 0 ||
        SimComm().Read32BitRegEx(candidate.addrFrom, &held) != 0 || held != 0x5A5A5A5A)
      continue;
    for (const CLxField& f : candidate.fields)
      if (f.bitHigh < 31 && f.bitHigh - f.bitLow < 8 &&
          !QString::fromStdString(f.name).startsWith("Reserved", Qt::CaseInsensitive)) {
        reg = &candidate;
        field = &f;
        break;
      }
    if (reg) break;
  }
  ASSERT_NE(reg, nullptr);
  const uint32_t address = reg->addrFrom;
  ASSERT_EQ(SimComm().Write32BitRegEx(address, 0), 0);

  Find<QTabWidget>("1102")->setCurrentIndex(1);
  Register32Page& page = dialog->Page32();
  page.findChild<QCheckBox*>("1143")->setChecked(true);
  ASSERT_TRUE(Window().isVisible());
  // A click shows the word's fields.
  const std::vector<uint32_t>& rows = dialog->Session32().Rows();
  const auto at = std::find(rows.begin(), rows.end(), address & ~0xFu);
  ASSERT_NE(at, rows.end());
  const int row = static_cast<int>(at - rows.begin()) + 1;
  const int col = static_cast<int>((address & 0xF) >> 2) + 1;
  page.Grid().SelectCell(row, col);
  const LXGridNotify click{{page.Grid().Grid(), kGrid32NotifyId, kLXGridCellClicked}, row, col};
  platform::SendNotify(&page, click.hdr);
  EXPECT_EQ(Window().findChild<QLabel*>("1047")->text(),
            "0x" + QString("%1").arg(address, 8, 16, QChar('0')).toUpper());
  const QString name = QString::fromStdString(FieldShownName(*field));
  EXPECT_EQ(Fields().GetCellText(RowOf(name), 3), "0");

  // A field edit writes the word through the page.
  host.Forget();
  EditField(RowOf(name), 3, "1");
  uint32_t held = 0;
  ASSERT_EQ(SimComm().Read32BitRegEx(address, &held), 0);
  EXPECT_EQ(held, 1u << field->bitLow);
  EXPECT_EQ(page.Grid().GetCellText(row, col),
            QString("%1").arg(1u << field->bitLow, 8, 16, QChar('0')).toUpper());
  EXPECT_EQ(Fields().GetCellText(RowOf(name), 3), "1");
  EXPECT_EQ(host.Results().back(), 0);

  // On the 32-bit page the search looks among the 32-bit registers and selects one there.
  page.Grid().SelectCell(1, 1);
  auto* search = Window().findChild<QLineEdit*>("search");
  auto* matches = Window().findChild<QListWidget*>("searchMatches");
  QTest::keyClicks(search, QString::fromStdString(reg->name));
  const QString wanted = "0x" + QString("%1").arg(address, 8, 16, QChar('0')).toUpper() + " " +
                         QString::fromStdString(reg->name);
  const QList<QListWidgetItem*> found = matches->findItems(wanted, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << wanted.toStdString();
  emit matches->itemClicked(found.front());
  EXPECT_EQ(std::make_pair(page.Grid().GetCurRow(), page.Grid().GetCurCol()),
            std::make_pair(row, col));

  // Closing the window unticks both pages' boxes.
  Find<QCheckBox>("1144")->setChecked(true);
  Window().reject();
  EXPECT_FALSE(page.findChild<QCheckBox*>("1143")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("1144")->isChecked());
}

}  // namespace
}  // namespace vorlik::regdesk::testing
