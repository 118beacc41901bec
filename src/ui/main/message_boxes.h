// The window's message boxes. They open without a nested event loop, so that a render or a
// run that reports an error never blocks the code that reported it, and the window goes on
// working behind the box.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace quillfen::ui {

/// An error box ("errorBox") owned by `parent`, modal to it, deleted when closed.
QMessageBox* ShowErrorBox(QWidget* parent, const QString& text);
/// An information box ("infoBox") with a title, owned by `parent`, deleted when closed.
QMessageBox* ShowInfoBox(QWidget* parent, const QString& title, const QString& text);

}  // namespace quillfen::ui
