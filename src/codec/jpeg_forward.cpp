#include "codec/jpeg_forward.h"

#include <algorithm>

#include "codec/jpeg_colour.h"
#include "codec/jpeg_dct.h"

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#include <emmintrin.h>
#define QUILLFEN_FORWARD_SSE2 1
#endif

namespace quillfen::jpeg {
namespace {

// One source row converted to Y, Cb and Cr, padded on the right by repeating the last pixel
// up to `padded` columns (libjpeg widens each row so that whole blocks can be transformed).
void ConvertRow(const TColor32* row, int width, int padded, std::uint8_t* y, std::uint8_t* cb,
                std::uint8_t* cr) {
  ConvertToYcc(row, width, y, cb, cr);
  std::fill(y + width, y + padded, y[width - 1]);
  std::fill(cb + width, cb + padded, cb[width - 1]);
  std::fill(cr + width, cr + padded, cr[width - 1]);
}

// The picture's rows are read once, straight from memory (a freshly resampled canvas is far
// larger than the caches); asking for the row kRowsAhead below the one being converted
// keeps its reads from waiting on memory one cache line at a time.
constexpr int kRowsAhead = 3;

void PrefetchRow(const TColor32* row, int width) {
  const auto* bytes = reinterpret_cast<const char*>(row);
  const std::size_t size = static_cast<std::size_t>(width) * sizeof(TColor32);
  for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(bytes + at);
}

void TransformBlockRow(const std::uint8_t* const* rows, TDctPlane& plane, int blockRow) {
  std::int16_t* out =
      plane.Coef.Data() + static_cast<std::size_t>(blockRow) * plane.BlocksWide * 64;
  ForwardDctRow(rows, plane.BlocksWide, out);
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

void SizePlane(TDctPlane& plane, int width, int height) {
  plane.BlocksWide = CeilDiv(width, 8);
  plane.BlocksHigh = CeilDiv(height, 8);
  plane.Coef =
      TPageArray<std::int16_t>(static_cast<std::size_t>(plane.BlocksWide) * plane.BlocksHigh * 64);
}

}  // namespace

void DownsampleRowPlain(const std::uint8_t* top, const std::uint8_t* bottom, int outCols,
                        std::uint8_t* out) {
  int bias = 1;
  for (int x = 0; x < outCols; ++x) {
    out[x] = static_cast<std::uint8_t>(
        (top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + bias) >> 2);
    bias ^= 3;
  }
}

void DownsampleRow(const std::uint8_t* top, const std::uint8_t* bottom, int outCols,
                   std::uint8_t* out) {
  int x = 0;
#ifdef QUILLFEN_FORWARD_SSE2
  // Eight outputs per half: each 16-bit lane adds its two bytes, then the rows are added
  // with the bias of its even or odd column.
  const __m128i low = _mm_set1_epi16(0xFF);
  const __m128i bias = _mm_set1_epi32(0x00020001);
  auto pairs = [&](const std::uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_add_epi16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
  };
  for (; x + 16 <= outCols; x += 16) {
    const __m128i a = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(pairs(top + 2 * x), pairs(bottom + 2 * x)), bias), 2);
    const __m128i b = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(pairs(top + 2 * x + 16), pairs(bottom + 2 * x + 16)), bias), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, b));
  }
#endif
  // x is even here, so the plain loop's bias starts right.
  DownsampleRowPlain(top + 2 * x, bottom + 2 * x, outCols - x, out + x);
}

TForwardTransform ForwardTransform(const TBitmap32& source) {
  TForwardTransform t;
  const int w = source.Width(), h = source.Height();
  t.Width = w;
  t.Height = h;
  const int chromaW = CeilDiv(w, 2), chromaH = CeilDiv(h, 2);
  SizePlane(t.Plane[0], w, h);
  SizePlane(t.Plane[1], chromaW, chromaH);
  SizePlane(t.Plane[2], chromaW, chromaH);
  // Each row is widened to whole chroma blocks: 16 luma columns per chroma block.
  const int padded = t.Plane[1].BlocksWide * 16;
  const int chromaCols = t.Plane[1].BlocksWide * 8;
  // One iMCU row at a time: 16 luma rows and 8 chroma rows.
  std::vector<std::uint8_t> y(static_cast<std::size_t>(padded) * 16);
  std::vector<std::uint8_t> cb(y.size()), cr(y.size());
  std::vector<std::uint8_t> sub(static_cast<std::size_t>(chromaCols) * 16);
  const std::uint8_t* yRows[16];
  const std::uint8_t* cbRows[8];
  const std::uint8_t* crRows[8];
  const int imcuRows = t.Plane[1].BlocksHigh;
  for (int m = 0; m < imcuRows; ++m) {
    // Rows past the bottom repeat the last row of the picture.
    for (int i = 0; i < 16; ++i) {
      const int row = std::min(16 * m + i, h - 1);
      PrefetchRow(source.ScanLine(std::min(row + kRowsAhead, h - 1)), w);
      const std::size_t at = static_cast<std::size_t>(i) * padded;
      ConvertRow(source.ScanLine(row), w, padded, &y[at], &cb[at], &cr[at]);
      yRows[i] = &y[at];
    }
    // Chroma rows past the bottom repeat the last chroma row, which was made from the last
    // row pair (whose missing second row repeated the first).
    for (int i = 0; i < 8; ++i) {
      if (8 * m + i >= chromaH) {
        cbRows[i] = cbRows[chromaH - 1 - 8 * m];
        crRows[i] = crRows[chromaH - 1 - 8 * m];
        continue;
      }
      std::uint8_t* outCb = &sub[static_cast<std::size_t>(i) * chromaCols];
      std::uint8_t* outCr = &sub[static_cast<std::size_t>(8 + i) * chromaCols];
      const std::size_t top = static_cast<std::size_t>(2 * i) * padded;
      DownsampleRow(&cb[top], &cb[top + padded], chromaCols, outCb);
      DownsampleRow(&cr[top], &cr[top + padded], chromaCols, outCr);
      cbRows[i] = outCb;
      crRows[i] = outCr;
    }
    for (int half = 0; half < 2; ++half)
      if (2 * m + half < t.Plane[0].BlocksHigh)
        TransformBlockRow(yRows + 8 * half, t.Plane[0], 2 * m + half);
    TransformBlockRow(cbRows, t.Plane[1], m);
    TransformBlockRow(crRows, t.Plane[2], m);
  }
  return t;
}

}  // namespace quillfen::jpeg
