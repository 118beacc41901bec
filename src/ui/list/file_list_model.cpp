/*
 * Adapts the engine's TFileList to Qt's table model, with one row per list entry and three fixed
 * columns: caption, size text and KB text. Every change of FList goes through the methods below,
 * and each wraps it in the matching begin/end or change signal so attached views stay in step.
 * Rows are plain indexes into FList.Rows(), so a row number is only good until the next AddFiles
 * or DeleteRows. Header titles live in FTitles and change only through SetColumnTitle.
 */
#include "ui/list/file_list_model.h"

#include <algorithm>

namespace quillfen::ui {

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so child indexes have no rows.
  return parent.isValid() ? 0 : static_cast<int>(FList.Rows().size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TListRow& row = FList.Rows()[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      case 0:
        return QString::fromStdString(row.Caption);
      case 1:
        // Tooltips carry only the caption; the size and KB columns give none.
        return role == Qt::DisplayRole ? QString::fromStdString(row.SizeText) : QVariant();
      case 2:
        return role == Qt::DisplayRole ? QString::fromStdString(row.KBText) : QVariant();
      default:
        return {};
    }
  }
  if (role == Qt::TextAlignmentRole) {
    // Indexed by column: 0 left, 1 centred, 2 right. The column is below 3 because columnCount is
    // 3.
    static const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return QVariant::fromValue(align[index.column()] | Qt::AlignVCenter);
  }
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= FTitles.size()) return {};
  if (role == Qt::DisplayRole) return FTitles[section];
  if (role == Qt::TextAlignmentRole) {
    static const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return QVariant::fromValue(align[section] | Qt::AlignVCenter);
  }
  return {};
}

int FileListModel::AddFiles(const std::vector<std::string>& names) {
  // The engine applies its rules to a copy first, so the number of new rows is known before
  // beginInsertRows, which must come before the rows exist. Example: 5 rows and 3 names, one of
  // them already listed, give a probe of 7 rows; added is 2 and rows 5 to 6 are announced.
  TFileList probe = FList;
  probe.AddFiles(names);
  const int before = rowCount();
  const int added = static_cast<int>(probe.Rows().size()) - before;
  if (added <= 0) return 0;
  beginInsertRows({}, before, before + added - 1);
  // The rows before `before` are the same entries, so only the tail is new to the views.
  FList.Rows().assign(probe.Rows().begin(), probe.Rows().end());
  endInsertRows();
  return added;
}

void FileListModel::DeleteRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  // A reset is used instead of removal signals because the rows to remove need not be adjacent.
  beginResetModel();
  // Selected flags are how DeleteSelectedFiles picks rows. All flags are cleared first so only the
  // given rows go. Out-of-range indexes are skipped, and a duplicate index marks the same row
  // once.
  for (TListRow& row : FList.Rows()) row.Selected = false;
  for (int r : rows)
    if (r >= 0 && r < rowCount()) FList.Rows()[static_cast<std::size_t>(r)].Selected = true;
  FList.DeleteSelectedFiles();
  endResetModel();
}

void FileListModel::SetRowColumns(int row, const std::string& size, const std::string& kb) {
  if (row < 0 || row >= rowCount()) return;
  TListRow& r = FList.Rows()[static_cast<std::size_t>(row)];
  r.SizeText = size;
  r.KBText = kb;
  // Only columns 1 and 2 are announced as changed; the caption stays.
  emit dataChanged(index(row, 1), index(row, 2));
}

std::optional<int> FileListModel::RowOf(const std::string& path) const {
  const auto& rows = FList.Rows();
  // The first row whose caption matches exactly wins; case and separators count.
  auto it =
      std::find_if(rows.begin(), rows.end(), [&](const TListRow& r) { return r.Caption == path; });
  if (it == rows.end()) return std::nullopt;
  return static_cast<int>(it - rows.begin());
}

std::string FileListModel::Caption(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return FList.Rows()[static_cast<std::size_t>(row)].Caption;
}

std::vector<std::string> FileListModel::Captions() const {
  std::vector<std::string> captions;
  for (const TListRow& row : FList.Rows()) captions.push_back(row.Caption);
  return captions;
}

void FileListModel::SetColumnTitle(int column, const QString& title) {
  // An unchanged title emits nothing, so translating again with the same texts does not repaint
  // the header.
  if (column < 0 || column >= FTitles.size() || FTitles[column] == title) return;
  FTitles[column] = title;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

}  // namespace quillfen::ui
