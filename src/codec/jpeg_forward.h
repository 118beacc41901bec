// The quality-independent half of a JPEG encode: colour conversion to YCbCr, 2x2 chroma
// subsampling and the forward DCT, computed once per picture exactly as libjpeg-turbo does
// them for our encoder settings (integer "islow" DCT, no smoothing). jpeg_quantiser.h turns
// those coefficients into the ones libjpeg would write at a given quality.
//
// Exactness matters: the coefficients quantised here are coded into the output file, which
// must be the same as a plain encode of the picture. Every step below mirrors the
// library's arithmetic (fixed-point colour factors (jpeg_colour.h), the alternating rounding bias
// of the downsampler, the edge replication of the preprocessor, the reciprocal quantiser of its
// SIMD build), and the tests compare whole files against the plain encode.
#pragma once

#include <cstdint>

#include "image/bitmap32.h"
#include "image/page_array.h"

namespace quillfen::jpeg {

/// One component's unquantised DCT blocks, row by row; 64 values per block in zigzag order
/// (the order the entropy coder reads them), scaled by 8 as libjpeg's forward DCT leaves them.
struct TDctPlane {
  int BlocksWide = 0;
  int BlocksHigh = 0;
  // Uninitialised until transformed; its pages are kept for the next picture's planes.
  TPageArray<std::int16_t> Coef;
  const std::int16_t* Block(int row, int col) const {
    return Coef.Data() + (static_cast<std::size_t>(row) * BlocksWide + col) * 64;
  }
};

/// Y (full size) and Cb, Cr (half width and height, rounded up) of a picture.
struct TForwardTransform {
  int Width = 0;
  int Height = 0;
  TDctPlane Plane[3];
};

/// libjpeg's 2x2 box downsampler: out[x] is the mean of top and bottom's columns 2x and
/// 2x + 1, rounded with a bias that alternates 1, 2, 1, 2 along the row.
void DownsampleRowPlain(const std::uint8_t* top, const std::uint8_t* bottom, int outCols,
                        std::uint8_t* out);
/// The same, sixteen columns at a time where SSE2 runs.
void DownsampleRow(const std::uint8_t* top, const std::uint8_t* bottom, int outCols,
                   std::uint8_t* out);

/// Converts, subsamples and transforms `source` (alpha ignored). `source` must not be empty.
TForwardTransform ForwardTransform(const TBitmap32& source);

}  // namespace quillfen::jpeg
