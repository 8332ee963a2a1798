// The debug log as a list model: the view reads only the rows it shows, formatted when shown,
// and hears of each batch as one removal at the top and one insertion at the bottom.
#pragma once

#include <QAbstractListModel>
#include <vector>

#include "plugins/debugmessage/core/debug_log.h"

namespace vorlik::debugmessage {

class DebugLogModel : public QAbstractListModel {
 public:
  explicit DebugLogModel(size_t capacity = DebugLog::kDefaultCapacity, QObject* parent = nullptr)
      : QAbstractListModel(parent), log_(capacity) {}

  void Add(const std::vector<LogEntry>& entries);
  void SetFilter(const LogFilter& filter);
  void Clear();
  const DebugLog& Log() const { return log_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  DebugLog log_;
};

}  // namespace vorlik::debugmessage
