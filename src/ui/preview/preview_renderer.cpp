#include "ui/preview/preview_renderer.h"

#include <exception>

#include "engine/fit_size.h"
#include "engine/render.h"
#include "engine/source_loader.h"
#include "settings/ini_file.h"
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

QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

std::shared_ptr<TPreviewResult> RenderOne(TRenderContext& ctx, const TPreviewJob& job) {
  auto result = std::make_shared<TPreviewResult>();
  result->Path = job.Path;
  TCollectingFrontEnd frontEnd;
  try {
    ctx.Messages = job.Messages;
    // The recipe decides how the source loads (codec, colour profile): set it first.
    ctx.Recipe = job.Recipe;
    if (job.Reload) LoadSourceImage(ctx, job.Path, frontEnd);
    result->NoticeText = DisplayText(frontEnd.Notice);
    if (ctx.FSource.Empty()) return result;
    result->SizeText =
        std::to_string(ctx.FSource.Width()) + " x " + std::to_string(ctx.FSource.Height());
    result->KBText = FormatDecimal(static_cast<double>(FileSizeOf(job.Path)) / 1024.0, 2,
                                   TNumberFormat::User(), true);
    ctx.FrameSettings = job.Frame;
    ctx.TextOptions.Settings = job.Text;
    ctx.RenderImage(true);
    auto view = std::make_shared<TImageView>(std::move(ctx.View));
    ctx.View = TImageView();
    result->Composite = ToQImage(view->Layers.Count() ? MergeLayers(*view) : view->Bitmap);
    result->View = std::move(view);
    result->Jpeg = ctx.Jpeg;
    result->NewSizeText = ctx.NewSizeText;
    result->QualityText = ctx.JpgQualText;
    result->Quality = ctx.Recipe.JPGQual;
    result->Rendered = true;
  } catch (const std::exception& e) {
    result->ErrorText = DisplayText(e.what());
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
  }
  FWake.notify_all();
  FThread.join();
}

std::uint64_t PreviewRenderer::Request(TPreviewJob job) {
  const std::uint64_t generation = ++FRequested;
  {
    std::lock_guard guard(FLock);
    FPending.emplace(generation, std::move(job));
  }
  FWake.notify_one();
  return generation;
}

void PreviewRenderer::Run() {
  TRenderContext ctx;
  for (;;) {
    std::pair<std::uint64_t, TPreviewJob> job;
    {
      std::unique_lock guard(FLock);
      FWake.wait(guard, [this] { return FStop || FPending.has_value(); });
      if (FStop) return;
      job = std::move(*FPending);
      FPending.reset();
    }
    std::shared_ptr<TPreviewResult> result = RenderOne(ctx, job.second);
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
