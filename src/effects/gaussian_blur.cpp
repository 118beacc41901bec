// The Gaussian blur: the plain line convolution, and a faster one that must give the very
// same pixels (it only changes the order of the loops, never an operation).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "effects/blur.h"
#include "effects/pixel_math.h"
#include "image/row_bands.h"

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#include <emmintrin.h>
#endif

namespace quillfen {
namespace {

TColor32 TruncatedPixel(const std::array<float, 4>& acc) {
  TColor32 pixel = 0;
  for (int c = 0; c < 4; ++c)
    pixel |= TColor32{ClampByte(static_cast<int>(std::trunc(acc[c])))} << (8 * c);
  return pixel;
}

// The plain convolution of `before` into `out` (same length, distinct memory): for every
// output, the taps from -Size to Size, each sum kept in single precision after every addition.
void BlurLineFrom(std::span<const TColor32> before, std::span<TColor32> out,
                  const TGaussianKernel& kernel) {
  if (before.empty()) return;
  const auto last = static_cast<std::int64_t>(before.size()) - 1;
  const int size = kernel.Size;
  for (std::int64_t x = 0; x <= last; ++x) {
    std::array<float, 4> acc{};
    for (int n = -size; n <= size; ++n) {
      const double w = kernel.Weight(n);
      const TColor32 p = before[static_cast<std::size_t>(std::clamp<std::int64_t>(x - n, 0, last))];
      for (int c = 0; c < 4; ++c) acc[c] = static_cast<float>(acc[c] + w * ((p >> (8 * c)) & 0xFF));
    }
    out[static_cast<std::size_t>(x)] = TruncatedPixel(acc);
  }
}

// sums[x] = float(sums[x] + w * samples[x]) for every x, in double precision between the
// two roundings to single precision, two outputs at a time where SSE2 is there (the same
// IEEE operations, so the same results).
void AddTap(float* sums, const double* samples, double w, std::size_t length) {
  std::size_t x = 0;
#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
  const __m128d weight = _mm_set1_pd(w);
  for (; x + 2 <= length; x += 2) {
    const __m128d sum =
        _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + x))));
    const __m128d added = _mm_add_pd(sum, _mm_mul_pd(weight, _mm_loadu_pd(samples + x)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(sums + x), _mm_castps_si128(_mm_cvtpd_ps(added)));
  }
#endif
  for (; x < length; ++x) sums[x] = static_cast<float>(sums[x] + w * samples[x]);
}

// The same convolution with the loops turned inside out: one channel at a time, tap by tap
// over the whole line, from a copy padded with the end pixels so no index needs clamping.
// Every output still sees the same additions in the same order, so the results are equal.
class TFastLine {
 public:
  TFastLine(std::size_t longest, int size)
      : FSize(size), FPadded(longest + 2 * static_cast<std::size_t>(size)), FSums(longest) {}

  void Blur(std::span<const TColor32> before, std::span<TColor32> out,
            const TGaussianKernel& kernel) {
    Blur(before, out, kernel, 0, before.size());
  }

  // Only the outputs from..to-1 of the whole line `before` (samples beyond the line's ends
  // repeat its end pixels, as for the whole line); the rest of `out` is left as it is.
  void Blur(std::span<const TColor32> before, std::span<TColor32> out,
            const TGaussianKernel& kernel, std::size_t from, std::size_t to) {
    const std::size_t length = before.size();
    if (from >= to || length == 0) return;
    const std::size_t count = to - from;
    const auto pad = static_cast<std::ptrdiff_t>(FSize);
    const auto last = static_cast<std::ptrdiff_t>(length) - 1;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(from),
              out.begin() + static_cast<std::ptrdiff_t>(to), 0);
    for (int c = 0; c < 4; ++c) {
      const int shift = 8 * c;
      for (std::size_t i = 0; i < count + 2 * static_cast<std::size_t>(pad); ++i) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(from + i) - pad;
        FPadded[i] = static_cast<double>(
            (before[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 0, last))] >> shift) &
            0xFF);
      }
      float* sums = FSums.data();
      std::fill(sums, sums + count, 0.0f);
      for (int n = -FSize; n <= FSize; ++n) {
        const double w = kernel.Weight(n);
        const double* samples = FPadded.data() + pad - static_cast<std::ptrdiff_t>(n);
        AddTap(sums, samples, w, count);
      }
      for (std::size_t x = 0; x < count; ++x)
        out[from + x] |= TColor32{ClampByte(static_cast<int>(std::trunc(sums[x])))} << shift;
    }
  }

 private:
  int FSize;
  std::vector<double> FPadded;
  std::vector<float> FSums;
};

// Rows top to bottom, then columns left to right, each through `blurLine(before, out)`.
template <class TLineBlur>
void BlurRowsThenColumns(TBitmap32& image, TLineBlur&& blurLine) {
  const auto width = static_cast<std::size_t>(image.Width());
  const auto height = static_cast<std::size_t>(image.Height());
  std::vector<TColor32> before(std::max(width, height));
  std::vector<TColor32> after(height);
  for (int y = 0; y < image.Height(); ++y) {
    std::copy(image.ScanLine(y), image.ScanLine(y) + width, before.begin());
    blurLine(std::span<const TColor32>(before.data(), width),
             std::span<TColor32>(image.ScanLine(y), width));
  }
  for (int x = 0; x < image.Width(); ++x) {
    for (int y = 0; y < image.Height(); ++y)
      before[static_cast<std::size_t>(y)] = image.Pixel(x, y);
    blurLine(std::span<const TColor32>(before.data(), height), std::span<TColor32>(after));
    for (int y = 0; y < image.Height(); ++y)
      image.SetPixel(x, y, after[static_cast<std::size_t>(y)]);
  }
}

}  // namespace

void BlurLine(std::span<TColor32> line, const TGaussianKernel& kernel) {
  const std::vector<TColor32> before(line.begin(), line.end());
  BlurLineFrom(before, line, kernel);
}

void GaussianBlurReference(TBitmap32& image, std::uint8_t radius) {
  if (radius == 0 || image.Empty()) return;
  const TGaussianKernel& kernel = GaussianKernels()[radius];
  BlurRowsThenColumns(image, [&](std::span<const TColor32> before, std::span<TColor32> out) {
    BlurLineFrom(before, out, kernel);
  });
}

void GaussianBlur(TBitmap32& image, std::uint8_t radius) {
  if (radius == 0 || image.Empty()) return;
  const TGaussianKernel& kernel = GaussianKernels()[radius];
  TFastLine line(static_cast<std::size_t>(std::max(image.Width(), image.Height())), kernel.Size);
  BlurRowsThenColumns(image, [&](std::span<const TColor32> before, std::span<TColor32> out) {
    line.Blur(before, out, kernel);
  });
}

void GaussianBlurOutside(TBitmap32& image, std::uint8_t radius, const TRect& inner, int threads) {
  const int w = image.Width(), h = image.Height();
  const int left = std::clamp(inner.Left, 0, w), right = std::clamp(inner.Right, 0, w);
  const int top = std::clamp(inner.Top, 0, h), bottom = std::clamp(inner.Bottom, 0, h);
  if (radius == 0 || image.Empty()) return;
  if (right <= left || bottom <= top) return GaussianBlur(image, radius);
  const TGaussianKernel& kernel = GaussianKernels()[radius];
  const int reach = kernel.Size;
  const auto uw = static_cast<std::size_t>(w), uh = static_cast<std::size_t>(h);
  // Every line is blurred on its own and written only by itself, so bands of rows, and then
  // bands of columns, may run on several threads and give the same pixels.
  constexpr int kMinLines = 16;
  // Rows: whole rows where a column of the band above or below can reach them, elsewhere
  // only the parts left and right of the inner rectangle.
  ForEachRowBand(h, threads, kMinLines, [&](int first, int end) {
    TFastLine line(uw, kernel.Size);
    std::vector<TColor32> before(uw);
    for (int y = first; y < end; ++y) {
      std::copy(image.ScanLine(y), image.ScanLine(y) + w, before.begin());
      const std::span<const TColor32> in(before.data(), uw);
      const std::span<TColor32> out(image.ScanLine(y), uw);
      if (y < top + reach || y >= bottom - reach) {
        line.Blur(in, out, kernel, 0, uw);
      } else {
        line.Blur(in, out, kernel, 0, static_cast<std::size_t>(left));
        line.Blur(in, out, kernel, static_cast<std::size_t>(right), uw);
      }
    }
  });
  // Columns: whole columns left and right of the inner rectangle, only the band above and
  // below in between (which reads only the whole rows blurred above).
  ForEachRowBand(w, threads, kMinLines, [&](int first, int end) {
    TFastLine line(uh, kernel.Size);
    std::vector<TColor32> before(uh), after(uh);
    for (int x = first; x < end; ++x) {
      for (int y = 0; y < h; ++y) before[static_cast<std::size_t>(y)] = image.Pixel(x, y);
      const std::span<const TColor32> in(before.data(), uh);
      const bool whole = x < left || x >= right;
      const std::size_t topEnd = whole ? uh : static_cast<std::size_t>(top);
      line.Blur(in, after, kernel, 0, topEnd);
      if (!whole) line.Blur(in, after, kernel, static_cast<std::size_t>(bottom), uh);
      for (int y = 0; y < h; ++y)
        if (whole || y < top || y >= bottom)
          image.SetPixel(x, y, after[static_cast<std::size_t>(y)]);
    }
  });
}

}  // namespace quillfen
