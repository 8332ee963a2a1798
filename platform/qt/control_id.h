// Controls carry their described control id as their object name: tests find them by it, and so
// does the host's --press.
#pragma once

#include <QString>
#include <QWidget>
#include <type_traits>

namespace vorlik::platform {

// A `Widget` child of `parent` named by `id`, with `text` when the widget takes one.
template <typename Widget>
Widget* MakeControl(QWidget* parent, int id, const QString& text = {}) {
  Widget* widget;
  if constexpr (std::is_constructible_v<Widget, QString, QWidget*>)
    widget = new Widget(text, parent);
  else
    widget = new Widget(parent);
  widget->setObjectName(QString::number(id));
  return widget;
}

}  // namespace vorlik::platform
