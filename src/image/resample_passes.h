// The two passes of the Lanczos stretch, plain and fast. Internal to the image library.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap32.h"
#include "image/resample.h"

namespace quillfen::resample {

using TTapTable = std::vector<std::vector<TTap>>;

/// Every source row into width x 4 unscaled sums (weights in 1/256), channel order as in
/// memory. `out` holds source height rows of width * 4 values.
void HorizontalPlain(const TBitmap32& source, const TTapTable& columns, std::int32_t* out);
void HorizontalFast(const TBitmap32& source, const TTapTable& columns, std::int32_t* out);

/// Destination row y from the horizontal sums: sum of row weight * sum, / 65536, clamped.
void VerticalPlain(const std::int32_t* across, std::size_t rowValues,
                   const std::vector<TTap>& rowTaps, std::uint8_t* out);
/// As VerticalPlain with 32-bit sums; exact while FastSumsFit() holds for the tables.
void VerticalFast(const std::int32_t* across, std::size_t rowValues,
                  const std::vector<TTap>& rowTaps, std::uint8_t* out);

/// True when every sum of the fast passes fits in 32 bits for these tables: the largest
/// absolute horizontal sum times the largest absolute row weight sum stays below 2^31.
bool FastSumsFit(const TTapTable& columns, const TTapTable& rows);

}  // namespace quillfen::resample
