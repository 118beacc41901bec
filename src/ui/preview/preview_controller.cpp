/*
 * Builds a preview job from the factory, records its path and passes the job to PreviewRenderer,
 * whose Finished signal lands in Show. Show reports notices and errors and, for a rendered result,
 * updates the list row, the view and the labels. Every result ends with Done.
 */
#include "ui/preview/preview_controller.h"

#include <QWidget>

#include "ui/list/file_list_model.h"
#include "ui/main/message_boxes.h"
#include "ui/main/result_bar.h"
#include "ui/preview/image_view.h"

namespace quillfen::ui {

PreviewController::PreviewController(QWidget* window, ImageView* view, ResultBar* labels,
                                     FileListModel* model, std::function<TPreviewJob()> makeJob)
    : QObject(window),
      FWindow(window),
      FView(view),
      FLabels(labels),
      FModel(model),
      FMakeJob(std::move(makeJob)),
      FRenderer(new PreviewRenderer(this)) {
  connect(FRenderer, &PreviewRenderer::Finished, this, &PreviewController::Show);
}

void PreviewController::ShowRow(std::optional<int> row) {
  // A missing or out-of-range row is ignored.
  if (!row || *row < 0 || *row >= FModel->rowCount()) return;
  Request(FModel->Caption(*row), true);
}

void PreviewController::RenderAgain() {
  // With no path shown yet there is nothing to render again; otherwise the last path is requested
  // once more, with Reload false.
  if (FShownPath.empty()) return;
  Request(FShownPath, false);
}

void PreviewController::Request(const std::string& path, bool reload) {
  TPreviewJob job = FMakeJob();
  job.Path = path;
  job.Reload = reload;
  FShownPath = path;
  ++FRequests;
  FRenderer->Request(std::move(job));
  FView->viewport()->setCursor(Qt::BusyCursor);
}

void PreviewController::Show(std::shared_ptr<const TPreviewResult> result) {
  // The busy cursor is cleared for every result, rendered or not.
  FView->viewport()->unsetCursor();
  if (!result->NoticeText.isEmpty())
    ShowInfoBox(FWindow, FWindow->windowTitle(), result->NoticeText);
  if (!result->ErrorText.isEmpty()) ShowErrorBox(FWindow, result->ErrorText);
  if (result->Rendered) {
    // The row is found by the result's path, so a path no longer in the list updates no row.
    if (std::optional<int> row = FModel->RowOf(result->Path))
      FModel->SetRowColumns(*row, result->SizeText, result->KBText);
    FView->SetImage(result->Composite);
    FLabels->SetResult(QString::fromStdString(result->NewSizeText),
                       QString::fromStdString(result->QualityText));
    FLabels->SetQuality(result->Quality);
    FLast = result;
  }
  // Done is emitted for failed results as well.
  emit Done(std::move(result));
}

}  // namespace quillfen::ui
