/*
 * Builds the open dialog's filter from five fixed pattern groups, each given a translated name,
 * and runs Qt's multi-file open dialog. The folder of the chosen files is remembered for the next
 * call.
 */
#include "ui/list/open_files_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "base/picture_extensions.h"

namespace quillfen::ui {

QString OpenDialogFilter(const std::vector<std::string>& names) {
  const QString patterns[] = {QString::fromStdString(ListedPicturePatterns()),
                              QStringLiteral("*.jpg *.jpeg *.bmp"), QStringLiteral("*.jpg"),
                              QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")};
  QStringList filters;
  for (std::size_t i = 0; i < std::size(patterns); ++i) {
    // Names pair with patterns by index. Missing or empty names leave the bare patterns, and extra
    // names are ignored: {"All", ""} gives "All (…);;*.jpg *.jpeg *.bmp;;…".
    const QString name = i < names.size() ? QString::fromStdString(names[i]) : QString();
    filters << (name.isEmpty() ? patterns[i] : name + QStringLiteral(" (") + patterns[i] + ')');
  }
  // ";;" separates the filter entries in Qt's file dialogs.
  return filters.join(QStringLiteral(";;"));
}

QStringList AskForPictureFiles(QWidget* parent, QString& folder,
                               const std::vector<std::string>& typeNames) {
  const QStringList files = QFileDialog::getOpenFileNames(
      parent, QString(), folder.isEmpty() ? QDir::currentPath() : folder,
      OpenDialogFilter(typeNames));
  // The first file's folder is kept; on cancel `folder` stays as it was.
  if (!files.isEmpty()) folder = QFileInfo(files.front()).absolutePath();
  return files;
}

}  // namespace quillfen::ui
