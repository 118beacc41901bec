// The file list's view (lvFiles): whole rows, several selectable, column titles not
// clickable; a mouse click asks for the first selected row to be shown, keyboard moves only
// select; Delete and Backspace ask to remove the selection; dropped files are offered as
// local paths.
#pragma once

#include <QStringList>
#include <QTreeView>
#include <optional>
#include <vector>

class QMimeData;

namespace quillfen::ui {

class FileListView : public QTreeView {
  Q_OBJECT
 public:
  explicit FileListView(QWidget* parent = nullptr);

  /// The selected row nearest the top, whichever was clicked last.
  std::optional<int> FirstSelectedRow() const;
  std::vector<int> SelectedRows() const;
  /// Off during a batch run: no drops, no deleting.
  void SetEditable(bool editable) { FEditable = editable; }

  /// The local files of a drop (text/uri-list), folders left out, in the dropped order.
  static QStringList DroppedFiles(const QMimeData& mime);

 signals:
  /// A mouse click on the list; the row is the first selected one, if any.
  void RowClicked(std::optional<int> row);
  void DeleteRequested();
  void FilesDropped(const QStringList& files);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool FEditable = true;
};

}  // namespace quillfen::ui
