#include "engine/render.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "base/error.h"
#include "base/file_io.h"
#include "codec/exif_writer.h"
#include "engine/quality_search.h"
#include "engine/render_encoder.h"
#include "engine/render_stages.h"
#include "engine/smart_fit.h"
#include "engine/streamed_canvas.h"
#include "image/row_bands.h"
#include "settings/ini_file.h"
#include "settings/size_text.h"

namespace quillfen {
namespace {

void SetLabels(TRenderResult& result, const TMessageTable& messages, int quality,
               std::size_t size) {
  result.Quality = quality;
  result.Size = static_cast<std::int64_t>(size);
  result.SizeText = KilobytesText(static_cast<std::int64_t>(size), messages);
  result.QualityText = std::to_string(quality) + "%";
}

// Encodes the view's picture at the fixed quality or by the search, into result.Jpeg: the
// sizes from `encoder`, the file from output(quality). False when the render was cancelled
// between two encodes.
template <typename TOutput>
bool EncodeWith(const TRenderJob& job, TRenderResult& result, TRenderControl& control,
                TSizeSource& encoder, const TOutput& output) {
  const auto observer = [&](int q, std::size_t size) {
    SetLabels(result, job.Messages, q, size);
    if (control.OnEncode) control.OnEncode(q, size);
  };
  int quality = 0;
  if (job.Recipe.Reduce && job.Recipe.ReduceToKB > 0) {
    const auto found =
        SearchQuality(encoder, static_cast<std::int64_t>(job.Recipe.ReduceToKB) * 1024, observer,
                      [&control] { return control.Cancelled(); });
    if (!found) return false;
    quality = *found;
  } else {
    quality = std::clamp(job.Recipe.JPGQual, 1, 100);
    observer(quality, encoder.EncodedSize(quality));
  }
  result.Jpeg = output(quality);
  return true;
}

// A picture whose canvas would be wider or taller than a JPEG file holds is refused before
// any work on it: only the recipe's resize may bring it within the limit.
void RefuseOverJpegSides(const TRenderJob& job) {
  const TSize canvas =
      LayoutCanvas(job.Source->Size(), job.Recipe, FrameGeometryFor(job.Recipe, job.Frame)).Canvas;
  if (canvas.Width > kJpegMaxSide || canvas.Height > kJpegMaxSide)
    throw Error(job.Messages.Format(TMessage::CliJpegSideLimit,
                                    {std::to_string(canvas.Width), std::to_string(canvas.Height)}));
}

// EncodeWith a new encoder of the view's picture.
bool EncodeStage(const TRenderJob& job, TRenderResult& result, TRenderControl& control) {
  const TBitmap32& picture = result.View.Bitmap;
  if (picture.Empty()) throw Error("No image to save");
  const std::optional<TimgData> metadata = OutputMetadata(job, picture);
  TRenderEncoder encoder(picture,
                         job.Recipe.InternalJPG ? TJpegCodec::Internal : TJpegCodec::Library,
                         metadata ? &*metadata : nullptr, job.Source->ColourProfile);
  if (!EncodeWith(job, result, control, encoder, [&](int q) { return encoder.Output(q); }))
    return false;
  result.ExifKept = metadata.has_value();
  return true;
}

// The smart fit's picture, file and labels into result. False when cancelled.
bool FitStage(const TRenderJob& job, TRenderWorker& worker, TRenderResult& result,
              TRenderControl& control) {
  std::optional<TFitted> fitted = FitToLimit(job, worker, control);
  if (!fitted) return false;
  result.View = std::move(fitted->View);
  result.Jpeg = std::move(fitted->Jpeg);
  result.Scale = fitted->Scale;
  result.UnshrunkWidth = fitted->Unshrunk.Width;
  result.UnshrunkHeight = fitted->Unshrunk.Height;
  result.ExifKept = fitted->ExifKept;
  result.ThumbnailDropped = fitted->ThumbnailDropped;
  result.MetadataReduced = fitted->MetadataReduced;
  SetLabels(result, job.Messages, fitted->Quality, result.Jpeg.size());
  return true;
}

// A kept preview's decorations and encode. The decorations stay layers over the picture
// the worker's kept encoder encodes, so with more than one picture thread they are drawn
// on another thread while this one encodes: the same layers and file, sooner. The encode's
// callbacks stay on this thread. False when cancelled.
template <typename TBegin>
bool DecorateBesideEncode(const TRenderJob& job, TRenderWorker& worker, TRenderResult& result,
                          TRenderControl& control, const TBegin& begin) {
  TKeptPreview& kept = worker.Preview();
  const auto encode = [&] {
    if (!begin(TRenderStage::Encode) ||
        !EncodeWith(job, result, control, kept.Encoder(job), [&](int q) { return kept.Output(q); }))
      return false;
    result.ExifKept = kept.ExifKept();
    return true;
  };
  if (PictureThreads() < 2) {
    DecorationStages(job, worker, result.View);
    return encode();
  }
  std::exception_ptr failed;
  bool encoded = false;
  {
    std::jthread decorations;
    try {
      decorations = std::jthread([&] {
        try {
          DecorationStages(job, worker, result.View);
        } catch (...) {
          failed = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      DecorationStages(job, worker, result.View);  // no thread to be had: one after the other
    }
    encoded = encode();
  }  // the decorations are joined here, also when the encode throws
  if (failed) std::rethrow_exception(failed);
  return encoded;
}

// The recipe's size, sharpen, decorations and encode into result. False when cancelled.
template <typename TBegin>
bool RenderAsSet(const TRenderJob& job, TRenderWorker& worker, TRenderResult& result,
                 TRenderControl& control, const TBegin& begin) {
  // The work copy is only read, so the source itself serves as one. A preview renders the
  // same source again and again as the recipe changes: the worker keeps its canvas, the
  // canvas sharpened and the encoder of that, which is the picture a preview encodes (its
  // decorations stay layers).
  const TFrameGeometry geometry = FrameGeometryFor(job.Recipe, job.Frame);
  TKeptPreview& kept = worker.Preview();
  const bool keeps = job.Preview && kept.Canvas(job.Source, job.Recipe, geometry) != nullptr;
  TBitmap32 canvas;
  if (!keeps && job.Source->Streamed)
    canvas = BuildStreamedCanvas(*job.Source->Streamed, job.Source->Path, job.Recipe, geometry);
  else if (!keeps)
    canvas = BuildCanvas(job.Source->Picture, job.Recipe, geometry);
  if (!begin(TRenderStage::Sharpen)) return false;
  if (keeps)
    canvas = kept.Sharpened(job.Recipe);
  else
    SharpenStage(job.Recipe, canvas);
  if (!begin(TRenderStage::Decorate)) return false;
  result.View.Bitmap.SwapPixels(canvas);
  if (keeps) return DecorateBesideEncode(job, worker, result, control, begin);
  DecorationStages(job, worker, result.View);
  if (!begin(TRenderStage::Encode)) return false;
  return EncodeStage(job, result, control);
}

// `source` with its picture decoded whole, for a render that needs the whole picture.
std::shared_ptr<const TSourcePicture> DecodedWhole(const TSourcePicture& source) {
  auto whole = std::make_shared<TSourcePicture>(source);
  whole->Picture = DecodeStreamedWhole(*source.Streamed, source.Path);
  whole->Streamed.reset();
  return whole;
}

}  // namespace

std::optional<TRenderResult> Render(const TRenderJob& job, TRenderWorker& worker,
                                    TRenderControl& control) {
  if (!job.Source || job.Source->Empty()) return std::nullopt;
  if (job.Source->Streamed && job.Preview) {
    // A preview keeps the source: it needs the whole picture of a source whose decode was
    // left to the render. (Smart fit streams it, or decodes it itself when it must shrink.)
    TRenderJob whole = job;
    whole.Source = DecodedWhole(*job.Source);
    return Render(whole, worker, control);
  }
  const auto begin = [&control](TRenderStage stage) {
    if (control.Cancelled()) return false;
    if (control.OnStage) control.OnStage(stage);
    return true;
  };
  if (!begin(TRenderStage::Resize)) return std::nullopt;
  RefuseOverJpegSides(job);
  TRenderResult result;
  if (UsesSmartFit(job.Recipe)) {
    if (!FitStage(job, worker, result, control)) return std::nullopt;
  } else if (!RenderAsSet(job, worker, result, control, begin)) {
    return std::nullopt;
  }
  if (job.Recipe.Reduce && job.Recipe.ReduceToKB > 0) {
    result.LimitBytes = static_cast<std::int64_t>(job.Recipe.ReduceToKB) * 1024;
    result.OverLimit = result.Size > result.LimitBytes;
  }
  if (result.UnshrunkWidth == 0) {
    result.UnshrunkWidth = result.View.Bitmap.Width();
    result.UnshrunkHeight = result.View.Bitmap.Height();
  }
  if (!job.DecodeView) return result;
  if (!begin(TRenderStage::Decode)) return std::nullopt;
  const std::string temp = worker.TempFileName();
  if (job.Preview) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
  } else if (const int error = WriteScratchFile(temp, result.Jpeg.data(), result.Jpeg.size());
             error != 0) {
    // The worker's private file: a plain write, the target's safe write is the batch's.
    throw Error("Cannot write " + temp + ": " + std::strerror(error));
  }
  DecodeJpegBytes(result.View.Bitmap, result.Jpeg, temp);
  return result;
}

}  // namespace quillfen
