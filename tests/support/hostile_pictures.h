// Small files whose headers announce huge pictures, made in memory for the tests and the
// memory benchmark: the cheapest way for a hostile file to cost memory or time.
#pragma once

#include <cstdint>
#include <string>

namespace quillfen::test {

/// A 1-bit grey PNG of `width` x `height`, all black, its rows deflated (about 1000:1), so a
/// 15000 x 15000 picture takes 28 KB. Above 64 MB of rows only the start of them is stored,
/// and at most `rowsStored` rows: fewer than `height` make a stream that ends early.
std::string HugePng(std::uint32_t width, std::uint32_t height,
                    std::uint32_t rowsStored = UINT32_MAX);
/// The same as a TIFF with Adobe deflate compression in one strip.
std::string HugeTiff(std::uint32_t width, std::uint32_t height,
                     std::uint32_t rowsStored = UINT32_MAX);
/// An RLE8 BMP whose data is only the end-of-bitmap code: about 1 KB for any size.
std::string HugeRle8Bmp(std::int32_t width, std::int32_t height);
/// A baseline JPEG of 16 x 16 pixels whose frame header announces `width` x `height`, padded
/// to 2.7 KB: far too short for what it announces.
std::string TruncatedJpeg(std::uint16_t width, std::uint16_t height);

/// An old-style JPEG-in-TIFF (compression 6) of `width` x `height` whose strip is the whole
/// JPEG file `jpeg` (three components, 2x2 chroma subsampling, as the library codec writes).
std::string OldJpegTiff(const std::string& jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace quillfen::test
