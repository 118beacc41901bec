// Reading TIFF samples ourselves: the picture is read a strip or a tile at a time (of every
// plane when the samples are stored plane by plane), each sample taken out of the decoded
// bytes (libtiff has put whole-byte samples into the machine's byte order; narrower ones
// are packed, first bit highest), turned into a number and converted by the photometric
// interpretation.
#include "formats/tiff_samples.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/lab_colour.h"

namespace quillfen::formats {

namespace {

// How a pixel's samples become a colour. ReadLayout picks the kind from the photometric tag, and
// any photometric it does not list falls to Grey.
enum class TKind { Grey, Rgb, Palette, Cmyk, CieLab, IccLab };

// What the directory says about the samples.
struct TLayout {
  std::uint16_t Bits = 8;
  std::uint16_t Format = SAMPLEFORMAT_UINT;
  std::uint16_t PerPixel = 1;
  std::uint16_t Photometric = PHOTOMETRIC_MINISBLACK;
  bool Planar = false;
  TKind Kind = TKind::Grey;
  // Defaults to 1, which is right for Grey and Palette. Samples past the colour ones are extra
  // samples, and only the first of them, at index Colour, is used as alpha.
  int Colour = 1;  // samples that make up the colour
  bool HasAlpha = false;
  bool Premultiplied = false;
};

// Reads a 16-bit tag through libtiff's defaulted lookup. When libtiff has neither the tag nor a
// default for it, `fallback` is returned.
std::uint16_t Field16(TIFF* tiff, ttag_t tag, std::uint16_t fallback) {
  std::uint16_t value = fallback;
  return TIFFGetFieldDefaulted(tiff, tag, &value) ? value : fallback;
}

TLayout ReadLayout(TIFF* tiff) {
  TLayout l;
  l.Bits = Field16(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  l.Format = Field16(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
  l.PerPixel = Field16(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  l.Photometric = Field16(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  // Anything other than PLANARCONFIG_SEPARATE is read as interleaved samples.
  l.Planar = Field16(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
  switch (l.Photometric) {
    case PHOTOMETRIC_RGB:
      l.Kind = TKind::Rgb, l.Colour = 3;
      break;
    case PHOTOMETRIC_PALETTE:
      l.Kind = TKind::Palette;
      break;
    case PHOTOMETRIC_SEPARATED:
      l.Kind = TKind::Cmyk, l.Colour = 4;
      break;
    case PHOTOMETRIC_CIELAB:
      l.Kind = TKind::CieLab, l.Colour = 3;
      break;
    case PHOTOMETRIC_ICCLAB:
      l.Kind = TKind::IccLab, l.Colour = 3;
      break;
    default:
      l.Kind = TKind::Grey;
  }
  std::uint16_t extraCount = 0;
  std::uint16_t* extraKinds = nullptr;
  // Alpha is claimed only when there are spare samples beyond the colour ones and ExtraSamples
  // lists at least one. Its first entry decides premultiplication; for example, 4-sample RGB with
  // {ASSOCALPHA} gives HasAlpha and Premultiplied.
  if (l.PerPixel > l.Colour && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) &&
      extraCount > 0) {
    l.HasAlpha = true;
    l.Premultiplied = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  }
  return l;
}

// The integer layouts libtiff's RGBA interface reads in full: RGB of 8 and 16 bits only
// ("can not handle image" otherwise); greyscale with alpha at 8 bits only (other depths are
// refused, and at 16 bits the alpha is dropped); plain greyscale of 1, 2, 4, 8 and 16 bits.
bool IntegerDepthForRgba(const TLayout& l) {
  // RGB is tested before the sample count, so 16-bit RGB with alpha still counts as readable by
  // RGBA, while a grey-with-alpha picture passes only at 8 bits.
  if (l.Photometric == PHOTOMETRIC_RGB) return l.Bits == 8 || l.Bits == 16;
  if (l.PerPixel > 1) return l.Bits == 8;
  return l.Bits == 1 || l.Bits == 2 || l.Bits == 4 || l.Bits == 8 || l.Bits == 16;
}

// One decoded strip or tile of each plane, with where it lies in the picture.
struct TChunk {
  // Holds one buffer per plane when planar, otherwise a single buffer of interleaved samples. Each
  // buffer is sized for a whole strip or tile, but only Height rows of it are used.
  std::vector<std::vector<std::uint8_t>> Planes;
  std::size_t RowBytes = 0;  // of one row of one plane
  // X and Y are the top-left pixel of the chunk in the picture. Width and Height are clipped to
  // the picture's edge.
  std::uint32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// Sample `index` of the pixel at column `x` of `row` of the chunk, as a number: integers
// as stored, floats as their value.
double SampleAt(const TChunk& chunk, const TLayout& l, std::size_t row, std::size_t x, int index) {
  // When planar, the sample index picks the buffer and the position in the row is just x. When
  // interleaved, sample 2 of pixel 5 of RGB lies at 5*3+2 = 17.
  const std::size_t plane = l.Planar ? static_cast<std::size_t>(index) : 0;
  const std::size_t position = l.Planar ? x : x * l.PerPixel + static_cast<std::size_t>(index);
  const std::uint8_t* line = chunk.Planes[plane].data() + row * chunk.RowBytes;
  // Covers every depth that is not a whole number of bytes, including 12 bits. Bits are read from
  // position*Bits on, highest first: at 12 bits, position 1 takes bits 12..23, the low half of
  // byte 1 and all of byte 2.
  if (l.Bits % 8 != 0) {
    const std::size_t bit = position * l.Bits;
    std::uint64_t value = 0;
    for (int b = 0; b < l.Bits; ++b) {
      const std::size_t at = bit + static_cast<std::size_t>(b);
      value = (value << 1) | ((line[at / 8] >> (7 - at % 8)) & 1u);
    }
    return static_cast<double>(value);
  }
  // Whole-byte samples start at position*(Bits/8) bytes. Below, they are assembled with p[0] as
  // the lowest byte.
  const std::uint8_t* p = line + position * (l.Bits / 8u);
  if (l.Format == SAMPLEFORMAT_IEEEFP) {
    if (l.Bits == 32)
      return std::bit_cast<float>(
          std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24));
    if (l.Bits == 64) {
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
      return std::bit_cast<double>(bits);
    }
    // 16-bit half float
    const unsigned h = p[0] | (p[1] << 8);
    // Exponent 0 gives subnormals, mantissa*2^-24, and exponent 31 gives infinity. Otherwise the
    // value is (1024+mantissa)*2^(exponent-25): 0x3C00 has exponent 15 and mantissa 0, so
    // 1024*2^-10 = 1.0.
    const int exponent = (h >> 10) & 0x1F;
    const double mantissa = h & 0x3FF;
    const double magnitude = exponent == 0    ? std::ldexp(mantissa, -24)
                             : exponent == 31 ? INFINITY
                                              : std::ldexp(mantissa + 1024.0, exponent - 25);
    return (h & 0x8000) ? -magnitude : magnitude;
  }
  // Signed integers are taken as their bits, as libtiff's RGBA interface takes them.
  std::uint64_t value = 0;
  // Used for integers of 8, 16, 24 or 32 bits, with no sign extension: a 16-bit signed -1 reads as
  // 65535.
  for (int i = static_cast<int>(l.Bits / 8) - 1; i >= 0; --i) value = (value << 8) | p[i];
  return static_cast<double>(value);
}

// A sample as a fraction of full scale: integers over their largest value, floats as they
// are; clamped to 0..1.
double Fraction(double value, const TLayout& l) {
  // Full scale is 2^Bits-1, so 255 at 8 bits and 4095 at 12. Floats are taken as already spanning
  // 0..1.
  const double full = l.Format == SAMPLEFORMAT_IEEEFP ? 1.0 : std::ldexp(1.0, l.Bits) - 1.0;
  const double f = value / full;
  return f > 0.0 ? (f < 1.0 ? f : 1.0) : 0.0;  // NaN becomes 0
}

std::uint8_t To8(double fraction) {
  // Rounds to the nearest value: 0.5*255 = 127.5 becomes 128.
  return static_cast<std::uint8_t>(std::lround(fraction * 255.0));
}

// L*a*b* of a pixel, by the TIFF's two encodings.
TLab LabOf(double l, double a, double b, const TLayout& layout) {
  // At 8 bits full is 255, half 128 and step 1; at 16 bits they are 65535, 32768 and 256. L* of
  // full scale is 100.
  const double full = std::ldexp(1.0, layout.Bits) - 1.0;
  const double half = std::ldexp(1.0, layout.Bits - 1);
  const double step = std::ldexp(1.0, layout.Bits - 8);  // a* and b* units per 1
  // ICC Lab stores a* and b* offset by 128 units: an 8-bit 128 is 0, and a 16-bit 32768 is 128-128
  // = 0.
  if (layout.Kind == TKind::IccLab) return {l * 100.0 / full, a / step - 128.0, b / step - 128.0};
  // CIE L*a*b*: a* and b* are signed.
  const auto signedValue = [&](double v) { return v >= half ? v - 2 * half : v; };
  // CIE Lab stores them in two's complement: an 8-bit 200 becomes 200-256 = -56.
  return {l * 100.0 / full, signedValue(a) / step, signedValue(b) / step};
}

class TSampleReader {
 public:
  // The picture is allocated once at the caller's size, and each chunk writes into it at its own X
  // and Y.
  TSampleReader(TIFF* tiff, std::uint32_t width, std::uint32_t height,
                const TDecodeContext& context)
      : FTiff(tiff), FLayout(ReadLayout(tiff)), FContext(context), FPicture(width, height) {}

  TBitmap32 Read();

 private:
  void Check();
  void ReadPalette();
  void ReadStrips();
  void ReadTiles();
  void Convert(const TChunk& chunk);
  [[noreturn]] void Fail(const char* what) const { throw DecodeError(FContext, what); }

  TIFF* FTiff;
  TLayout FLayout;
  // Held by reference, so the context must outlive the reader. ReadTiffSamples keeps the reader
  // within its own call, which satisfies this.
  const TDecodeContext& FContext;
  TBitmap32 FPicture;
  // Filled only for palette pictures, with 2^Bits entries. FLab exists only for the Lab kinds, and
  // Convert uses its presence to convert whole rows.
  std::vector<TColor32> FPalette;
  std::unique_ptr<TLabToSrgb> FLab;
};

// Rejects, before any data is read, layouts that SampleAt and Convert cannot take: integers of
// 1..32 bits and floats of 16, 32 or 64 bits only. Enough colour samples keep Convert's indices
// inside each pixel. Palettes stop at 16 bits because the table has 1<<Bits entries, and Lab needs
// 8 or 16 bits because LabOf's step is 2^(Bits-8).
void TSampleReader::Check() {
  const TLayout& l = FLayout;
  const bool integer = l.Format == SAMPLEFORMAT_UINT || l.Format == SAMPLEFORMAT_INT;
  const bool floating =
      l.Format == SAMPLEFORMAT_IEEEFP && (l.Bits == 16 || l.Bits == 32 || l.Bits == 64);
  if (!(integer && l.Bits >= 1 && l.Bits <= 32) && !floating)
    throw DecodeError(FContext, "unsupported sample format: " + std::to_string(l.Bits) +
                                    " bits of kind " + std::to_string(l.Format));
  if (l.PerPixel < l.Colour) Fail("too few samples per pixel for the colour kind");
  if (l.Kind == TKind::Palette && (!integer || l.Bits > 16))
    Fail("a palette index needs an integer of at most 16 bits");
  if ((l.Kind == TKind::CieLab || l.Kind == TKind::IccLab) && l.Bits != 8 && l.Bits != 16)
    Fail("Lab pictures need 8 or 16 bits per sample");
  if (l.Kind == TKind::Cmyk && Field16(FTiff, TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK)
    Fail("only CMYK inks are supported");
}

void TSampleReader::ReadPalette() {
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(FTiff, TIFFTAG_COLORMAP, &red, &green, &blue)) Fail("the palette is missing");
  // libtiff's colour map has 2^Bits entries per channel, so the loop below reads within it.
  FPalette.resize(std::size_t{1} << FLayout.Bits);
  for (std::size_t i = 0; i < FPalette.size(); ++i) {
    const auto to8 = [](unsigned v) {
      // Scales 16-bit channels to 8 bits with rounding: 65535 gives 255, and 32768 gives 128.
      return static_cast<std::uint8_t>((v * 255 + 32767) / 65535);
    };
    FPalette[i] = Color32(to8(red[i]), to8(green[i]), to8(blue[i]));
  }
}

void TSampleReader::Convert(const TChunk& chunk) {
  const TLayout& l = FLayout;
  // Per-row buffers for the Lab conversion, reused for every row of the chunk.
  std::vector<TLab> lab(chunk.Width);
  std::vector<std::uint8_t> rgb(chunk.Width * 3);
  for (std::uint32_t row = 0; row < chunk.Height; ++row) {
    // Points at the chunk's first pixel in picture row Y+row. Width is clipped, so the writes stay
    // within the row.
    TColor32* out = FPicture.ScanLine(static_cast<int>(chunk.Y + row)) + chunk.X;
    for (std::uint32_t x = 0; x < chunk.Width; ++x) {
      const auto sample = [&](int i) { return SampleAt(chunk, l, row, x, i); };
      const auto fraction = [&](int i) { return Fraction(sample(i), l); };
      const double alpha = l.HasAlpha ? fraction(l.Colour) : 1.0;
      // Colours stored premultiplied are divided by alpha again.
      const auto straight = [&](double c) {
        // A colour with zero alpha is left as stored. The division is capped at 1 because a colour
        // can exceed its alpha after rounding.
        if (!l.Premultiplied || alpha <= 0.0) return c;
        return std::min(c / alpha, 1.0);
      };
      TColor32 pixel = 0;
      switch (l.Kind) {
        case TKind::Grey: {
          double g = straight(fraction(0));
          // MINISWHITE is inverted after un-premultiplying, so 0 is white.
          if (l.Photometric == PHOTOMETRIC_MINISWHITE) g = 1.0 - g;
          pixel = Color32(To8(g), To8(g), To8(g));
          break;
        }
        case TKind::Rgb:
          pixel = Color32(To8(straight(fraction(0))), To8(straight(fraction(1))),
                          To8(straight(fraction(2))));
          break;
        case TKind::Palette: {
          // The raw sample, not a fraction, is the index. Palette colours get no premultiplication
          // handling.
          const auto index = static_cast<std::size_t>(sample(0));
          if (index >= FPalette.size()) Fail("a colour index lies outside the palette");
          pixel = FPalette[index];
          break;
        }
        case TKind::Cmyk: {
          // Each channel is (1-ink)*(1-K): with cyan 0 and K 0.5, red becomes To8(0.5) = 128.
          const double white = 1.0 - straight(fraction(3));
          pixel = Color32(To8((1.0 - straight(fraction(0))) * white),
                          To8((1.0 - straight(fraction(1))) * white),
                          To8((1.0 - straight(fraction(2))) * white));
          break;
        }
        case TKind::CieLab:
        case TKind::IccLab:
          // Leaves the colour at 0 for now; it is filled for the whole row after the loop, once
          // every pixel's Lab is known.
          lab[x] = LabOf(sample(0), sample(1), sample(2), l);
          break;
      }
      // The top byte is alpha and the low 24 bits are colour. Without alpha, To8(1.0) gives 255.
      out[x] = (pixel & 0x00FFFFFFu) | (TColor32{To8(alpha)} << 24);
    }
    // Converts a whole row in one call, then writes the sRGB back, keeping the alpha already
    // stored in out.
    if (FLab) {
      FLab->Convert(lab.data(), rgb.data(), chunk.Width);
      for (std::uint32_t x = 0; x < chunk.Width; ++x)
        out[x] = Color32(rgb[x * 3], rgb[x * 3 + 1], rgb[x * 3 + 2], AlphaOf(out[x]));
    }
  }
}

void TSampleReader::ReadStrips() {
  const std::uint32_t height = static_cast<std::uint32_t>(FPicture.Height());
  std::uint32_t rowsPerStrip = height;
  TIFFGetFieldDefaulted(FTiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // A zero RowsPerStrip would divide by zero below, and an oversized one becomes the height,
  // giving a single strip.
  rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
  const tmsize_t rowBytes = TIFFScanlineSize(FTiff);
  const tmsize_t stripBytes = TIFFStripSize(FTiff);
  if (rowBytes <= 0 || stripBytes <= 0) Fail("the strip size is invalid");
  // Strips per plane, rounded up: 100 rows at 32 per strip give 4 strips, the last holding 4 rows.
  const std::uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  const std::size_t planes = FLayout.Planar ? FLayout.PerPixel : 1;
  // Planar files store every strip of plane 0, then of plane 1, and so on, which is why strip
  // p*strips+s is read below.
  if (TIFFNumberOfStrips(FTiff) < strips * planes) Fail("strips are missing");
  TChunk chunk;
  chunk.RowBytes = static_cast<std::size_t>(rowBytes);
  chunk.Width = static_cast<std::uint32_t>(FPicture.Width());
  chunk.Planes.assign(planes, std::vector<std::uint8_t>(static_cast<std::size_t>(stripBytes)));
  for (std::uint32_t s = 0; s < strips; ++s) {
    chunk.Y = s * rowsPerStrip;
    chunk.Height = std::min(rowsPerStrip, height - chunk.Y);
    // The last strip asks only for its own rows, and a shorter decode is treated as damage.
    const tmsize_t wanted = static_cast<tmsize_t>(chunk.Height) * rowBytes;
    for (std::size_t p = 0; p < planes; ++p) {
      const auto strip = static_cast<std::uint32_t>(p * strips + s);
      if (TIFFReadEncodedStrip(FTiff, strip, chunk.Planes[p].data(), wanted) < wanted)
        Fail("the picture data cannot be decoded");
    }
    Convert(chunk);
  }
}

void TSampleReader::ReadTiles() {
  std::uint32_t tileWidth = 0, tileHeight = 0;
  // Missing tile tags leave 0, which is caught just below.
  TIFFGetField(FTiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(FTiff, TIFFTAG_TILELENGTH, &tileHeight);
  const tmsize_t rowBytes = TIFFTileRowSize(FTiff);
  const tmsize_t tileBytes = TIFFTileSize(FTiff);
  if (tileWidth == 0 || tileHeight == 0 || rowBytes <= 0 || tileBytes <= 0)
    Fail("the tile size is invalid");
  const std::size_t planes = FLayout.Planar ? FLayout.PerPixel : 1;
  TChunk chunk;
  chunk.RowBytes = static_cast<std::size_t>(rowBytes);
  chunk.Planes.assign(planes, std::vector<std::uint8_t>(static_cast<std::size_t>(tileBytes)));
  const auto width = static_cast<std::uint32_t>(FPicture.Width());
  const auto height = static_cast<std::uint32_t>(FPicture.Height());
  // Edge tiles are decoded whole. Convert uses the clipped Width and Height, while RowBytes of a
  // full tile row keeps the row steps right.
  for (std::uint32_t y = 0; y < height; y += tileHeight) {
    for (std::uint32_t x = 0; x < width; x += tileWidth) {
      for (std::size_t p = 0; p < planes; ++p) {
        // Gives the number of the tile holding pixel (x, y) in plane p.
        const ttile_t tile = TIFFComputeTile(FTiff, x, y, 0, static_cast<std::uint16_t>(p));
        if (TIFFReadEncodedTile(FTiff, tile, chunk.Planes[p].data(), tileBytes) < tileBytes)
          Fail("the picture data cannot be decoded");
      }
      chunk.X = x, chunk.Y = y;
      chunk.Width = std::min(tileWidth, width - x);
      chunk.Height = std::min(tileHeight, height - y);
      Convert(chunk);
    }
  }
}

// Orientations as libtiff's RGBA interface applies them: the picture keeps its stored size
// and is only mirrored (the transposing orientations 5 to 8 count as 1 to 4).
void Orient(TBitmap32& picture, std::uint16_t orientation) {
  // 5 to 8 become 1 to 4: 6 mirrors horizontally, 7 mirrors both ways, 8 mirrors vertically.
  // Orientation 1 and values outside 1..8 change nothing.
  const int o = orientation >= 5 && orientation <= 8 ? orientation - 4 : orientation;
  const bool mirrorX = o == 2 || o == 3;
  const bool mirrorY = o == 3 || o == 4;
  const int w = picture.Width(), h = picture.Height();
  // Swaps rows pairwise; the middle row of an odd height stays in place.
  if (mirrorY)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(picture.ScanLine(y), picture.ScanLine(y) + w, picture.ScanLine(h - 1 - y));
  if (mirrorX)
    for (int y = 0; y < h; ++y) std::reverse(picture.ScanLine(y), picture.ScanLine(y) + w);
}

// Check runs first, and the palette and Lab converter are set up before any chunk reaches Convert.
// Orientation is applied only after every chunk is in place. FPicture is moved out, so each reader
// is read once.
TBitmap32 TSampleReader::Read() {
  Check();
  if (FLayout.Kind == TKind::Palette) ReadPalette();
  if (FLayout.Kind == TKind::CieLab || FLayout.Kind == TKind::IccLab)
    FLab = std::make_unique<TLabToSrgb>(FContext);
  if (TIFFIsTiled(FTiff))
    ReadTiles();
  else
    ReadStrips();
  Orient(FPicture, Field16(FTiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT));
  return std::move(FPicture);
}

}  // namespace

// The order of the tests matters: Lab and floats always come here, and YCbCr never does. Palettes
// come here above 8 bits, and CMYK only at 16 bits. Other photometrics stay with RGBA. Grey and
// RGB come here only at depths RGBA does not read fully: 12-bit grey, or 16-bit grey with alpha.
bool NeedsSampleReader(TIFF* tiff) {
  const TLayout l = ReadLayout(tiff);
  if (l.Kind == TKind::CieLab || l.Kind == TKind::IccLab) return true;
  if (l.Format == SAMPLEFORMAT_IEEEFP) return true;
  if (l.Photometric == PHOTOMETRIC_YCBCR) return false;
  if (l.Kind == TKind::Palette) return l.Bits > 8;
  if (l.Kind == TKind::Cmyk) return l.Bits == 16;
  if (l.Photometric != PHOTOMETRIC_MINISBLACK && l.Photometric != PHOTOMETRIC_MINISWHITE &&
      l.Photometric != PHOTOMETRIC_RGB)
    return false;
  return !IntegerDepthForRgba(l);
}

TBitmap32 ReadTiffSamples(TIFF* tiff, std::uint32_t width, std::uint32_t height,
                          const TDecodeContext& context) {
  // The reader is a temporary, so the context reference stays valid for its whole life.
  return TSampleReader(tiff, width, height, context).Read();
}

}  // namespace quillfen::formats
