#include "qt_file_filter.h"

#include "user_prompt.h"

namespace vorlik::platform {

QStringList ToQtNameFilters(std::string_view filter) {
  QStringList nameFilters;
  for (const FileFilterEntry& entry : ParseFileFilter(filter)) {
    QStringList patterns = QString::fromStdString(entry.pattern).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    nameFilters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(entry.description),
                                                 patterns.join(u' '));
  }
  return nameFilters;
}

}  // namespace vorlik::platform
