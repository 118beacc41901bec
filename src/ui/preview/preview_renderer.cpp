#include "ui/preview/preview_renderer.h"

#include <exception>

#include "engine/fit_size.h"
#include "engine/render.h"
#include "engine/source_loader.h"
#include "settings/size_text.h"
#include "ui/main/display_text.h"
#include "ui/preview/qt_image.h"

namespace quillfen::ui {
namespace {

/// The loader's soft messages, collected for the window to show.
class TCollectingFrontEnd : public TFrontEnd {
 public:
  void ShowMessage(const std::string& text) override { Notice += text; }
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
  std::string Notice;
};

// The worker thread's state between renders: its scratch and the source last loaded.
struct TPreviewWorker {
  TRenderWorker Worker;
  std::shared_ptr<const TSourcePicture> Source;
  TRenderSettings LoadedWith;  // the recipe the source was loaded with
};

// The recipe's settings that act when a picture loads: a change of one loads it again.
bool LoadsAlike(const TRenderSettings& a, const TRenderSettings& b) {
  return a.InternalJPG == b.InternalJPG && a.Background == b.Background && a.Colours == b.Colours;
}

std::shared_ptr<TPreviewResult> RenderOne(TPreviewWorker& state, const TPreviewJob& job,
                                          TRenderControl& control) {
  auto result = std::make_shared<TPreviewResult>();
  result->Path = job.Path;
  TCollectingFrontEnd frontEnd;
  try {
    if (job.Reload || !state.Source || !LoadsAlike(state.LoadedWith, job.Recipe)) {
      auto loaded = std::make_shared<TSourcePicture>(
          LoadSource(job.Path, job.Messages, frontEnd, job.Recipe));
      // An unknown extension loads nothing and keeps the picture shown before.
      if (!loaded->Empty() || !state.Source) state.Source = std::move(loaded);
      state.LoadedWith = job.Recipe;
    }
    result->NoticeText = DisplayText(frontEnd.Notice);
    if (state.Source->Empty()) return result;
    const TBitmap32& picture = state.Source->Picture;
    result->SizeText = std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
    result->KBText = FormatKilobytes(FileSizeOf(job.Path));
    TRenderJob render;
    render.Source = state.Source;
    render.Recipe = job.Recipe;
    render.Frame = job.Frame;
    render.Text.Settings = job.Text;
    render.Messages = job.Messages;
    render.Preview = true;
    std::optional<TRenderResult> rendered = Render(render, state.Worker, control);
    if (!rendered) return result;
    auto view = std::make_shared<TImageView>(std::move(rendered->View));
    result->Composite = ToQImage(view->Layers.Count() ? MergeLayers(*view) : view->Bitmap);
    result->View = std::move(view);
    result->Jpeg = std::move(rendered->Jpeg);
    result->NewSizeText = rendered->SizeText;
    if (rendered->Scale < 1.0) {
      // Smart fit shrank the picture: the labels say from which size to which.
      const auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
      result->NewSizeText = size(rendered->UnshrunkWidth, rendered->UnshrunkHeight) + " -> " +
                            size(result->View->Bitmap.Width(), result->View->Bitmap.Height()) +
                            ", " + rendered->SizeText;
    }
    result->QualityText = rendered->QualityText;
    result->Quality = rendered->Quality;
    result->Rendered = true;
  } catch (const std::exception& e) {
    result->ErrorText = DisplayText(job.Messages.ErrorText(e));
  }
  return result;
}

}  // namespace

PreviewRenderer::PreviewRenderer(QObject* parent) : QObject(parent) {
  FThread = std::thread([this] { Run(); });
}

PreviewRenderer::~PreviewRenderer() {
  {
    std::lock_guard guard(FLock);
    FStop = true;
    FPending.reset();
    if (FControl) FControl->Cancel();
  }
  FWake.notify_all();
  FThread.join();
}

std::uint64_t PreviewRenderer::Request(TPreviewJob job) {
  const std::uint64_t generation = ++FRequested;
  {
    std::lock_guard guard(FLock);
    FPending.emplace(generation, std::move(job));
    if (FControl) FControl->Cancel();  // its result would never be shown
  }
  FWake.notify_one();
  return generation;
}

void PreviewRenderer::Run() {
  TPreviewWorker state;
  for (;;) {
    std::pair<std::uint64_t, TPreviewJob> job;
    auto control = std::make_shared<TRenderControl>();
    {
      std::unique_lock guard(FLock);
      FWake.wait(guard, [this] { return FStop || FPending.has_value(); });
      if (FStop) return;
      job = std::move(*FPending);
      FPending.reset();
      FControl = control;
    }
    std::shared_ptr<TPreviewResult> result = RenderOne(state, job.second, *control);
    {
      std::lock_guard guard(FLock);
      FControl.reset();
    }
    result->Generation = job.first;
    // Queued to this object's thread; dropped by Qt when the object is gone.
    QMetaObject::invokeMethod(
        this, [this, result] { Deliver(result); }, Qt::QueuedConnection);
  }
}

void PreviewRenderer::Deliver(std::shared_ptr<const TPreviewResult> result) {
  if (result->Generation != FRequested) return;  // a newer request is on its way
  FDelivered = result->Generation;
  emit Finished(std::move(result));
}

}  // namespace quillfen::ui
