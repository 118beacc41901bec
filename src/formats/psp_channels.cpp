/*
 * Turns Paint Shop Pro channel data into pixels. UnpackPspChannel picks the decoder by
 * compression: a plain copy, the local run-length decoder, or InflateExactly for LZ77, and every
 * path yields exactly `size` bytes or throws. PspBitmapPixels then joins the planes of one
 * TPspBitmap, each Width * Height bytes, into straight-alpha pixels.
 */
#include "formats/psp_channels.h"

#include <algorithm>

#include "formats/inflate.h"

namespace quillfen::formats {

namespace {

// PSP's run-length code: a count above 128 repeats the next byte (count - 128) times,
// any other count copies that many bytes.
void UnpackRle(TByteSpan in, std::vector<std::uint8_t>& out, const TDecodeContext& context) {
  std::size_t i = 0, o = 0;
  const auto damaged = [&] { return DecodeError(context, "the compressed channel is damaged"); };
  // Decoding stops once `out` is full, so input left after that is ignored; running out of input
  // first throws.
  while (o < out.size()) {
    if (i >= in.size()) throw damaged();
    const unsigned count = in[i++];
    // For example, count 131 repeats the next byte 3 times, while count 5 copies the next 5 bytes
    // and count 0 copies nothing.
    if (count > 128) {
      const std::size_t n = count - 128;
      if (i >= in.size() || n > out.size() - o) throw damaged();
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), n, in[i++]);
      o += n;
    } else {
      // The checks compare counts with what is left, so no index is added to first.
      if (count > in.size() - i || count > out.size() - o) throw damaged();
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i), count,
                  out.begin() + static_cast<std::ptrdiff_t>(o));
      i += count;
      o += count;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> UnpackPspChannel(TByteSpan packed, TPspCompression compression,
                                           std::size_t size, const TDecodeContext& context) {
  std::vector<std::uint8_t> out(size);
  switch (compression) {
    case TPspCompression::None:
      // Bytes beyond `size` are ignored.
      if (packed.size() < size) throw DecodeError(context, "a channel is shorter than its bitmap");
      std::copy_n(packed.begin(), size, out.begin());
      break;
    case TPspCompression::Rle:
      UnpackRle(packed, out, context);
      break;
    case TPspCompression::Lz77:
      InflateExactly(packed, out, context);
      break;
    // Jpeg and values outside the enum both end here.
    default:
      throw DecodeError(context, "unsupported channel compression");
  }
  return out;
}

TBitmap32 PspBitmapPixels(const TPspBitmap& bitmap, bool greyscale, const TDecodeContext& context) {
  const std::size_t count = static_cast<std::size_t>(bitmap.Width) * bitmap.Height;
  const bool haveColour = greyscale ? bitmap.Grey.size() == count
                                    : bitmap.Red.size() == count && bitmap.Green.size() == count &&
                                          bitmap.Blue.size() == count;
  if (!haveColour) throw DecodeError(context, "a colour channel is missing");
  // A transparency plane of any other length counts as absent, so every pixel gets alpha 255.
  const bool haveAlpha = bitmap.Transparency.size() == count;
  TBitmap32 pixels(bitmap.Width, bitmap.Height);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t a = haveAlpha ? bitmap.Transparency[i] : 255;
    pixels.Bits()[i] = greyscale ? Color32(bitmap.Grey[i], bitmap.Grey[i], bitmap.Grey[i], a)
                                 : Color32(bitmap.Red[i], bitmap.Green[i], bitmap.Blue[i], a);
  }
  return pixels;
}

}  // namespace quillfen::formats
