#include "ui/list/open_files_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "base/picture_extensions.h"

namespace quillfen::ui {

QString OpenDialogFilter() {
  return QStringLiteral("Pictures (") + QString::fromStdString(ListedPicturePatterns()) +
         QStringLiteral(
             ");;"
             "Alle (*.jpg *.jpeg *.bmp);;"
             "JPEG-Grafikdatei (*.jpg);;"
             "JPEG-Grafikdatei (*.jpeg);;"
             "Bitmaps (*.bmp)");
}

QStringList AskForPictureFiles(QWidget* parent, QString& folder) {
  const QStringList files = QFileDialog::getOpenFileNames(
      parent, QString(), folder.isEmpty() ? QDir::currentPath() : folder, OpenDialogFilter());
  if (!files.isEmpty()) folder = QFileInfo(files.front()).absolutePath();
  return files;
}

}  // namespace quillfen::ui
