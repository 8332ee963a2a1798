// What the entry files of the plug-ins share beyond the contract: texts kept to the contract's
// sizes and a drawn icon for the PlugIn bar.
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cwchar>
#include <string>

#include "host/plugin_sdk/vorlik_plugin.h"

namespace vorlik::plugin {

// A path or text the host hands over, kept to kPathSize - 1 characters; empty for none.
inline std::wstring BoundedText(const wchar_t* text) {
  if (!text) return {};
  std::wstring copy(text);
  if (copy.size() >= kPathSize) copy.resize(kPathSize - 1);
  return copy;
}

// GetPIName's copy: the whole name when `size` leaves room for it, otherwise its first size - 1
// characters; always zero-terminated.
inline void CopyName(const wchar_t* name, wchar_t* buffer, unsigned size) {
  if (size == 0) return;
  const size_t copied = std::min<size_t>(std::wcslen(name), size - 1);
  std::wmemcpy(buffer, name, copied);
  buffer[copied] = L'\0';
}

// A 32 x 32 icon with `letters` in white on `background`; drawn once the application exists.
inline void DrawLetterIcon(QIcon& icon, const char* letters, const QColor& background) {
  if (!icon.isNull() || !qGuiApp) return;
  QPixmap pixmap(32, 32);
  pixmap.fill(background);
  QPainter painter(&pixmap);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
  painter.end();
  icon = QIcon(pixmap);
}

}  // namespace vorlik::plugin
