#include "engine/smart_fit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "codec/exif_writer.h"
#include "engine/quality_search.h"
#include "engine/render_encoder.h"
#include "engine/render_geometry.h"
#include "engine/render_stages.h"
#include "image/error.h"

namespace quillfen {
namespace {

// A shrink aims this much below the size the square-root rule predicts, so that the first
// guess usually fits and the search only has to bisect upwards.
constexpr double kMargin = 0.95;
// Renders at most per file: the guesses until one fits, then the bisection.
constexpr int kMaxRounds = 12;

// One candidate size: the decorated picture and an encoder over it.
struct TAttempt {
  TImageView View;
  std::optional<TimgData> Metadata;
  std::unique_ptr<TRenderEncoder> Encoder;
  int LongSide = 0;
};

std::unique_ptr<TAttempt> MakeAttempt(const TRenderJob& job, TRenderWorker& worker, int longSide) {
  auto a = std::make_unique<TAttempt>();
  a->LongSide = longSide;
  TBitmap32 canvas = BuildCanvasAt(job.Source->Picture, job.Recipe,
                                   FrameGeometryFor(job.Recipe, job.Frame), longSide);
  SharpenStage(job.Recipe, canvas);
  a->View.Bitmap.SwapPixels(canvas);
  DecorationStages(job, worker, a->View);
  const TBitmap32& picture = a->View.Bitmap;
  if (picture.Empty()) throw Error("No image to save");
  if (job.Source->HasExif && job.Recipe.Exif) {
    a->Metadata = job.Source->Exif;
    UpdatePixelSize(*a->Metadata, picture.Height(), picture.Width());
  }
  a->Encoder = std::make_unique<TRenderEncoder>(
      picture, job.Recipe.InternalJPG ? TJpegCodec::Internal : TJpegCodec::Library,
      a->Metadata ? &*a->Metadata : nullptr);
  return a;
}

TCanvasLayout FullLayout(const TRenderJob& job) {
  return LayoutCanvas(job.Source->Picture, job.Recipe, FrameGeometryFor(job.Recipe, job.Frame));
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

}  // namespace

bool UsesSmartFit(const TRenderSettings& recipe) {
  return recipe.SmartFit && recipe.Reduce && recipe.ReduceToKB > 0;
}

int FitStep(int fullLongSide) { return std::max(1, fullLongSide / 100); }

std::int64_t SizeAtLongSide(const TRenderJob& job, TRenderWorker& worker, int longSide,
                            int quality) {
  return static_cast<std::int64_t>(
      MakeAttempt(job, worker, longSide)->Encoder->EncodedSize(quality));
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
  const auto sizeAtFloor = [&](TAttempt& a) {
    const std::size_t size = a.Encoder->EncodedSize(floor);
    observer(floor, size);
    return static_cast<std::int64_t>(size);
  };

  std::unique_ptr<TAttempt> best = MakeAttempt(job, worker, fullLong);
  std::optional<int> quality = SearchQuality(*best->Encoder, limit, observer, cancelled);
  if (!quality) return std::nullopt;
  const bool fitsAsIs =
      *quality >= floor && static_cast<std::int64_t>(best->Encoder->EncodedSize(*quality)) <= limit;
  if (!fitsAsIs) {
    // Bracket the largest fitting size between a size that fits (lo) and one that does not
    // (hi), shrinking by the square-root rule, then bisect down to FitStep.
    const int smallest = SmallestLongSide(full);
    int hi = fullLong;
    std::int64_t hiSize = sizeAtFloor(*best);
    best.reset();
    int rounds = 0;
    while (!best) {
      if (hi <= smallest || ++rounds > kMaxRounds || cancelled()) {
        if (cancelled()) return std::nullopt;
        throw Error("Does not fit within " + std::to_string(job.Recipe.ReduceToKB) +
                    " KB at quality " + std::to_string(floor) + " even at " +
                    std::to_string(kSmallestSide) + " pixels on the shorter side");
      }
      const int guess = std::max(Shrink(hi, hiSize, limit), smallest);
      auto a = MakeAttempt(job, worker, guess);
      const std::int64_t size = sizeAtFloor(*a);
      if (size <= limit)
        best = std::move(a);
      else
        hi = guess, hiSize = size;
    }
    const int step = FitStep(fullLong);
    while (hi - best->LongSide > step && ++rounds <= kMaxRounds) {
      if (cancelled()) return std::nullopt;
      const int mid = best->LongSide + (hi - best->LongSide) / 2;
      auto a = MakeAttempt(job, worker, mid);
      if (sizeAtFloor(*a) <= limit)
        best = std::move(a);
      else
        hi = mid;
    }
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
  fitted.View = std::move(best->View);
  return fitted;
}

}  // namespace quillfen
