// TIFF layouts beyond the shared samples, written here with libtiff: every integer depth,
// floats, planes and tiles, wide palettes, 16-bit CMYK and L*a*b*, each against
// ImageMagick's decode of the same file; and JPEG-compressed data that ends early.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/picture_loader.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// What a decode is compared with.
enum class TOracle {
  ImageMagick,
  // LittleCMS's tificc turns the L*a*b* file into sRGB first, without its precalculated
  // tables (ImageMagick 6.9 converts Lab with its own formulas, up to 6 steps away).
  LittleCms,
  // The written samples scaled to 8 bits with rounding, computed here: ImageMagick 6.9
  // reads 24-bit samples and MinIsWhite below 8 or between 8 and 16 bits wrongly.
  Scaled,
};

// One written layout. kCases fills the fields by position, so setting a later field such as Oracle
// means giving every field before it.
struct TTiffCase {
  const char* Name;
  std::uint16_t Bits;
  std::uint16_t Samples;
  std::uint16_t Photometric;
  std::uint16_t Format = SAMPLEFORMAT_UINT;
  bool Planar = false;
  bool Tiled = false;
  std::uint16_t Extra = 0;  // kind of the one extra sample, when Samples has one more
  std::uint16_t Compression = COMPRESSION_NONE;
  // The largest allowed difference per channel, in 8-bit steps, between our decode and the
  // oracle's. 0 demands an exact match.
  int Tolerance = 1;
  TOracle Oracle = TOracle::ImageMagick;
};

// A spread of values over the sample's whole range (and a little beyond it for floats, to
// see the clamp), the same for every run.
std::uint64_t Noise(std::uint64_t i) {
  // Equal inputs give equal outputs, and neighbouring indices give unrelated values. Callers keep
  // only the low bits they need, and ScaledSamples relies on getting back what WriteTiff wrote.
  i = (i + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  return i ^ (i >> 31);
}

// Stores one sample made from noise at slot index of row. The row must start zeroed, because
// samples narrower than a byte are only ORed in. sample names the channel, so L*a*b* can treat a*
// and b* apart from L*.
void PutSample(std::vector<std::uint8_t>& row, std::size_t index, const TTiffCase& c,
               std::uint64_t noise, std::uint16_t sample) {
  if (c.Format == SAMPLEFORMAT_IEEEFP) {
    // noise % 12000 gives 0..11999, so v runs from -0.1 to 1.0999.
    const double v = static_cast<double>(noise % 12000) / 10000.0 - 0.1;
    if (c.Bits == 32) {
      const float f = static_cast<float>(v);
      std::memcpy(&row[index * 4], &f, 4);
    } else if (c.Bits == 64) {
      std::memcpy(&row[index * 8], &v, 8);
    } else {  // half: positive values up to 1.1 with a 10-bit mantissa
      // frexp gives m in [0.5, 1), so the half's biased exponent is exponent + 14. m * 2048 holds
      // the hidden bit plus 10 mantissa bits, and & 0x3FF keeps the 10. For 1.0: m = 0.5 and
      // exponent = 1, giving (15 << 10) | 0 = 0x3C00. Anything at or below 2^-14 stays 0.
      const double clamped = std::clamp(v, 0.0, 1.1);
      int exponent = 0;
      const double m = std::frexp(clamped, &exponent);  // clamped = m * 2^exponent
      std::uint16_t h = 0;
      if (clamped > std::ldexp(1.0, -14))
        h = static_cast<std::uint16_t>(((exponent + 14) << 10) |
                                       (static_cast<int>(m * 2048) & 0x3FF));
      std::memcpy(&row[index * 2], &h, 2);
    }
    return;
  }
  // Keeping the low Bits bits covers the whole range from 0 to 2^Bits - 1.
  std::uint64_t v = noise & ((std::uint64_t{1} << c.Bits) - 1);
  // L*a*b*: a* and b* kept small so that every colour lies inside sRGB.
  const bool lab = c.Photometric == PHOTOMETRIC_CIELAB || c.Photometric == PHOTOMETRIC_ICCLAB;
  // Samples 1 and 2 are a* and b*. ICCLAB stores them unsigned around half, and CIELAB stores them
  // as two's complement around 0. With Bits = 8: half = 128, spread = 16 and offset is 0..31, so
  // ICCLAB gives 112..143 and CIELAB gives 240..255 then 0..15, that is -16..15.
  if (lab && sample > 0 && sample < 3) {
    const std::uint64_t half = std::uint64_t{1} << (c.Bits - 1);
    const std::uint64_t spread = half / 8;
    const std::uint64_t offset = noise % (2 * spread);
    v = c.Photometric == PHOTOMETRIC_ICCLAB
            ? half - spread + offset
            : (offset + (std::uint64_t{1} << c.Bits) - spread) & ((std::uint64_t{1} << c.Bits) - 1);
  }
  // Whole-byte samples go in least significant byte first.
  if (c.Bits % 8 == 0) {
    for (int b = 0; b < c.Bits / 8; ++b)
      row[index * (c.Bits / 8) + b] = static_cast<std::uint8_t>(v >> (8 * b));  // native order
    return;
  }
  // Narrower samples are packed most significant bit first, across byte boundaries. With Bits = 6,
  // slot 1 takes bits 6..11: the low two bits of byte 0 and the top four bits of byte 1.
  for (int b = 0; b < c.Bits; ++b) {
    const std::size_t bit = index * c.Bits + static_cast<std::size_t>(b);
    if ((v >> (c.Bits - 1 - b)) & 1) row[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
  }
}

// Lets the unique_ptr close, and so flush, the file on every way out of WriteTiff.
struct TTiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Writes strips of 5 rows, or 16x16 tiles. Each sample's value comes from Noise(pixel * 8 +
// sample), which ScaledSamples recomputes.
void WriteTiff(const std::string& path, const TTiffCase& c, std::uint32_t width,
               std::uint32_t height) {
  std::unique_ptr<TIFF, TTiffCloser> tiff(TIFFOpen(path.c_str(), "w"));
  ASSERT_TRUE(tiff);
  TIFF* t = tiff.get();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.Bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, c.Samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.Photometric);
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, c.Format);
  TIFFSetField(t, TIFFTAG_COMPRESSION, c.Compression);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, c.Planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  // Declares exactly one extra sample, of kind Extra.
  if (c.Extra != 0 || c.Samples > 4 || (c.Samples > 1 && c.Photometric == PHOTOMETRIC_MINISBLACK)) {
    const std::uint16_t kinds[] = {c.Extra};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
  }
  std::vector<std::uint16_t> map;
  // The palette holds 2^Bits entries per channel, as a red block, then green, then blue. palette16
  // writes 65536 of each.
  if (c.Photometric == PHOTOMETRIC_PALETTE) {
    const std::size_t entries = std::size_t{1} << c.Bits;
    map.resize(entries * 3);
    for (std::size_t i = 0; i < map.size(); ++i)
      map[i] = static_cast<std::uint16_t>(Noise(i * 7 + 3));
    TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
  }
  // A planar file has one plane per sample, and each of its chunks holds one sample per pixel. A
  // contiguous file has one plane with all samples interleaved.
  const std::uint16_t planes = c.Planar ? c.Samples : 1;
  const std::uint16_t perChunk = c.Planar ? 1 : c.Samples;
  const std::uint32_t chunkWidth = c.Tiled ? 16 : width;
  const std::uint32_t chunkHeight = c.Tiled ? 16 : 5;
  if (c.Tiled) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, chunkWidth);
    TIFFSetField(t, TIFFTAG_TILELENGTH, chunkHeight);
  } else {
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, chunkHeight);
  }
  // Bytes per chunk row, rounded up to whole bytes. A 16-wide tile of 14-bit RGB needs (16 * 3 *
  // 14 + 7) / 8 = 84.
  const std::size_t rowBytes = (std::size_t{chunkWidth} * perChunk * c.Bits + 7) / 8;
  for (std::uint16_t p = 0; p < planes; ++p) {
    // At 37 x 23, strips start at rows 0, 5, 10, 15 and 20, and the last holds 3 rows. Tiles start
    // at x 0, 16, 32 and y 0, 16, and their parts outside the image stay zero.
    for (std::uint32_t y0 = 0; y0 < height; y0 += chunkHeight) {
      for (std::uint32_t x0 = 0; x0 < width; x0 += chunkWidth) {
        std::vector<std::uint8_t> chunk(rowBytes * chunkHeight);
        for (std::uint32_t dy = 0; dy < chunkHeight && y0 + dy < height; ++dy) {
          std::vector<std::uint8_t> row(rowBytes);
          for (std::uint32_t dx = 0; dx < chunkWidth && x0 + dx < width; ++dx) {
            for (std::uint16_t s = 0; s < perChunk; ++s) {
              const std::uint16_t sample = c.Planar ? p : s;
              // The seed uses the pixel's place in the whole image, not in the chunk, so strips,
              // tiles and planes all hold the values ScaledSamples expects.
              const std::uint64_t pixel = std::uint64_t{y0 + dy} * width + x0 + dx;
              PutSample(row, std::size_t{dx} * perChunk + s, c, Noise(pixel * 8 + sample), sample);
            }
          }
          std::copy(row.begin(), row.end(), chunk.begin() + dy * rowBytes);
        }
        // Tiles are written whole. Strips are written with only the rows the image still has, and
        // TIFFComputeStrip finds the strip holding row y0 in plane p.
        if (c.Tiled) {
          ASSERT_GE(TIFFWriteTile(t, chunk.data(), x0, y0, 0, p), 0);
        } else {
          const std::uint32_t rows = std::min(chunkHeight, height - y0);
          const tstrip_t strip = TIFFComputeStrip(t, y0, p);
          ASSERT_GE(
              TIFFWriteEncodedStrip(t, strip, chunk.data(), static_cast<tmsize_t>(rows * rowBytes)),
              0);
        }
      }
    }
  }
}

// Grey or RGB integer samples as WriteTiff wrote them, scaled to 8 bits with rounding.
TBitmap32 ScaledSamples(const TTiffCase& c, int width, int height) {
  // Uses WriteTiff's seed, pixel * 8 + sample. Grey repeats sample 0 in all three channels, and
  // MinIsWhite flips the value before scaling. The rounding adds max / 2: for 12 bits, 2048 gives
  // (2048 * 255 + 2047) / 4095 = 128. No alpha is computed, so only cases without an extra sample
  // may choose Scaled.
  TBitmap32 picture(width, height);
  const std::uint64_t max = (std::uint64_t{1} << c.Bits) - 1;
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
    std::uint8_t v[3];
    for (int s = 0; s < 3; ++s) {
      std::uint64_t sample = Noise(i * 8 + static_cast<std::size_t>(c.Samples == 1 ? 0 : s)) & max;
      if (c.Photometric == PHOTOMETRIC_MINISWHITE) sample = max - sample;
      v[s] = static_cast<std::uint8_t>((sample * 255 + max / 2) / max);
    }
    picture.Bits()[i] = Color32(v[0], v[1], v[2]);
  }
  return picture;
}

// For LittleCms, tificc writes srgb.tif into the same temporary folder and ImageMagick reads that
// file. A nonzero exit throws, carrying tificc's output.
TBitmap32 OracleDecode(const TTiffCase& c, const test::TempDir& dir, const std::string& path,
                       int width, int height) {
  if (c.Oracle == TOracle::Scaled) return ScaledSamples(c, width, height);
  if (c.Oracle == TOracle::ImageMagick) return test::DecodeWithImageMagick(path);
  const std::string srgb = dir.File("srgb.tif");
  const auto result = test::RunCommand("tificc -c0 -i*Lab -t1 " + test::ShellQuote(path) + " " +
                                       test::ShellQuote(srgb));
  if (result.ExitCode != 0) throw std::runtime_error("tificc failed: " + result.Output);
  return test::DecodeWithImageMagick(srgb);
}

class TiffLayoutTest : public testing::TestWithParam<TTiffCase> {};

TEST_P(TiffLayoutTest, MatchesImageMagick) {
  const TTiffCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.File(std::string(c.Name) + ".tif");
  WriteTiff(path, c, 37, 23);
  TBitmap32 ours;
  LoadPicture(path, ours);
  const TBitmap32 theirs = OracleDecode(c, dir, path, 37, 23);
  ASSERT_EQ(ours.Width(), theirs.Width());
  ASSERT_EQ(ours.Height(), theirs.Height());
  int largest = 0;
  for (std::size_t i = 0; i < ours.PixelCount(); ++i) {
    const TColor32 o = ours.Bits()[i], t = theirs.Bits()[i];
    const int a = AlphaOf(t);
    // Colours of (nearly) transparent pixels carry little: compare them premultiplied.
    const auto channel = [&](int oc, int tc) {
      return a == 255 ? std::abs(oc - tc) : std::abs(oc * a / 255 - tc * a / 255);
    };
    largest = std::max({largest, channel(RedOf(o), RedOf(t)), channel(GreenOf(o), GreenOf(t)),
                        channel(BlueOf(o), BlueOf(t)), std::abs(AlphaOf(o) - a)});
  }
  EXPECT_LE(largest, c.Tolerance);
}

// Fields in order: Name, Bits, Samples, Photometric, Format, Planar, Tiled, Extra, Compression,
// Tolerance, Oracle. The Scaled cases demand 0, CMYK allows 2 and lab16 allows 3.
const TTiffCase kCases[] = {
    {"grey2", 2, 1, PHOTOMETRIC_MINISBLACK},
    {"grey6", 6, 1, PHOTOMETRIC_MINISBLACK},
    {"grey10", 10, 1, PHOTOMETRIC_MINISBLACK},
    {"grey12_white", 12, 1, PHOTOMETRIC_MINISWHITE, SAMPLEFORMAT_UINT, false, false, 0,
     COMPRESSION_NONE, 0, TOracle::Scaled},
    {"grey14", 14, 1, PHOTOMETRIC_MINISBLACK},
    {"grey4_alpha", 4, 2, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, false, false,
     EXTRASAMPLE_UNASSALPHA},
    {"grey16_alpha", 16, 2, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, false, false,
     EXTRASAMPLE_UNASSALPHA},
    {"grey24", 24, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, false, false, 0, COMPRESSION_NONE,
     0, TOracle::Scaled},
    {"grey32", 32, 1, PHOTOMETRIC_MINISBLACK},
    {"grey_float64", 64, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP},
    {"rgb2_planar", 2, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, true},
    {"rgb4", 4, 3, PHOTOMETRIC_RGB},
    {"rgb10", 10, 3, PHOTOMETRIC_RGB},
    {"rgb12_planar_lzw", 12, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, true, false, 0,
     COMPRESSION_LZW},
    {"rgb14_tiled", 14, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, false, true},
    {"rgb24", 24, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, false, false, 0, COMPRESSION_NONE, 0,
     TOracle::Scaled},
    {"rgb32", 32, 3, PHOTOMETRIC_RGB},
    {"rgb_float16", 16, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP},
    {"rgb_float32_deflate", 32, 3, PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, false, false, 0,
     COMPRESSION_ADOBE_DEFLATE},
    {"rgba12_straight", 12, 4, PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, false, false,
     EXTRASAMPLE_UNASSALPHA},
    {"palette16", 16, 1, PHOTOMETRIC_PALETTE},
    {"cmyk16", 16, 4, PHOTOMETRIC_SEPARATED, SAMPLEFORMAT_UINT, false, false, 0, COMPRESSION_NONE,
     2},
    {"cmyk16_planar", 16, 4, PHOTOMETRIC_SEPARATED, SAMPLEFORMAT_UINT, true, false, 0,
     COMPRESSION_NONE, 2},
    {"lab8", 8, 3, PHOTOMETRIC_CIELAB, SAMPLEFORMAT_UINT, false, false, 0, COMPRESSION_NONE, 1,
     TOracle::LittleCms},
    // tificc rounds its 16-bit result once more on the way to 8 bits.
    {"lab16_lzw", 16, 3, PHOTOMETRIC_CIELAB, SAMPLEFORMAT_UINT, false, false, 0, COMPRESSION_LZW, 3,
     TOracle::LittleCms},
};

// Each Name becomes the test's name, so names must stay unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Written, TiffLayoutTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TTiffCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace quillfen
