// What the desktop preview keeps between its renders of one source: the resampled canvas,
// the canvas sharpened, and the encoder of that picture with the sizes it has learnt. A
// recipe change then redoes only the stages that depend on it.
#pragma once

#include <memory>
#include <optional>

#include "codec/exif_data.h"
#include "colour/icc_profile.h"
#include "engine/render_encoder.h"
#include "engine/render_geometry.h"
#include "engine/render_job.h"
#include "engine/source_loader.h"

namespace quillfen {

/// The kept pictures and encoder of one render worker. Each is kept with everything it was
/// made from, and made again when any of that changes:
/// - the canvas: the source (the same shared object) and the layout;
/// - the sharpened picture: the canvas and the recipe's Sharpen;
/// - the encoder: the sharpened picture, the codec, and the metadata the recipe carries
///   (Exif, DropThumbnail, Metadata; the source and the picture's size are the canvas's already);
/// - the last file written: the encoder and the quality.
/// The decorations, the quality and the size limit are none of these: a preview shows its
/// decorations as layers over the encoded picture. A picture that keeps its size is not
/// kept (a copy of a large photo would cost its memory again). One per worker; not
/// copyable, not thread-safe.
class TKeptPreview {
 public:
  TKeptPreview() = default;
  TKeptPreview(const TKeptPreview&) = delete;
  TKeptPreview& operator=(const TKeptPreview&) = delete;

  /// The canvas BuildCanvas(source->Picture, recipe, frame) gives, kept; null when the
  /// layout keeps the picture's size, which is not kept (and drops what was kept).
  const TBitmap32* Canvas(const std::shared_ptr<const TSourcePicture>& source,
                          const TRenderSettings& recipe, const TFrameGeometry& frame);
  /// The kept canvas sharpened as SharpenStage does with `recipe`. Only after Canvas()
  /// gave a canvas.
  const TBitmap32& Sharpened(const TRenderSettings& recipe);
  /// The encoder of Sharpened() with the metadata OutputMetadata gives for `job` and the
  /// source's colour profile; the sizes it learnt stay while it is kept. Only after
  /// Sharpened() for `job`'s recipe.
  TRenderEncoder& Encoder(const TRenderJob& job);
  /// Encoder().Output(quality), kept for the last quality asked: a change that leaves the
  /// picture, the encoder and the quality found (the decorations) writes no file again.
  TJpegBytes Output(int quality);
  /// Whether the file Encoder() writes carries the EXIF block.
  bool ExifKept() const { return FMetadata.has_value(); }

 private:
  void DropSharpened();
  // The picture the preview encodes: the sharpened canvas, or the canvas itself.
  const TBitmap32& Encoded() const { return FSharpen > 0 ? FSharpened : FCanvas; }

  std::weak_ptr<const TSourcePicture> FSource;  // the source is shared read-only
  TCanvasLayout FLayout;
  TBitmap32 FCanvas;
  std::optional<int> FSharpen;  // the amount FSharpened was made with; none: not made
  TBitmap32 FSharpened;
  // The encoder refers to Encoded(), FMetadata and FProfile, which stay as they are while
  // it lives.
  std::unique_ptr<TRenderEncoder> FEncoder;
  bool FInternalCodec = false, FExif = false, FDropThumbnail = false;
  TMetadataMode FMetadataMode = TMetadataMode::All;
  std::optional<TimgData> FMetadata;
  TIccProfile FProfile;
  std::optional<int> FOutputQuality;  // the quality FOutput was written at; none: not written
  TJpegBytes FOutput;
};

}  // namespace quillfen
