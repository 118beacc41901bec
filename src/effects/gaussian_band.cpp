// The Gaussian blur over a band around an inner rectangle (or over the whole picture): the
// rows first, kept aside only where the column pass reads them, then the columns, output
// row by output row. Both passes go through the lane loops of blur_lanes.h, so they sum
// every output exactly as the plain line convolution does.
#include <algorithm>
#include <vector>

#include "effects/blur.h"
#include "effects/blur_lanes.h"
#include "image/row_bands.h"

namespace quillfen {
namespace {

// Fewer lines than this per thread are not worth a thread.
constexpr int kMinLines = 16;

// Where the two passes work: the picture's size, the inner rectangle (clipped; empty is
// stored as Top = Bottom = Height with Left = Right = 0, so that every row is whole) and
// the kernel's reach.
struct TBandShape {
  int Width = 0, Height = 0, Left = 0, Top = 0, Right = 0, Bottom = 0, Reach = 0;

  // The final pixels of row y: the whole row above and below the inner rectangle, only its
  // parts left and right of it in between.
  bool WholeOutput(int y) const { return y < Top || y >= Bottom; }
  // The row-blurred pixels of row y the column pass reads: whole rows where a column of the
  // band above or below can reach them, only the parts left and right elsewhere.
  bool WholeRowPass(int y) const { return y < Top + Reach || y >= Bottom - Reach; }
  std::size_t RowPassLength(int y) const {
    return static_cast<std::size_t>(WholeRowPass(y) ? Width : Left + Width - Right);
  }
};

TBandShape ShapeOf(int width, int height, const TRect& inner, int reach) {
  TBandShape s{width,
               height,
               std::clamp(inner.Left, 0, width),
               std::clamp(inner.Top, 0, height),
               std::clamp(inner.Right, 0, width),
               std::clamp(inner.Bottom, 0, height),
               reach};
  if (s.Right <= s.Left || s.Bottom <= s.Top) {
    s.Left = s.Right = 0;
    s.Top = s.Bottom = height;
  }
  return s;
}

// Calls part(from, to) for the parts of row y a pass computes.
template <class TPart>
void ForRowParts(const TBandShape& s, bool whole, TPart&& part) {
  if (whole) {
    part(0, s.Width);
    return;
  }
  if (s.Left > 0) part(0, s.Left);
  if (s.Right < s.Width) part(s.Right, s.Width);
}

std::uint8_t* BytesOf(TColor32* p) { return reinterpret_cast<std::uint8_t*>(p); }

// The rows after the row pass, each packed as RowPassLength says: a whole row as it is, the
// parts left and right of the inner rectangle one after the other.
class TRowBlurred {
 public:
  explicit TRowBlurred(const TBandShape& shape) : FShape(shape) {
    FStarts.resize(static_cast<std::size_t>(shape.Height) + 1);
    for (int y = 0; y < shape.Height; ++y)
      FStarts[static_cast<std::size_t>(y) + 1] =
          FStarts[static_cast<std::size_t>(y)] + shape.RowPassLength(y);
    FPixels.resize(FStarts.back());
  }

  // Where pixel x of row y lies (x within a part the row pass computed for that row).
  TColor32* At(int y, int x) {
    TColor32* row = FPixels.data() + FStarts[static_cast<std::size_t>(y)];
    return FShape.WholeRowPass(y) || x < FShape.Left ? row + x
                                                     : row + x - FShape.Right + FShape.Left;
  }

 private:
  const TBandShape& FShape;
  std::vector<std::size_t> FStarts;
  std::vector<TColor32> FPixels;
};

struct TKernelTaps {
  std::vector<float> Weights;  // tap k is the kernel's tap k - Reach
  bool Fused = false;
};

TKernelTaps TapsOf(const TGaussianKernel& kernel, TBlurLoops loops) {
  TKernelTaps taps;
  for (int n = -kernel.Size; n <= kernel.Size; ++n) taps.Weights.push_back(kernel.Weight(n));
  taps.Fused = loops == TBlurLoops::Fast && blur::HaveFusedLanes() &&
               blur::FusedLanesExact(taps.Weights.data(), static_cast<int>(taps.Weights.size()));
  return taps;
}

// The row pass: every row of `source` the column pass reads, blurred along itself into
// `rows`. Output x sums tap n from pixel x - n, the samples beyond the ends repeating the
// end pixels (a padded copy of the row holds them).
void BlurRows(const TBitmap32& source, const TBandShape& s, const TKernelTaps& taps,
              TRowBlurred& rows, int threads) {
  const int reach = s.Reach;
  const int count = static_cast<int>(taps.Weights.size());
  ForEachRowBand(s.Height, threads, kMinLines, [&](int first, int end) {
    std::vector<TColor32> padded(static_cast<std::size_t>(s.Width + 2 * reach));
    std::vector<const std::uint8_t*> lines(static_cast<std::size_t>(count));
    for (int y = first; y < end; ++y) {
      const TColor32* row = source.ScanLine(y);
      std::fill(padded.begin(), padded.begin() + reach, row[0]);
      std::copy(row, row + s.Width, padded.begin() + reach);
      std::fill(padded.end() - reach, padded.end(), row[s.Width - 1]);
      ForRowParts(s, s.WholeRowPass(y), [&](int from, int to) {
        // Tap k is n = k - reach; output `from` reads pixel from - n, at from - n + reach.
        for (int k = 0; k < count; ++k)
          lines[static_cast<std::size_t>(k)] = BytesOf(padded.data() + from + 2 * reach - k);
        blur::BlurLanes(blur::TLaneTaps{lines.data(), taps.Weights.data(), count},
                        4 * static_cast<std::size_t>(to - from), BytesOf(rows.At(y, from)),
                        taps.Fused);
      });
    }
  });
}

// The column pass: every band pixel of `dest` from the row-blurred rows above and below it,
// output row y summing tap n from row y - n (rows beyond the ends repeat the end rows).
void BlurColumns(TRowBlurred& rows, const TBandShape& s, const TKernelTaps& taps, TBitmap32& dest,
                 int threads) {
  const int count = static_cast<int>(taps.Weights.size());
  ForEachRowBand(s.Height, threads, kMinLines, [&](int first, int end) {
    std::vector<const std::uint8_t*> lines(static_cast<std::size_t>(count));
    for (int y = first; y < end; ++y) {
      ForRowParts(s, s.WholeOutput(y), [&](int from, int to) {
        for (int k = 0; k < count; ++k)
          lines[static_cast<std::size_t>(k)] =
              BytesOf(rows.At(std::clamp(y - (k - s.Reach), 0, s.Height - 1), from));
        blur::BlurLanes(blur::TLaneTaps{lines.data(), taps.Weights.data(), count},
                        4 * static_cast<std::size_t>(to - from), BytesOf(dest.ScanLine(y) + from),
                        taps.Fused);
      });
    }
  });
}

}  // namespace

void GaussianBlurBand(const TBitmap32& source, TBitmap32& dest, std::uint8_t radius,
                      const TRect& inner, int threads, TBlurLoops loops) {
  const auto sizeDest = [&] {
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
      dest.SetSize(source.Width(), source.Height());
  };
  if (source.Empty()) return sizeDest();
  if (radius == 0) {
    if (&dest == &source) return;
    sizeDest();
    const TBandShape s = ShapeOf(source.Width(), source.Height(), inner, 0);
    for (int y = 0; y < s.Height; ++y)
      ForRowParts(s, s.WholeOutput(y), [&](int from, int to) {
        std::copy(source.ScanLine(y) + from, source.ScanLine(y) + to, dest.ScanLine(y) + from);
      });
    return;
  }
  const TGaussianKernel& kernel = GaussianKernels()[radius];
  const TBandShape shape = ShapeOf(source.Width(), source.Height(), inner, kernel.Size);
  const TKernelTaps taps = TapsOf(kernel, loops);
  TRowBlurred rows(shape);
  BlurRows(source, shape, taps, rows, threads);
  sizeDest();  // only now: the source may be the destination
  BlurColumns(rows, shape, taps, dest, threads);
}

void GaussianBlurOutside(TBitmap32& image, std::uint8_t radius, const TRect& inner, int threads) {
  GaussianBlurBand(image, image, radius, inner, threads);
}

void GaussianBlur(TBitmap32& image, std::uint8_t radius) {
  GaussianBlurBand(image, image, radius, TRect{}, 0);
}

}  // namespace quillfen
