/*
 * A tool-window editor that builds one command row at a time. A combo box picks a catalogue
 * command, and five prompt, field and unit rows show that command's parameters. The Add, Insert
 * and Edit buttons turn the field texts into a line and hand it, with its placement, to the page's
 * callback. LoadRow fills the editor back from an existing row. Focus runs round a fixed cycle of
 * the five fields and then the three buttons: focus-in events track the current stop, forward Tab
 * asks the page to advance it, and FocusNextField moves it.
 */
#include "plugins/scriptor/ui/cmd_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/qt/window_message.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/editor_focus.h"
#include "plugins/scriptor/ui/scriptor_messages.h"

namespace vorlik::scriptor {

namespace {

// Each row's prompt label takes its id, its field the id plus 1 and its unit label the id plus 2;
// row 1, for example, gets 6004, 6005 and 6006, and the buttons go on from 6016.
constexpr int kPromptIds[] = {6001, 6004, 6007, 6010, 6013};

// The size is passed explicitly because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Through the field's user property (a line edit's text, a multi-line edit's plain text), so
// every kind of field is read and written alike.
QString FieldText(const QWidget* field) {
  return field->metaObject()->userProperty().read(field).toString();
}

void SetFieldText(QWidget* field, const QString& text) {
  field->metaObject()->userProperty().write(field, text);
}

// Only the data-list row gets a multi-line editor; every other row gets a single-line edit.
QWidget* MakeField(size_t row, QWidget* parent) {
  if (row != kDataListField) return new QLineEdit(parent);
  auto* field = new QPlainTextEdit(parent);
  // Tab goes on round the editor's cycle instead of into the data list.
  field->setTabChangesFocus(true);
  // Four lines show a long list without making the editor tall.
  field->setFixedHeight(4 * field->fontMetrics().lineSpacing() +
                        2 * static_cast<int>(field->document()->documentMargin()) +
                        2 * field->frameWidth());
  return field;
}

}  // namespace

CmdDialog::CmdDialog(QWidget* page, platform::UserPrompt& prompt,
                     std::function<int32_t()> i2cPageLength, PlaceLine place)
    : QDialog(page, Qt::Tool), prompt_(prompt), i2cPageLength_(std::move(i2cPageLength)),
      place_(std::move(place)) {
  setWindowTitle("Edit Cmd");
  setObjectName("6000");
  // New shows the editor beside the page without taking the keyboard from it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QGridLayout(this);
  command_ = new QComboBox(this);
  command_->setObjectName("6000");
  for (const CatalogueEntry& entry : CommandCatalogue()) command_->addItem(Text(entry.name));
  command_->installEventFilter(this);
  layout->addWidget(command_, 0, 0, 1, 3);
  // The fields join focusCycle_ first, so stops 0 to 4 are the fields and stops 5 to 7 are the
  // Add, Insert and Edit buttons.
  for (int row = 0; row < 5; ++row) {
    prompts_[row] = new QLabel(this);
    fields_[row] = MakeField(static_cast<size_t>(row), this);
    units_[row] = new QLabel(this);
    prompts_[row]->setObjectName(QString::number(kPromptIds[row]));
    fields_[row]->setObjectName(QString::number(kPromptIds[row] + 1));
    units_[row]->setObjectName(QString::number(kPromptIds[row] + 2));
    layout->addWidget(prompts_[row], row + 1, 0);
    layout->addWidget(fields_[row], row + 1, 1);
    layout->addWidget(units_[row], row + 1, 2);
    focusCycle_.push_back(fields_[row]);
  }
  const std::pair<const char*, Placement> buttons[] = {
      {"Add", Placement::Add}, {"Insert", Placement::Insert}, {"Edit", Placement::Edit}};
  int id = 6016;
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(buttons[i].first, this);
    button->setObjectName(QString::number(id++));
    layout->addWidget(button, 6, i);
    Placement placement = buttons[i].second;
    connect(button, &QPushButton::clicked, this, [this, placement] { Place(placement); });
    focusCycle_.push_back(button);
  }
  for (QWidget* stop : focusCycle_) stop->installEventFilter(this);
  connect(command_, &QComboBox::currentIndexChanged, this, &CmdDialog::ShowCommand);
  // The items were added before the signal was connected, so this call is what shows the first
  // command's prompts.
  ShowCommand(0);
}

void CmdDialog::ShowCommand(int opcode) {
  // A combo box reports -1 when it has no current item, and nothing is shown then.
  if (opcode < 0) return;
  const auto& parameters = CommandCatalogue()[static_cast<size_t>(opcode)].parameters;
  for (size_t row = 0; row < fields_.size(); ++row) {
    bool used = row < parameters.size();
    // The fields are cleared even when the same command is chosen again; rows beyond the command's
    // parameters are disabled and get an empty prompt and unit.
    SetFieldText(fields_[row], QString());
    fields_[row]->setEnabled(used);
    prompts_[row]->setText(used ? Text(parameters[row].prompt) : QString());
    units_[row]->setText(used ? Text(parameters[row].unit) : QString());
  }
}

void CmdDialog::Place(Placement placement) {
  std::vector<std::string> texts;
  for (const QWidget* field : fields_) texts.push_back(FieldText(field).toStdString());
  std::string line;
  // When BuildCatalogueLine returns a message, the message is shown and nothing is placed. The
  // page length is read on each press.
  if (auto message = BuildCatalogueLine(static_cast<uint8_t>(command_->currentIndex()), texts,
                                        i2cPageLength_(), line)) {
    prompt_.Message(*message);
    return;
  }
  place_(placement, line);
}

void CmdDialog::LoadRow(const std::string& row) {
  uint8_t opcode = 0;
  std::vector<std::string> texts;
  // A row that does not map to editor fields leaves the editor as it was.
  if (!RowToEditorFields(row, opcode, texts)) return;
  {
    // The prompts are shown afresh even when the command was already chosen.
    QSignalBlocker block(command_);
    command_->setCurrentIndex(opcode);
  }
  // ShowCommand clears the fields, so it must run before the row's texts are written. Texts beyond
  // the five fields are dropped.
  ShowCommand(opcode);
  for (size_t i = 0; i < texts.size() && i < fields_.size(); ++i)
    SetFieldText(fields_[i], QString::fromStdString(texts[i]));
}

void CmdDialog::FocusNextField() {
  if (!isVisible()) return;
  // The next stop depends on the current stop and on how many parameters the chosen command has.
  // The result indexes focusCycle_ directly.
  focusIndex_ = NextEditorFocus(
      focusIndex_, CommandCatalogue()[static_cast<size_t>(command_->currentIndex())].parameters.size());
  focusCycle_[static_cast<size_t>(focusIndex_)]->setFocus();
}

bool CmdDialog::eventFilter(QObject* watched, QEvent* event) {
  // Both the stops and the command box are watched, so the index follows focus however it moved.
  if (event->type() == QEvent::FocusIn) {
    auto stop = std::find(focusCycle_.begin(), focusCycle_.end(), watched);
    // The command box stands just before field 0.
    focusIndex_ = stop != focusCycle_.end() ? static_cast<int>(stop - focusCycle_.begin())
                                            : kEditorFocusStops - 1;
  }
  return QDialog::eventFilter(watched, event);
}

bool CmdDialog::focusNextPrevChild(bool next) {
  // Only forward Tab is redirected, and Shift+Tab keeps Qt's own order. Returning true stops Qt
  // from moving focus itself.
  if (!next) return QDialog::focusNextPrevChild(next);
  platform::SendMessage(parentWidget(), kMsgEditorFocusNext, 0, 0);
  return true;
}

void CmdDialog::closeEvent(QCloseEvent* event) {
  platform::SendMessage(parentWidget(), kMsgEditorClosed, 0, 0);
  hide();
  // Ignoring the event keeps the dialog alive for reuse; it is only hidden, after the page has
  // been told.
  event->ignore();
}

}  // namespace vorlik::scriptor
