// The option windows' redraws on the preview: the frame layers or the caption layer drawn
// anew over the picture that the preview shows now, without rendering the picture again.
// Keeps its own copy of the last rendered view (picture and layers), so that one redraw
// changes only its own layers and leaves the others as the render drew them.
#pragma once

#include <QObject>
#include <memory>

#include "effects/frame_settings.h"
#include "effects/text_settings.h"
#include "image/layers.h"

namespace quillfen::ui {

class ImageView;
struct TPreviewResult;

/// User-interface thread only. `view` is the widget that shows the result; it outlives this.
class DecorationPreview : public QObject {
  Q_OBJECT
 public:
  DecorationPreview(ImageView* view, QObject* parent);

  /// Takes a finished render as the picture later redraws draw on (one that was not
  /// rendered leaves the last picture in place).
  void TakeResult(const std::shared_ptr<const TPreviewResult>& result);

  /// Draws the frame layers for `frame` on the current picture (creating them when the
  /// render drew none) and shows the picture with all layers merged. The caption stays on
  /// top. Nothing happens while no picture was rendered.
  void RedrawFrame(TFrameSettings frame);
  /// Draws the caption layer for `text` on the current picture, on top of every layer.
  void RedrawText(const TTextSettings& text);

  /// Redraws done so far.
  int RedrawCount() const { return FRedraws; }

 signals:
  void Redrawn();

 private:
  void Show();

  ImageView* FWidget;
  TImageView FView;
  TTextOptions FText;
  TBitmapLayer* FRenderedText = nullptr;  // the render's caption, copied as plain pixels
  int FRedraws = 0;
};

}  // namespace quillfen::ui
