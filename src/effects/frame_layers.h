// The frame decoration drawn as two overlay layers of the image view: the blurred background
// under the big band, and the bands themselves.
#pragma once

#include "effects/frame_settings.h"
#include "image/layers.h"

namespace quillfen {

/// A layer the frame decoration owns in a view, marked with its role so that a later update
/// finds it again instead of holding a pointer that clearing the view would leave dangling.
class TFrameDecorationLayer : public TBitmapLayer {
 public:
  enum class TRole { Blur, Frame };
  explicit TFrameDecorationLayer(TRole role) : Role(role) {}
  const TRole Role;
};

/// The frame's two layers in a view; null where the layer does not exist. The pointers stay
/// valid until the view's layers are cleared or the layer removed.
struct TFrameLayers {
  TBitmapLayer* BlurLayer = nullptr;
  TBitmapLayer* FrameLayer = nullptr;
};

/// The frame's layers that `view` holds now.
TFrameLayers FindFrameLayers(TImageView& view);

/// Draws the frame for the picture the view shows: computes the margins for its size
/// (ComputeFrameMargins), creates the blur layer and then the frame layer on top of the
/// view's layers where they do not exist yet (reusing them otherwise), and redraws both from
/// scratch as transparent images of the picture's size placed exactly over it. With Inside
/// and Blur the blur layer shows the picture blurred by BlurValue (limited to 0..10) in the
/// big band only; the frame layer gets the big bands, then the small ones, each colour's alpha
/// replaced by TransValue / TransValueSmall (limited to 0..255). Bands are clipped to the
/// picture. Throws std::bad_alloc only. One view per call; any thread that owns the view.
TFrameLayers UpdateFrameLayers(TFrameSettings& settings, TImageView& view);

}  // namespace quillfen
