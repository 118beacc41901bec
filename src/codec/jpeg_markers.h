// The marker segments of the files our encoder settings give, byte for byte as libjpeg writes
// them: SOI, the JFIF APP0 header (version 1.01, no density unit, 1:1, no thumbnail), one DQT
// segment per quantisation table (8-bit values in zigzag order), a baseline SOF0 frame of
// 4:2:0 YCbCr, one DHT segment per Huffman table in the order luma DC, luma AC, chroma DC,
// chroma AC, and the SOS header of the one interleaved scan. The entropy-coded data follow,
// then EOI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_huffman.h"

namespace quillfen::jpeg {

/// The length in bytes of all marker segments of such a file (SOI to EOI, all but the
/// entropy-coded data) with these Huffman tables.
std::size_t MarkerBytes(const TEntropyTables& tables);

/// Appends every segment before the entropy-coded data. `luma` and `chroma` are the
/// quantisation tables in natural order, each value 1..255.
void AppendHeaders(TJpegBytes& out, int width, int height, const std::uint16_t (&luma)[64],
                   const std::uint16_t (&chroma)[64], const TEntropyTables& tables);

/// Appends the EOI marker that ends the file.
void AppendEnd(TJpegBytes& out);

}  // namespace quillfen::jpeg
