// Windows and OS/2 bitmaps, our own reader: 1, 2, 4 and 8 bits with a palette, 16, 24 and 32
// bits, RLE4 and RLE8, bit fields (with an alpha mask), bottom-up and top-down rows, and the
// OS/2 1.x and 2.x headers. Alpha is kept only where bit fields name an alpha mask (straight);
// otherwise the fourth byte of 32-bit pixels is padding and the picture is opaque. Pixels an
// RLE stream leaves undefined (after an early end or a jump) are transparent black; runs
// past a row's end go on in the next row. A pixel offset of 0 or inside the headers means the
// pixels follow the palette. Every length and offset is checked against the file.
#include <array>
#include <bit>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/decoder.h"

namespace quillfen::formats {

namespace {

enum TBmpCompression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitFields = 6,
};

struct TBmpHeader {
  std::uint32_t HeaderSize = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // positive: rows bottom-up
  bool TopDown = false;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = kRgb;
  std::uint32_t ColorsUsed = 0;
  std::array<std::uint32_t, 4> Masks{};  // red, green, blue, alpha
  bool Os2 = false;
};

// One channel of a bit-field pixel: where it sits and how wide it is. Narrow channels reach
// 8 bits by repeating their bits (5-bit 11000 becomes 11000110), wide ones keep their top 8.
struct TMaskChannel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  std::uint8_t Extract(std::uint32_t pixel) const {
    if (Bits == 0) return 0;
    const std::uint32_t value = (pixel & Mask) >> Shift;
    if (Bits >= 8) return static_cast<std::uint8_t>(value >> (Bits - 8));
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += Bits) wide = (wide << Bits) | value;
    const int extra = ((8 + Bits - 1) / Bits) * Bits - 8;
    return static_cast<std::uint8_t>(wide >> extra);
  }
};

TMaskChannel MakeChannel(std::uint32_t mask, const TDecodeContext& context) {
  TMaskChannel channel;
  if (mask == 0) return channel;
  channel.Mask = mask;
  channel.Shift = std::countr_zero(mask);
  const std::uint32_t bits = mask >> channel.Shift;
  if ((bits & (bits + 1)) != 0) throw DecodeError(context, "the colour masks are not contiguous");
  channel.Bits = std::popcount(bits);
  return channel;
}

TBmpHeader ReadHeader(TByteReader& in, const TDecodeContext& context) {
  TBmpHeader h;
  h.HeaderSize = in.U32LE();
  if (h.HeaderSize == 12) {
    h.Os2 = true;
    h.Width = in.U16LE();
    h.Height = in.U16LE();
    if (in.U16LE() != 1) throw DecodeError(context, "invalid number of planes");
    h.BitCount = in.U16LE();
    return h;
  }
  const bool windows = h.HeaderSize == 40 || h.HeaderSize == 52 || h.HeaderSize == 56 ||
                       h.HeaderSize == 108 || h.HeaderSize == 124;
  const bool os2v2 = h.HeaderSize == 16 || h.HeaderSize == 64;
  if (!windows && !os2v2) throw DecodeError(context, "unknown bitmap header size");
  h.Os2 = os2v2;
  TByteReader header = in.Sub(h.HeaderSize - 4);
  h.Width = header.I32LE();
  const std::int32_t height = header.I32LE();
  h.TopDown = height < 0;
  h.Height = h.TopDown ? -static_cast<std::int64_t>(height) : height;
  if (header.U16LE() != 1) throw DecodeError(context, "invalid number of planes");
  h.BitCount = header.U16LE();
  if (header.Remaining() == 0) return h;  // a 16-byte OS/2 header ends here
  h.Compression = header.U32LE();
  if (os2v2 && (h.Compression == 3 || h.Compression == 4))
    throw DecodeError(context, "OS/2 Huffman and RLE24 compression are not supported");
  header.Skip(12);  // image size, resolution: not needed
  h.ColorsUsed = header.U32LE();
  header.Skip(4);  // important colours
  for (std::size_t i = 0; i < 4 && header.Remaining() >= 4 && !os2v2; ++i)
    h.Masks[i] = header.U32LE();
  return h;
}

// The colour of each palette index, and how many entries there are.
std::vector<TColor32> ReadPalette(TByteReader& in, const TBmpHeader& h, std::size_t pixelOffset,
                                  const TDecodeContext& context) {
  if (h.BitCount > 8) return {};
  const std::size_t maxEntries = std::size_t{1} << h.BitCount;
  std::size_t entries = h.ColorsUsed == 0 ? maxEntries : h.ColorsUsed;
  if (h.ColorsUsed > 65536) throw DecodeError(context, "invalid palette size");
  entries = std::min(entries, maxEntries);
  const std::size_t entrySize = h.HeaderSize == 12 ? 3 : 4;
  // A palette that runs into the pixel data is cut where the pixels begin.
  if (pixelOffset > in.Position())
    entries = std::min(entries, (pixelOffset - in.Position()) / entrySize);
  if (entries == 0) throw DecodeError(context, "the palette is missing");
  std::vector<TColor32> palette(entries);
  for (TColor32& color : palette) {
    TByteSpan e = in.Bytes(entrySize);
    color = Color32(e[2], e[1], e[0]);
  }
  return palette;
}

TColor32 PaletteColor(const std::vector<TColor32>& palette, unsigned index,
                      const TDecodeContext& context) {
  if (index >= palette.size())
    throw DecodeError(context, "a colour index lies outside the palette");
  return palette[index];
}

void DecodeIndexedRows(TByteReader& in, const TBmpHeader& h, const std::vector<TColor32>& palette,
                       std::size_t stride, TBitmap32& out, const TDecodeContext& context) {
  const int bits = h.BitCount;
  const unsigned valueMask = (1u << bits) - 1;
  for (int row = 0; row < out.Height(); ++row) {
    TByteSpan line = in.Bytes(stride);
    const int y = h.TopDown ? row : out.Height() - 1 - row;
    TColor32* dst = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
      const unsigned index = (line[bit / 8] >> shift) & valueMask;
      dst[x] = PaletteColor(palette, index, context);
    }
  }
}

void DecodeDirectRows(TByteReader& in, const TBmpHeader& h, std::size_t stride, TBitmap32& out,
                      const TDecodeContext& context) {
  std::array<std::uint32_t, 4> masks = h.Masks;
  const bool bitFields = h.Compression == kBitFields || h.Compression == kAlphaBitFields;
  if (!bitFields) {
    if (h.BitCount == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (h.BitCount == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  } else if (h.Compression == kBitFields && h.HeaderSize < 56) {
    masks[3] = 0;
  }
  if (h.BitCount == 24 && bitFields) throw DecodeError(context, "bit fields need 16 or 32 bits");
  if ((masks[0] & masks[1]) | (masks[0] & masks[2]) | (masks[1] & masks[2]) |
      (masks[3] & (masks[0] | masks[1] | masks[2])))
    throw DecodeError(context, "the colour masks overlap");
  if (h.BitCount != 24 && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0))
    throw DecodeError(context, "a colour mask is empty");
  const std::array<TMaskChannel, 4> channels{
      MakeChannel(masks[0], context), MakeChannel(masks[1], context),
      MakeChannel(masks[2], context), MakeChannel(masks[3], context)};
  const bool hasAlpha = masks[3] != 0;

  for (int row = 0; row < out.Height(); ++row) {
    TByteSpan line = in.Bytes(stride);
    const int y = h.TopDown ? row : out.Height() - 1 - row;
    TColor32* dst = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x) {
      if (h.BitCount == 24) {
        const std::uint8_t* p = &line[static_cast<std::size_t>(x) * 3];
        dst[x] = Color32(p[2], p[1], p[0]);
        continue;
      }
      std::uint32_t pixel;
      if (h.BitCount == 16) {
        const std::uint8_t* p = &line[static_cast<std::size_t>(x) * 2];
        pixel = p[0] | (p[1] << 8);
      } else {
        const std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
        pixel = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
      }
      dst[x] = Color32(channels[0].Extract(pixel), channels[1].Extract(pixel),
                       channels[2].Extract(pixel), hasAlpha ? channels[3].Extract(pixel) : 255);
    }
  }
}

// RLE8 and RLE4: runs and literal groups of palette indices, with end-of-line, end-of-bitmap
// and jump escapes. The pixels are one sequence from the bottom-left corner, row after row
// upwards, as tolerant readers (ImageMagick among them) take them: a run or a literal group
// that goes past the end of a row goes on in the next row, which is how writers that never
// send end-of-line codes store their pictures. An end-of-line code goes to the start of the
// row after the one the last end-of-line or jump began; a jump moves from the current
// position by whole rows and pixels (past a row's end, into the rows above). Nothing shows
// above the picture, so the decode ends there; data that ends before that is an error.
void DecodeRle(TByteReader& in, const TBmpHeader& h, const std::vector<TColor32>& palette,
               TBitmap32& out, const TDecodeContext& context) {
  const bool four = h.Compression == kRle4;
  const std::int64_t width = out.Width();
  const std::int64_t height = out.Height();
  const std::int64_t total = width * height;
  std::int64_t x = 0, row = 0;  // row counts from the bottom; x may run past the row's end
  std::int64_t pos = 0;         // row * width + x, the next pixel of the sequence
  const auto put = [&](unsigned index) {
    const TColor32 color = PaletteColor(palette, index, context);
    if (pos < total)
      out.SetPixel(static_cast<int>(pos % width), static_cast<int>(height - 1 - pos / width),
                   color);
    ++pos;
    ++x;
  };
  for (;;) {
    // Nothing more can show once the pixels are used up; some writers stop after the last
    // pixel without an end-of-bitmap code.
    if (row >= height || pos >= total) return;
    const std::uint8_t count = in.U8();
    const std::uint8_t value = in.U8();
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i)
        put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
      pos = row * width;
      continue;
    }
    if (value == 1) return;  // end of bitmap
    if (value == 2) {        // jump
      x += in.U8();
      row += in.U8();
      pos = row * width + x;
      continue;
    }
    // A literal group of `value` indices, padded to a 16-bit boundary.
    const std::size_t bytes = four ? (value + 1u) / 2u : value;
    TByteSpan literal = in.Bytes(bytes + (bytes % 2));
    for (unsigned i = 0; i < value; ++i)
      put(four ? ((i % 2 == 0) ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i]);
  }
}

}  // namespace

TBitmap32 DecodeBmp(TByteSpan data, const TDecodeContext& context) {
  TByteReader in(data, context);
  if (in.Size() < 14 || in.U8() != 'B' || in.U8() != 'M')
    throw DecodeError(context, "not a BMP file");
  in.Skip(8);  // file size and reserved words: not needed
  const std::uint32_t pixelOffset = in.U32LE();
  const TBmpHeader h = ReadHeader(in, context);
  CheckDecodeSize(context, h.Width, h.Height);

  const bool rle = h.Compression == kRle8 || h.Compression == kRle4;
  if (h.Compression == kJpeg || h.Compression == kPng)
    throw DecodeError(context, "embedded JPEG or PNG data is not supported");
  if (h.Compression > kAlphaBitFields) throw DecodeError(context, "unknown compression");
  if ((h.Compression == kRle8 && h.BitCount != 8) || (h.Compression == kRle4 && h.BitCount != 4))
    throw DecodeError(context, "the compression does not match the bit depth");
  if (rle && h.TopDown) throw DecodeError(context, "compressed bitmaps cannot be top-down");
  const bool indexed = h.BitCount == 1 || h.BitCount == 2 || h.BitCount == 4 || h.BitCount == 8;
  const bool direct = h.BitCount == 16 || h.BitCount == 24 || h.BitCount == 32;
  if (!indexed && !direct)
    throw DecodeError(context, "unsupported bit depth " + std::to_string(h.BitCount));
  if (indexed && !rle && h.Compression != kRgb)
    throw DecodeError(context, "the compression does not match the bit depth");

  // Bit-field masks follow a 40-byte header.
  std::array<std::uint32_t, 4> masks = h.Masks;
  if (h.HeaderSize == 40 && (h.Compression == kBitFields || h.Compression == kAlphaBitFields)) {
    masks[0] = in.U32LE();
    masks[1] = in.U32LE();
    masks[2] = in.U32LE();
    if (h.Compression == kAlphaBitFields) masks[3] = in.U32LE();
  }
  TBmpHeader header = h;
  header.Masks = masks;
  // An offset of 0 or one inside the headers points nowhere useful: the pixels then follow
  // the palette, where every writer puts them.
  const bool offsetUsable = pixelOffset >= in.Position();
  const std::vector<TColor32> palette =
      ReadPalette(in, header, offsetUsable ? pixelOffset : 0, context);
  if (offsetUsable) in.Seek(pixelOffset);
  const std::size_t stride = ((static_cast<std::size_t>(h.Width) * h.BitCount + 31) / 32) * 4;
  if (!rle && stride * static_cast<std::size_t>(h.Height) > in.Remaining()) in.Truncated();

  TBitmap32 picture(static_cast<int>(h.Width), static_cast<int>(h.Height));
  if (rle)
    DecodeRle(in, header, palette, picture, context);
  else if (indexed)
    DecodeIndexedRows(in, header, palette, stride, picture, context);
  else
    DecodeDirectRows(in, header, stride, picture, context);
  return picture;
}

}  // namespace quillfen::formats
