/*
 * Keeps views of a DebugLog in step by wrapping each change in the matching Qt model signals.
 * Trimming is announced as a removal of leading rows, and the new listed rows as an insertion at
 * the end. Filter changes and clearing reset the model.
 */
#include "plugins/debugmessage/ui/debug_log_model.h"

#include <QBrush>
#include <QColor>

namespace vorlik::debugmessage {

void DebugLogModel::Add(const std::vector<LogEntry>& entries) {
  const std::span<const LogEntry> batch = log_.Fitting(entries);
  if (batch.empty()) return;
  // The removal must be announced before MakeRoomFor drops the rows. For example, 3 dropped means
  // rows 0 to 2.
  if (const size_t dropped = log_.RowsDroppedFor(batch.size()); dropped > 0) {
    beginRemoveRows({}, 0, static_cast<int>(dropped) - 1);
    log_.MakeRoomFor(batch.size());
    endRemoveRows();
  } else {
    log_.MakeRoomFor(batch.size());
  }
  if (const size_t added = log_.RowsAddedBy(batch); added > 0) {
    // The row count is taken after room is made, so 10 rows left plus 2 added means inserting rows
    // 10 to 11.
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added) - 1);
    log_.Append(entries);
    endInsertRows();
  } else {
    log_.Append(entries);
  }
}

void DebugLogModel::SetFilter(const LogFilter& filter) {
  if (filter == log_.Filter()) return;
  beginResetModel();
  log_.SetFilter(filter);
  endResetModel();
}

void DebugLogModel::Clear() {
  beginResetModel();
  log_.Clear();
  endResetModel();
}

int DebugLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(log_.Rows());
}

QVariant DebugLogModel::data(const QModelIndex& index, int role) const {
  // Any row at or past the count gets an empty value.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const LogEntry& entry = log_.Row(static_cast<size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(FormatEntry(entry));
    case Qt::ForegroundRole:
      // Notices are drawn in blue, and transfers with a nonzero result in red. Anything else keeps
      // the view's default color.
      if (entry.kind == EntryKind::kNotice) return QBrush(QColor(30, 90, 160));
      if (entry.transfer.result != 0) return QBrush(Qt::red);
      return {};
    default:
      return {};
  }
}

}  // namespace vorlik::debugmessage
