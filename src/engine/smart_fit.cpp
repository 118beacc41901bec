#include "engine/smart_fit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/error.h"
#include "codec/exif_writer.h"
#include "engine/quality_search.h"
#include "engine/render_encoder.h"
#include "engine/render_geometry.h"
#include "engine/render_stages.h"
#include "engine/streamed_canvas.h"

namespace quillfen {
namespace {

// A shrink aims this much below the size the square-root rule predicts, so that the first
// guess usually fits and the search only has to bisect upwards.
constexpr double kMargin = 0.95;
// Guesses at most per file until one fits; the bisection after them halves the bracket
// until it is FitStep wide, a dozen renders at most.
constexpr int kMaxGuesses = 8;

// Sources up to this many pixels are decoded whole once when smart fit has to shrink a
// streamed one (a few shrinks each cost a decode otherwise); larger ones are decoded again
// for every size tried, so that the whole picture (4 bytes a pixel) is never held.
constexpr std::int64_t kHeldWholePixels = 64'000'000;

// The canvases of the sizes smart fit tries. A streamed source is resampled as it is
// decoded; only when it has to shrink and is small enough is it decoded whole, once.
class TCanvasMaker {
 public:
  explicit TCanvasMaker(const TRenderJob& job) : FSource(*job.Source) {}
  TBitmap32 At(const TRenderJob& job, int longSide) {
    const TFrameGeometry geometry = FrameGeometryFor(job.Recipe, job.Frame);
    if (!FSource.Streamed) return BuildCanvasAt(FSource.Picture, job.Recipe, geometry, longSide);
    const TStreamedJpeg& file = *FSource.Streamed;
    const TSize full = LayoutCanvas(file.Upright, job.Recipe, geometry).Picture;
    const bool shrunk = longSide < std::max(full.Width, full.Height);
    const std::int64_t pixels = std::int64_t{file.Upright.Width} * file.Upright.Height;
    if (!shrunk || pixels > kHeldWholePixels)
      return BuildStreamedCanvasAt(file, FSource.Path, job.Recipe, geometry, longSide);
    if (FWhole.Empty()) FWhole = DecodeStreamedWhole(file, FSource.Path);
    return BuildCanvasAt(FWhole, job.Recipe, geometry, longSide);
  }

 private:
  const TSourcePicture& FSource;
  TBitmap32 FWhole;
};

// One candidate size: the decorated picture and an encoder over it.
struct TAttempt {
  TImageView View;
  std::optional<TimgData> Metadata;
  std::unique_ptr<TRenderEncoder> Encoder;
  int LongSide = 0;
};

std::unique_ptr<TAttempt> MakeAttempt(const TRenderJob& job, TRenderWorker& worker,
                                      TCanvasMaker& canvases, int longSide) {
  auto a = std::make_unique<TAttempt>();
  a->LongSide = longSide;
  TBitmap32 canvas = canvases.At(job, longSide);
  SharpenStage(job.Recipe, canvas);
  a->View.Bitmap.SwapPixels(canvas);
  DecorationStages(job, worker, a->View);
  const TBitmap32& picture = a->View.Bitmap;
  if (picture.Empty()) throw Error("No image to save");
  a->Metadata = OutputMetadata(job, picture);
  a->Encoder = std::make_unique<TRenderEncoder>(
      picture, job.Recipe.InternalJPG ? TJpegCodec::Internal : TJpegCodec::Library,
      a->Metadata ? &*a->Metadata : nullptr, job.Source->ColourProfile);
  return a;
}

// The bytes the metadata adds in front of the picture data.
std::size_t HeadSize(const std::optional<TimgData>& metadata) {
  static const TJpegBytes kBare = {0xFF, 0xD8, 0xFF, 0xD9};
  return metadata ? SplicedSize(*metadata, kBare) : 0;
}

TCanvasLayout FullLayout(const TRenderJob& job) {
  return LayoutCanvas(job.Source->Size(), job.Recipe, FrameGeometryFor(job.Recipe, job.Frame));
}

// The longer side at which the shorter side is kSmallestSide (the whole picture when smaller).
int SmallestLongSide(TSize full) {
  const int longer = std::max(full.Width, full.Height);
  const int shorter = std::min(full.Width, full.Height);
  if (shorter <= kSmallestSide) return longer;
  return static_cast<int>(std::ceil(static_cast<double>(longer) * kSmallestSide / shorter));
}

// The next guess below `longSide`, whose file at the floor was `size` bytes.
int Shrink(int longSide, std::int64_t size, std::int64_t limit) {
  const double factor = std::sqrt(static_cast<double>(limit) / static_cast<double>(size));
  const int next = static_cast<int>(std::floor(longSide * factor * kMargin));
  return std::min(next, longSide - 1);
}

// The search for the largest picture that fits at the floor, once the recipe's size did not.
// Sizes lie on a grid of FitStep down from the full size, so that the size found and the one
// a step larger, which did not fit, are both measured.
struct TShrinkSearch {
  const TRenderJob& Job;
  TRenderWorker& Worker;
  TCanvasMaker& Canvases;
  TRenderControl& Control;
  std::int64_t Limit;
  int Floor;
  TSize Full;

  std::int64_t SizeAtFloor(TAttempt& a) const {
    const std::size_t size = a.Encoder->EncodedSize(Floor);
    if (Control.OnEncode) Control.OnEncode(Floor, size);
    return static_cast<std::int64_t>(size);
  }

  // Brackets the largest fitting size between one that fits (lo) and one that does not (hi),
  // shrinking by the square-root rule from the full size (whose file at the floor was
  // `fullSize` bytes), then bisects down to FitStep. Nothing when cancelled; Error when even
  // the smallest size does not fit.
  std::unique_ptr<TAttempt> Largest(std::int64_t fullSize) const {
    const int fullLong = std::max(Full.Width, Full.Height);
    const int step = FitStep(fullLong);
    const auto onGrid = [&](int side, bool up) {
      const int steps = (fullLong - side) / step + (!up && (fullLong - side) % step ? 1 : 0);
      return fullLong - steps * step;
    };
    const int smallest = onGrid(SmallestLongSide(Full), true);
    int hi = fullLong;
    std::int64_t hiSize = fullSize;
    std::unique_ptr<TAttempt> best;
    for (int rounds = 1; !best; ++rounds) {
      if (Control.Cancelled()) return nullptr;
      if (hi <= smallest)
        throw Error("Does not fit within " + std::to_string(Job.Recipe.ReduceToKB) +
                    " KB at quality " + std::to_string(Floor) + " even at " +
                    std::to_string(kSmallestSide) + " pixels on the shorter side");
      // After a few guesses that all missed, the smallest size decides at once.
      const int guess = rounds >= kMaxGuesses
                            ? smallest
                            : std::max(onGrid(Shrink(hi, hiSize, Limit), false), smallest);
      auto a = MakeAttempt(Job, Worker, Canvases, guess);
      const std::int64_t size = SizeAtFloor(*a);
      if (size <= Limit)
        best = std::move(a);
      else
        hi = guess, hiSize = size;
    }
    while (hi - best->LongSide > step) {
      if (Control.Cancelled()) return nullptr;
      const int mid = best->LongSide + (hi - best->LongSide) / step / 2 * step;
      auto a = MakeAttempt(Job, Worker, Canvases, mid);
      if (SizeAtFloor(*a) <= Limit)
        best = std::move(a);
      else
        hi = mid;
    }
    return best;
  }
};

}  // namespace

bool UsesSmartFit(const TRenderSettings& recipe) {
  return recipe.SmartFit && recipe.Reduce && recipe.ReduceToKB > 0;
}

int FitStep(int fullLongSide) { return std::max(1, fullLongSide / 100); }

std::int64_t SizeAtLongSide(const TRenderJob& job, TRenderWorker& worker, int longSide,
                            int quality) {
  TCanvasMaker canvases(job);
  return static_cast<std::int64_t>(
      MakeAttempt(job, worker, canvases, longSide)->Encoder->EncodedSize(quality));
}

std::optional<TFitted> FitToLimit(const TRenderJob& job, TRenderWorker& worker,
                                  TRenderControl& control) {
  const std::int64_t limit = static_cast<std::int64_t>(job.Recipe.ReduceToKB) * 1024;
  const int floor = std::clamp(job.Recipe.MinQuality, 10, 100);
  const TCanvasLayout layout = FullLayout(job);
  const TSize full = layout.Picture;
  const int fullLong = std::max(full.Width, full.Height);
  const auto observer = [&control](int q, std::size_t size) {
    if (control.OnEncode) control.OnEncode(q, size);
  };
  const auto cancelled = [&control] { return control.Cancelled(); };

  // The metadata goes before any pixels do: first the thumbnail, then all but the essential
  // entries. Each step keeps the picture and its counted sizes; only the head changes, and a
  // step that makes the head no smaller is left out. The last step taken is used from then on.
  std::vector<TRenderJob> steps{job};
  if (job.Recipe.Exif && job.Recipe.Metadata == TMetadataMode::All) {
    if (!job.Recipe.DropThumbnail) {
      steps.push_back(job);
      steps.back().Recipe.DropThumbnail = true;
    }
    steps.push_back(job);
    steps.back().Recipe.Metadata = TMetadataMode::Essential;
  }
  const TRenderJob* current = &steps.front();
  TCanvasMaker canvases(job);
  std::unique_ptr<TAttempt> best = MakeAttempt(job, worker, canvases, fullLong);
  std::optional<int> quality;
  const auto fits = [&]() {
    return *quality >= floor &&
           static_cast<std::int64_t>(best->Encoder->EncodedSize(*quality)) <= limit;
  };
  for (const TRenderJob& step : steps) {
    if (&step != &steps.front()) {
      std::optional<TimgData> metadata = OutputMetadata(step, best->View.Bitmap);
      if (HeadSize(metadata) >= HeadSize(best->Metadata)) continue;
      best->Metadata = std::move(metadata);
      best->Encoder->SetMetadata(best->Metadata ? &*best->Metadata : nullptr);
      current = &step;
    }
    quality = SearchQuality(*best->Encoder, limit, observer, cancelled);
    if (!quality) return std::nullopt;
    if (fits()) break;
  }
  if (!fits()) {
    const TShrinkSearch search{*current, worker, canvases, control, limit, floor, full};
    best = search.Largest(search.SizeAtFloor(*best));
    if (!best) return std::nullopt;
    quality = SearchQuality(*best->Encoder, limit, observer, cancelled);
    if (!quality) return std::nullopt;
    // The floor is known to fit; a search misled by a size that does not fall with the
    // quality must not end below it.
    if (*quality < floor || static_cast<std::int64_t>(best->Encoder->EncodedSize(*quality)) > limit)
      quality = floor;
  }
  TFitted fitted;
  fitted.Jpeg = best->Encoder->Output(*quality);
  fitted.Quality = *quality;
  fitted.FullLongSide = fullLong;
  fitted.Unshrunk = layout.Canvas;
  fitted.LongSide = best->LongSide;
  fitted.Scale = static_cast<double>(best->LongSide) / fullLong;
  fitted.ExifKept = best->Metadata.has_value();
  fitted.ThumbnailDropped = current != &steps.front();
  fitted.MetadataReduced = current->Recipe.Metadata != job.Recipe.Metadata;
  fitted.View = std::move(best->View);
  return fitted;
}

}  // namespace quillfen
