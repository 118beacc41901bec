// The file list's rows for Qt's views: the engine's list model behind three columns
// ("Filename" left, "Size" centred, "KB" right) whose titles the language sets.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_list.h"

namespace quillfen::ui {

/// Owns the engine's list; user-interface thread only.
class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit FileListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  /// Appends the accepted names not listed yet (the engine's rules); returns how many.
  int AddFiles(const std::vector<std::string>& names);
  /// Removes the given rows (any order).
  void DeleteRows(const std::vector<int>& rows);
  /// The "Size" and "KB" columns of a row.
  void SetRowColumns(int row, const std::string& size, const std::string& kb);
  /// The row whose caption is `path` (exact), if any.
  std::optional<int> RowOf(const std::string& path) const;
  std::string Caption(int row) const;
  std::vector<std::string> Captions() const;
  void SetColumnTitle(int column, const QString& title);

  const TFileList& List() const { return FList; }

 private:
  TFileList FList;
  QStringList FTitles{QStringLiteral("Filename"), QStringLiteral("Size"), QStringLiteral("KB")};
};

}  // namespace quillfen::ui
