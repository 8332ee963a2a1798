// The compare window (dialog 1015, "Compare"): a "Current" Read All dump beside a "Backup" dump,
// every register of the description with both values, the differences in red, and the backup
// values written back into the device, all at once ("Write all difference") or one row at a time
// (a double click on its backup value). "Load" shows one dump, decrypted when "Encrypt" is on, and
// "Save" keeps it as a plain dump. "Fields" shows beside the grid the fields whose values differ,
// of the register of the row clicked last, or of every differing register. A thin window over CompareSession: the compare and the write of
// all differences run in the progress window, whose worker asks its questions through this
// window's thread.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "libs/grid/binding/cd_lx_grid.h"
#include "plugins/regdesk/core/compare/compare_fields.h"
#include "plugins/regdesk/core/compare/compare_session.h"
#include "plugins/regdesk/core/compare/compare_window_rules.h"
#include "plugins/regdesk/core/compare/dump_view.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/ui/ui_thread_prompt.h"

namespace vorlik::regdesk {

// Opens the compare window of the register page `parent` for its 16-bit (`map32` false) or
// 32-bit map, modally, and returns when the user has closed it. The window is made on first use
// and kept as a child of `parent`, with its files and the rows of its last compare, for the next
// opening; a controller selected meanwhile starts it afresh with its description. Device results
// go to `results` (message 1127 to the host); `prompt` may be any prompt: the compare's worker
// reaches it only through the window's thread.
void OpenCompareDialog(QWidget* parent, RegisterSession& session, CLxComm& comm,
                       ResultSink& results, platform::UserPrompt& prompt, bool map32);

class CompareDialog : public QDialog {
 public:
  CompareDialog(QWidget* parent, RegisterSession& session, ResultSink& results,
                platform::UserPrompt& prompt, bool map32);
  ~CompareDialog() override;

  bool Map32() const { return map32_; }
  // Takes the session's controller and settings and shows the window modally.
  int Open(CLxComm& comm);

  grid::CDLXGrid& Grid() { return *grid_; }

  // The buttons' and boxes' actions, as a click runs them.
  void ChooseCurrent();
  void ChooseBackup();
  void Compare();
  void ShowJustDifferences(bool on);
  void WriteAll();
  // A double click on the backup value of grid row `row`.
  void WriteRow(int row);
  // "Fields": the field view beside the grid shown or hidden.
  void ShowFields(bool on);
  // A click on grid row `row`: the field view shows that row's register when it differs, every
  // differing register otherwise.
  void SelectRow(int row);
  void Load();
  void Save();

 protected:
  bool event(QEvent* event) override;

 private:
  enum class Shown { kNothing, kCompare, kLoaded };

  void BuildControls();
  void ConnectControls();
  // A new compare for the session's controller; the chosen current dump is copied again.
  void StartAfresh();
  void ShowColumns(const std::vector<GridColumn>& columns);
  // The grid from the rows of the last compare, all or only the differences.
  void ShowCompareRows();
  // The shown rows' current values, colours and the difference count after writes.
  void RepaintRows();
  void ShowCount(int differences);
  // The field view's text for the rows as they are now.
  void RefreshFields();
  crypto::CLxAESEncryptComm* Decryption();

  RegisterSession& session_;
  ResultSink& results_;
  platform::UserPrompt& prompt_;
  UiThreadPrompt workerPrompt_;
  const bool map32_;
  CLxComm* comm_ = nullptr;
  crypto::CLxAESEncryptComm aes_;
  // The description this window compares over: a copy, so that a controller the host selects
  // while a worker runs changes nothing under it.
  std::string controller_;
  std::unique_ptr<ScalerInfo> info_;
  std::unique_ptr<CompareSession> compare_;
  std::string chosenCurrent_;
  Shown shown_ = Shown::kNothing;
  std::vector<size_t> shownRows_;  // grid row r shows compare row shownRows_[r - 1]
  std::optional<DumpView> loaded_;
  std::string fieldsKey_;  // the key of the row clicked last; empty: every difference

  QLineEdit *currentPath_, *backupPath_;
  QPushButton *chooseCurrent_, *chooseBackup_, *compareButton_, *writeAll_, *load_, *save_;
  grid::CDLXGrid* grid_;
  QLabel* count_;
  QCheckBox *justShow_, *encrypt_, *fieldsBox_;
  QPlainTextEdit* fieldsText_;
};

}  // namespace vorlik::regdesk
