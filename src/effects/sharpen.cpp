#include "effects/sharpen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "effects/convolve.h"
#include "effects/pixel_math.h"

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

void SharpenImage(TBitmap32& dest, const TBitmap32& source, float amount) {
  if (!std::isfinite(amount)) throw Error("Invalid sharpen amount");
  const int w = source.Width(), h = source.Height();
  const auto uw = static_cast<std::size_t>(std::max(w, 0));
  // Three source rows are kept aside, so that dest may be source: a row is overwritten only
  // after the rows below it have read it.
  std::vector<TColor32> rows(3 * uw), even(uw), odd(uw), out(uw);
  const TShiftTable shift = MakeShiftTable(amount);
  CopyBitmap32(dest, source, false);  // the edges, and small images, stay as they are
  if (w < 3 || h < 3) return;
  auto kept = [&](int y) { return rows.data() + static_cast<std::size_t>(y % 3) * uw; };
  std::copy_n(source.ScanLine(0), uw, kept(0));
  std::copy_n(source.ScanLine(1), uw, kept(1));
  for (int y = 1; y < h - 1; ++y) {
    std::copy_n(source.ScanLine(y + 1), uw, kept(y + 1));
    ColumnSums(kept(y - 1), kept(y), kept(y + 1), w, even.data(), odd.data());
    SharpenRow(kept(y), even.data(), odd.data(), w, shift, out.data());
    std::copy_n(out.data(), uw, dest.ScanLine(y));
  }
}

}  // namespace quillfen
