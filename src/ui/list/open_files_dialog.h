// The "Add Files..." dialog: several picture files at once, with Qt's preview where the
// platform's dialog offers one.
#pragma once

#include <QStringList>

class QWidget;

namespace quillfen::ui {

/// The filter text: every type the list accepts first, then the JPEG and bitmap entries.
QString OpenDialogFilter();

/// Shows the dialog starting in `folder` (the current folder when empty); the chosen files'
/// full paths, empty when cancelled. `folder` becomes the folder the files were chosen in.
QStringList AskForPictureFiles(QWidget* parent, QString& folder);

}  // namespace quillfen::ui
