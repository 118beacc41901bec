/*
 * A QTreeView set up as a flat, multi-select list of whole rows that turns user gestures into
 * signals. A left-click release reports the topmost selected row, Delete or Backspace asks for
 * removal, and dropped local files are reported as paths. FEditable gates deletion and drops
 * together, and SetEditable turns it off for a batch run. The view never changes the model itself;
 * its owner acts on the signals.
 */
#include "ui/list/file_list_view.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace quillfen::ui {

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {
  // The object name is the path the window's language script uses for this list.
  setObjectName(QStringLiteral("lvFiles"));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  // Long paths keep their file name in sight: the middle of the folder part gives way.
  setTextElideMode(Qt::ElideMiddle);
  setAcceptDrops(true);
  // Drag events reach the scroll area through its viewport, so the viewport must accept drops too.
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(false);
  header()->setSectionsClickable(false);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
}

std::vector<int> FileListView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // selectedRows() comes in selection order. Sorting makes the result ascending, so selecting row
  // 7 and then row 2 gives {2, 7}.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::optional<int> FileListView::FirstSelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  // The base class runs first so the selection already reflects this click when the row is read.
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit RowClicked(FirstSelectedRow());
}

void FileListView::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked out so the keypad Delete counts like the main one. Shift+Delete and
  // other chords go on to the base class.
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (FEditable) emit DeleteRequested();
    // The key is accepted even when editing is off, so it is consumed and not passed on to the
    // parent.
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

QStringList FileListView::DroppedFiles(const QMimeData& mime) {
  QStringList files;
  for (const QUrl& url : mime.urls()) {
    // Remote URLs and folders are skipped without notice, so a drop of one folder and two files
    // yields the two file paths.
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir()) continue;
    files << path;
  }
  return files;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
  if (FEditable && event->mimeData()->hasUrls() &&
      (event->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
    // Link is kept when the source proposes it; otherwise copy is used, and the check above made
    // sure copy or link is possible.
    event->setDropAction(event->proposedAction() == Qt::LinkAction ? Qt::LinkAction
                                                                   : Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (FEditable && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void FileListView::dropEvent(QDropEvent* event) {
  if (!FEditable || !event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  const QStringList files = DroppedFiles(*event->mimeData());
  // The drop is accepted even when only folders came; in that case no signal goes out.
  event->acceptProposedAction();
  if (!files.isEmpty()) emit FilesDropped(files);
}

}  // namespace quillfen::ui
