/*
 * Caches one source's canvas, its sharpened copy, the encoder of that picture and its last output.
 * Each is compared with what it was built from and rebuilt when any of that differs, and dropping
 * a stage also drops every stage after it. Calls must come in the order Canvas, Sharpened,
 * Encoder, Output, because each reads what the earlier one kept.
 */
#include "engine/kept_preview.h"

#include "engine/render_stages.h"

namespace quillfen {

const TBitmap32* TKeptPreview::Canvas(const std::shared_ptr<const TSourcePicture>& source,
                                      const TRenderSettings& recipe, const TFrameGeometry& frame) {
  // The canvas is the source resampled into the layout's picture rectangle, nothing else.
  const TCanvasLayout layout = LayoutCanvas(source->Size(), recipe, frame);
  // lock() gives null once the source has been freed, so a freed source never matches and the
  // canvas is rebuilt.
  const bool same = FSource.lock() == source && layout.Canvas == FLayout.Canvas &&
                    layout.Left == FLayout.Left && layout.Top == FLayout.Top &&
                    layout.Picture == FLayout.Picture;
  if (same && !FCanvas.Empty()) return &FCanvas;
  DropSharpened();  // first: the encoder may refer to the canvas
  FSource.reset();
  FCanvas = TBitmap32();
  // At the source's own size nothing is kept: the kept state is already cleared, and null tells
  // the caller to use its own path.
  if (layout.Picture == TSize{source->Picture.Width(), source->Picture.Height()}) return nullptr;
  FCanvas = BuildCanvas(source->Picture, recipe, frame);
  if (FCanvas.Empty()) return nullptr;  // a failed transfer: nothing worth keeping
  FSource = source;
  FLayout = layout;
  return &FCanvas;
}

const TBitmap32& TKeptPreview::Sharpened(const TRenderSettings& recipe) {
  // An empty FSharpen never equals any amount, so the first call after a drop always rebuilds.
  if (FSharpen != recipe.Sharpen) {
    DropSharpened();
    // Without sharpening the canvas itself is the picture: no second copy is kept.
    if (recipe.Sharpen > 0) {
      // The canvas is copied and then sharpened in place, leaving FCanvas unchanged for the next
      // rebuild.
      FSharpened = FCanvas;
      SharpenStage(recipe, FSharpened);
    }
    FSharpen = recipe.Sharpen;
  }
  return Encoded();
}

TRenderEncoder& TKeptPreview::Encoder(const TRenderJob& job) {
  const TRenderSettings& r = job.Recipe;
  // A Sharpen change has already reset FEncoder through DropSharpened, so only codec and metadata
  // settings are compared here.
  if (FEncoder && FInternalCodec == r.InternalJPG && FExif == r.Exif &&
      FDropThumbnail == r.DropThumbnail && FMetadataMode == r.Metadata)
    return *FEncoder;
  FEncoder.reset();
  FOutputQuality.reset();
  // FMetadata and FProfile are members, so the pointer and profile handed to the encoder stay
  // valid while it lives.
  FMetadata = OutputMetadata(job, Encoded());
  FProfile = job.Source->ColourProfile;
  FEncoder = std::make_unique<TRenderEncoder>(
      Encoded(), r.InternalJPG ? TJpegCodec::Internal : TJpegCodec::Library,
      FMetadata ? &*FMetadata : nullptr, FProfile);
  FInternalCodec = r.InternalJPG;
  FExif = r.Exif;
  FDropThumbnail = r.DropThumbnail;
  FMetadataMode = r.Metadata;
  return *FEncoder;
}

TJpegBytes TKeptPreview::Output(int quality) {
  // An empty FOutputQuality differs from every quality. This requires Encoder() to have set
  // FEncoder beforehand.
  if (FOutputQuality != quality) {
    FOutputQuality.reset();
    FOutput = FEncoder->Output(quality);
    FOutputQuality = quality;
  }
  return FOutput;
}

void TKeptPreview::DropSharpened() {
  FEncoder.reset();
  FOutputQuality.reset();
  FSharpen.reset();
  FSharpened = TBitmap32();
}

}  // namespace quillfen
