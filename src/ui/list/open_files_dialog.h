// The "Add Files..." dialog: several picture files at once, with Qt's preview where the
// platform's dialog offers one.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

class QWidget;

namespace quillfen::ui {

/// The filter text: every type the list accepts first, then all JPEG and bitmap files, JPEG
/// (*.jpg), JPEG (*.jpeg) and bitmaps, each named by the line of `names` in that order (the
/// window's "OpenDialog1.Filter"); an entry without a name shows its patterns alone.
QString OpenDialogFilter(const std::vector<std::string>& names);

/// Shows the dialog starting in `folder` (the current folder when empty), its file types
/// named by `typeNames` (as OpenDialogFilter); the chosen files' full paths, empty when
/// cancelled. `folder` becomes the folder the files were chosen in.
QStringList AskForPictureFiles(QWidget* parent, QString& folder,
                               const std::vector<std::string>& typeNames);

}  // namespace quillfen::ui
