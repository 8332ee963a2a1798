#include "platform/qt/qt_file_filter.h"

#include "platform/core/user_prompt.h"

namespace vorlik::platform {

QStringList ToQtNameFilters(std::string_view filter) {
  QStringList nameFilters;
  for (const FileFilterEntry& entry : ParseFileFilter(filter)) {
    QStringList patterns = QString::fromStdString(entry.pattern).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    const QString description = QString::fromStdString(entry.description).trimmed();
    const QString shown = QStringLiteral("(%1)").arg(patterns.join(u' '));
    // A description that ends in its own patterns ("BIN File(*.bin)") already reads as Qt's
    // filter; the patterns are not shown twice.
    nameFilters << (description.endsWith(shown) ? description
                                                : QStringLiteral("%1 %2").arg(description, shown));
  }
  return nameFilters;
}

}  // namespace vorlik::platform
