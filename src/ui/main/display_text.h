// The engine's messages break their lines with CRLF (as its settings files and language
// scripts do); Qt's message boxes and labels want one "\n" per line break.
#pragma once

#include <QString>
#include <string>

namespace quillfen::ui {

inline QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace quillfen::ui
