#include "effects/sharpen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "effects/convolve.h"
#include "effects/pixel_math.h"
#include "effects/sharpen_row.h"
#include "image/row_bands.h"

namespace quillfen {
namespace {

constexpr TKernel3x3 kBinomial = {1, 2, 1, 2, 4, 2, 1, 2, 1};
constexpr int kBinomialDivisor = 16;

// How far a channel moves for a difference d to its blur: d * amount exactly (in double
// precision), truncated toward zero. Beyond +-256 every result clips alike, so the bound only
// keeps the conversion to int defined for huge amounts.
int SharpenShift(int d, float amount) {
  const double t = std::trunc(d * static_cast<double>(amount));
  return static_cast<int>(t < -256 ? -256 : (t > 256 ? 256 : t));
}

std::uint8_t SharpenChannel(unsigned source, unsigned blurred, float amount) {
  const int d = static_cast<int>(source) - static_cast<int>(blurred);
  return ClampByte(static_cast<int>(source) + SharpenShift(d, amount));
}

// The shift for every difference -255..255, at index d + 255.
using TShiftTable = std::array<std::int16_t, 511>;

TShiftTable MakeShiftTable(float amount) {
  TShiftTable table{};
  for (int d = -255; d <= 255; ++d)
    table[static_cast<std::size_t>(d + 255)] = static_cast<std::int16_t>(SharpenShift(d, amount));
  return table;
}

constexpr TColor32 kEven = 0x00FF00FFu;  // blue and red, as two 16-bit lanes

// Weighted sums 1-2-1 down the three rows, for blue and red (`even`) and green and alpha
// (`odd`) as 16-bit lanes of 32-bit words: at most 4 * 255 per lane.
void ColumnSums(const TColor32* top, const TColor32* mid, const TColor32* bottom, int width,
                TColor32* even, TColor32* odd) {
  for (int x = 0; x < width; ++x) {
    even[x] = (top[x] & kEven) + 2 * (mid[x] & kEven) + (bottom[x] & kEven);
    odd[x] = ((top[x] >> 8) & kEven) + 2 * ((mid[x] >> 8) & kEven) + ((bottom[x] >> 8) & kEven);
  }
}

// One inner row: the 1-2-1 sums across the column sums give the binomial blur times 16 in
// each lane (at most 16 * 255, so lanes never carry into each other).
void SharpenRow(const TColor32* src, const TColor32* even, const TColor32* odd, int width,
                const TShiftTable& shift, TColor32* out) {
  out[0] = src[0];
  for (int x = 1; x < width - 1; ++x) {
    const TColor32 e = even[x - 1] + 2 * even[x] + even[x + 1];
    const TColor32 o = odd[x - 1] + 2 * odd[x] + odd[x + 1];
    const int blurred[3] = {static_cast<int>((e & 0xFFFF) >> 4),
                            static_cast<int>((o & 0xFFFF) >> 4),
                            static_cast<int>((e >> 16) >> 4)};  // blue, green, red
    TColor32 pixel = src[x] & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int s = static_cast<int>((src[x] >> (8 * c)) & 0xFF);
      pixel |= TColor32{ClampByte(s + shift[static_cast<std::size_t>(s - blurred[c] + 255)])}
               << (8 * c);
    }
    out[x] = pixel;
  }
  out[width - 1] = src[width - 1];
}

}  // namespace

void SharpenImageReference(TBitmap32& dest, const TBitmap32& source, float amount) {
  if (!std::isfinite(amount)) throw Error("Invalid sharpen amount");
  TBitmap32 blurred;
  CopyBitmap32(blurred, source, true);
  Convolve3x3(kBinomial, kBinomialDivisor, blurred);
  if (&dest != &source && (dest.Width() != source.Width() || dest.Height() != source.Height()))
    dest.SetSize(source.Width(), source.Height());
  const TColor32* src = source.Bits();
  const TColor32* blur = blurred.Bits();
  TColor32* out = dest.Bits();
  for (std::size_t i = 0; i < source.PixelCount(); ++i) {
    TColor32 pixel = src[i] & 0xFF000000u;
    for (int shift = 16; shift >= 0; shift -= 8)  // red, green, blue
      pixel |= TColor32{SharpenChannel((src[i] >> shift) & 0xFF, (blur[i] >> shift) & 0xFF, amount)}
               << shift;
    out[i] = pixel;
  }
}

void SharpenImage(TBitmap32& dest, const TBitmap32& source, float amount, int threads,
                  TSharpenKernel kernel) {
  if (!std::isfinite(amount)) throw Error("Invalid sharpen amount");
  const int w = source.Width(), h = source.Height();
  const auto uw = static_cast<std::size_t>(std::max(w, 0));
  const TShiftTable shift = MakeShiftTable(amount);
  if (w < 3 || h < 3) {
    CopyBitmap32(dest, source, false);  // small images stay as they are
    return;
  }
  // The inner rows 1 .. h - 2 in bands. A band reads one row above and one below itself,
  // which its neighbours overwrite when dest is source: those rows are kept aside first.
  // Every buffer is taken before dest changes.
  const int inner = h - 2;
  constexpr int kMinRows = 32;
  const std::vector<int> starts = RowBandStarts(inner, threads, kMinRows);
  std::vector<TColor32> edges(starts.size() * 2 * uw);
  std::vector<TColor32> scratch(starts.size() * 6 * uw);  // per band: 3 rows, sums, output
  std::vector<int> bandOf(static_cast<std::size_t>(h), -1);
  for (std::size_t b = 0; b < starts.size(); ++b) {
    const int end = b + 1 < starts.size() ? starts[b + 1] : inner;
    for (int y = starts[b]; y < end; ++y)
      bandOf[static_cast<std::size_t>(y + 1)] = static_cast<int>(b);
    if (b == 0) continue;
    const int y = starts[b] + 1;  // the band's first row in the picture
    std::copy_n(source.ScanLine(y - 1), uw, edges.data() + (2 * b) * uw);
    std::copy_n(source.ScanLine(y), uw, edges.data() + (2 * b + 1) * uw);
  }
  // The AVX2 row computes the shifts instead of looking them up, for the usual amounts.
  sharpen::TAmountRatio ratio;
  const bool avx2 = kernel == TSharpenKernel::Fast && sharpen::HaveAvx2Row() &&
                    sharpen::AmountRatio(amount, ratio);
  CopyBitmap32(dest, source, false);  // the edges stay as they are
  ForEachRowBand(inner, threads, kMinRows, [&](int firstInner, int endInner) {
    const int first = firstInner + 1, end = endInner + 1;
    const int band = bandOf[static_cast<std::size_t>(first)];
    // Row y as it was before any band wrote: from the copies for the rows of a neighbour
    // (row first - 1 is kept with this band, row end with the next one).
    const auto original = [&](int y) -> const TColor32* {
      const int owner = bandOf[static_cast<std::size_t>(y)];
      if (owner < 0 || owner == band) return source.ScanLine(y);
      const std::size_t b = static_cast<std::size_t>(std::max(owner, band));
      return edges.data() + (2 * b + (owner < band ? 0 : 1)) * uw;
    };
    // Three source rows are kept aside, so that dest may be source: a row is overwritten
    // only after the rows below it have read it.
    TColor32* rows = scratch.data() + static_cast<std::size_t>(band) * 6 * uw;
    TColor32* even = rows + 3 * uw;
    TColor32* odd = even + uw;
    TColor32* out = odd + uw;
    auto kept = [&](int y) { return rows + static_cast<std::size_t>(y % 3) * uw; };
    std::copy_n(original(first - 1), uw, kept(first - 1));
    std::copy_n(original(first), uw, kept(first));
    for (int y = first; y < end; ++y) {
      std::copy_n(original(y + 1), uw, kept(y + 1));
      ColumnSums(kept(y - 1), kept(y), kept(y + 1), w, even, odd);
      if (avx2) {
        out[0] = kept(y)[0];
        out[uw - 1] = kept(y)[uw - 1];
        sharpen::SharpenRowAvx2(kept(y), even, odd, w, ratio, out);
      } else {
        SharpenRow(kept(y), even, odd, w, shift, out);
      }
      std::copy_n(out, uw, dest.ScanLine(y));
    }
  });
}

}  // namespace quillfen
