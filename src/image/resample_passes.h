// The two passes of the Lanczos stretch, plain, SSE2 and AVX2. Internal to the image library.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap32.h"
#include "image/resample.h"

namespace quillfen::resample {

using TTapTable = std::vector<std::vector<TTap>>;

/// The column taps as the SIMD horizontal passes read them, built once per stretch: taps in
/// pairs (an odd last tap gets a partner of weight 0), each pair's two source byte offsets
/// and its two weights as the 16-bit halves of one word.
struct TPackedTaps {
  std::vector<std::int32_t> Offset;  // two per pair
  std::vector<std::int32_t> Weight;  // one per pair: w0 | w1 << 16
  std::vector<std::uint32_t> Start;  // the pairs of output x are Start[x] .. Start[x + 1] - 1
  std::size_t Width() const { return Start.size() - 1; }
};
TPackedTaps PackTaps(const TTapTable& columns);

/// The column taps as contiguous runs for the AVX2 horizontal pass: every output x reads
/// Groups * 4 neighbouring source pixels from pixel Start[x], with one weight per pixel
/// (zero where no tap falls, taps on the same clamped pixel added together). Empty when the
/// source row is narrower than a run or a merged weight leaves 16 bits; the pair pass then
/// does the work.
struct TDenseTaps {
  int Groups = 0;
  std::vector<std::int32_t> Start;   // first source pixel of each output x
  std::vector<std::int16_t> Weight;  // Groups * 4 per output x, one per pixel of its run
  bool Empty() const { return Start.empty(); }
};
TDenseTaps DenseTaps(const TTapTable& columns, int sourceWidth);

/// One source row (4 bytes a pixel) into width x 4 unscaled sums (weights in 1/256), channel
/// order as in memory.
void HorizontalRowPlain(const std::uint8_t* src, const TTapTable& columns, std::int32_t* out);
void HorizontalRowSse2(const std::uint8_t* src, const TPackedTaps& taps, std::int32_t* out);
void HorizontalRowAvx2(const std::uint8_t* src, const TPackedTaps& taps, std::int32_t* out);
/// The AVX2 pass over contiguous runs: one load, one shuffle and one multiply-add per four
/// source pixels. Needs a non-empty table.
void HorizontalRowDenseAvx2(const std::uint8_t* src, const TDenseTaps& taps, std::int32_t* out);

/// Added to a vertical sum before the division by 65536, so that it rounds to nearest.
constexpr std::int32_t kRoundingHalf = 32768;

/// One destination row from horizontal sums: rows[k] holds the sums of source row
/// rowTaps[k].Index; the result is the sum of weight * sum, rounded to the nearest multiple
/// of 65536 (halves up), / 65536, limited to 0..255.
void VerticalPlain(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                   std::size_t rowValues, std::uint8_t* out);
/// As VerticalPlain with 32-bit sums; exact while FastSumsFit() holds for the tables.
void VerticalSse2(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                  std::size_t rowValues, std::uint8_t* out);
void VerticalAvx2(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                  std::size_t rowValues, std::uint8_t* out);

/// True when every sum of the fast passes fits in 32 bits for these tables: the largest
/// absolute horizontal sum times the largest absolute row weight sum stays below 2^31, and
/// every column weight fits in 16 bits.
bool FastSumsFit(const TTapTable& columns, const TTapTable& rows);

/// The passes one stretch runs, chosen once for its tables and kernel, with the column
/// tables in the form its horizontal pass reads. Keeps a reference to `columns`.
class TStretchPlan {
 public:
  TStretchPlan(const TTapTable& columns, const TTapTable& rows, int sourceWidth,
               TResampleKernel kernel);
  /// One source row (4 bytes a pixel) into its horizontal sums, as HorizontalRowPlain.
  void Horizontal(const std::uint8_t* src, std::int32_t* out) const;
  /// One destination row from the sums of its source rows, as VerticalPlain.
  void (*Vertical)(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                   std::size_t rowValues, std::uint8_t* out) = nullptr;

 private:
  enum class THorizontal { Plain, Sse2, Avx2Pairs, Avx2Dense };
  const TTapTable& FColumns;
  THorizontal FHorizontal = THorizontal::Plain;
  TPackedTaps FPacked;
  TDenseTaps FDense;
};

/// True when this processor runs AVX2 code.
bool HaveAvx2();

}  // namespace quillfen::resample
