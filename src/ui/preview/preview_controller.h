// The preview workflow: a row of the list is loaded and rendered off the user-interface
// thread, and the newest result fills the image view, the size and quality labels and the
// row's "Size" and "KB" columns. Errors go to a message box; the row stays.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/preview/preview_renderer.h"

class QWidget;

namespace quillfen::ui {

class FileListModel;
class ImageView;
class ResultBar;

class PreviewController : public QObject {
  Q_OBJECT
 public:
  /// `makeJob` gives the recipe and decorations as they stand (path and reload are filled
  /// in here). The widgets belong to `window`, which outlives this controller's use.
  PreviewController(QWidget* window, ImageView* view, ResultBar* labels, FileListModel* model,
                    std::function<TPreviewJob()> makeJob);

  /// Loads the row's file and renders it (ShowListItem). Without a row nothing happens and
  /// the view keeps what it shows.
  void ShowRow(std::optional<int> row);
  /// Renders the file shown last again without loading it (a new sharpen or quality).
  void RenderAgain();

  /// Renders asked for so far (each request, whether or not its result was shown).
  int RequestCount() const { return FRequests; }
  bool Busy() const { return FRenderer->Busy(); }
  /// The last result shown, if any.
  std::shared_ptr<const TPreviewResult> LastResult() const { return FLast; }

 signals:
  /// A result was shown (Rendered) or reported (an error or nothing to render).
  void Done(std::shared_ptr<const quillfen::ui::TPreviewResult> result);

 private:
  void Request(const std::string& path, bool reload);
  void Show(std::shared_ptr<const TPreviewResult> result);

  QWidget* FWindow;
  ImageView* FView;
  ResultBar* FLabels;
  FileListModel* FModel;
  std::function<TPreviewJob()> FMakeJob;
  PreviewRenderer* FRenderer;
  std::string FShownPath;  // the file whose source the worker holds
  int FRequests = 0;
  std::shared_ptr<const TPreviewResult> FLast;
};

}  // namespace quillfen::ui
