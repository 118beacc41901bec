#include "ui/preview/decoration_preview.h"

#include "effects/frame_layers.h"
#include "effects/text_layer.h"
#include "ui/main/message_boxes.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_renderer.h"
#include "ui/preview/qt_image.h"

namespace quillfen::ui {
namespace {

template <class T>
void CopyPixels(const TBitmapLayer& from, T& to) {
  to.Bitmap = from.Bitmap;
  to.Location = from.Location;
  to.Scaled = from.Scaled;
  to.Content = from.Content;  // merging and a redraw of the same size then touch only that
}

}  // namespace

DecorationPreview::DecorationPreview(ImageView* view, QObject* parent)
    : QObject(parent), FWidget(view) {}

void DecorationPreview::TakeResult(const std::shared_ptr<const TPreviewResult>& result) {
  if (!result || !result->Rendered || !result->View) return;
  FText.ForgetTextLayer();
  FRenderedText = nullptr;
  FView.Layers.Clear();
  FView.Bitmap = result->View->Bitmap;
  // Frame layers keep their role, so that a frame redraw finds and reuses them; the caption
  // is kept as its pixels until the text options draw their own.
  for (std::size_t i = 0; i < result->View->Layers.Count(); ++i) {
    const TBitmapLayer& layer = result->View->Layers[i];
    if (const auto* frame = dynamic_cast<const TFrameDecorationLayer*>(&layer)) {
      CopyPixels(layer, FView.Layers.Add<TFrameDecorationLayer>(frame->Role));
    } else {
      auto& copy = FView.Layers.Add<TBitmapLayer>();
      CopyPixels(layer, copy);
      if (dynamic_cast<const TDFLayerText*>(&layer)) FRenderedText = &copy;
    }
  }
}

void DecorationPreview::RedrawFrame(TFrameSettings frame) {
  if (FView.Bitmap.Empty()) return;
  UpdateFrameLayers(frame, FView);
  if (FText.TextLayer()) FView.Layers.BringToFront(FText.TextLayer());
  if (FRenderedText) FView.Layers.BringToFront(FRenderedText);
  Show();
}

void DecorationPreview::RedrawText(const TTextSettings& text) {
  if (FView.Bitmap.Empty()) return;
  if (FRenderedText) {
    FView.Layers.Remove(FRenderedText);
    FRenderedText = nullptr;
  }
  FText.Settings = text;
  try {
    FText.UpdateTextLayer(FView);
  } catch (const std::exception& e) {
    ShowErrorBox(FWidget->window(), QString::fromStdString(e.what()));
    return;
  }
  Show();
}

void DecorationPreview::Show() {
  FWidget->SetImage(ToQImage(MergeLayers(FView)));
  ++FRedraws;
  emit Redrawn();
}

}  // namespace quillfen::ui
