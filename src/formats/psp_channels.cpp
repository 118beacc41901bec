#include "formats/psp_channels.h"

#include <zlib.h>

#include <algorithm>

namespace quillfen::formats {

namespace {

// PSP's run-length code: a count above 128 repeats the next byte (count - 128) times,
// any other count copies that many bytes.
void UnpackRle(TByteSpan in, std::vector<std::uint8_t>& out, const TDecodeContext& context) {
  std::size_t i = 0, o = 0;
  const auto damaged = [&] { return DecodeError(context, "the compressed channel is damaged"); };
  while (o < out.size()) {
    if (i >= in.size()) throw damaged();
    const unsigned count = in[i++];
    if (count > 128) {
      const std::size_t n = count - 128;
      if (i >= in.size() || n > out.size() - o) throw damaged();
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), n, in[i++]);
      o += n;
    } else {
      if (count > in.size() - i || count > out.size() - o) throw damaged();
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i), count,
                  out.begin() + static_cast<std::ptrdiff_t>(o));
      i += count;
      o += count;
    }
  }
}

// A zlib inflate stream, ended on every path.
class TInflater {
 public:
  TInflater() { FReady = inflateInit(&FStream) == Z_OK; }
  ~TInflater() {
    if (FReady) inflateEnd(&FStream);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  bool Ready() const { return FReady; }
  z_stream& Stream() { return FStream; }

 private:
  z_stream FStream{};
  bool FReady = false;
};

void UnpackLz77(TByteSpan in, std::vector<std::uint8_t>& out, const TDecodeContext& context) {
  TInflater inflater;
  if (!inflater.Ready()) throw DecodeError(context, "out of memory");
  z_stream& z = inflater.Stream();
  z.next_in = const_cast<Bytef*>(in.data());
  z.next_out = out.data();
  // Channels are far below 4 GB here: their size passed the pixel limit.
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT32_MAX));
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const bool complete =
      z.avail_out == 0 && (result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK);
  if (!complete) throw DecodeError(context, "the compressed channel is damaged");
}

std::uint8_t Scale(unsigned value, unsigned by) {
  return static_cast<std::uint8_t>((value * by + 127) / 255);
}

}  // namespace

std::vector<std::uint8_t> UnpackPspChannel(TByteSpan packed, TPspCompression compression,
                                           std::size_t size, const TDecodeContext& context) {
  std::vector<std::uint8_t> out(size);
  switch (compression) {
    case TPspCompression::None:
      if (packed.size() < size) throw DecodeError(context, "a channel is shorter than its bitmap");
      std::copy_n(packed.begin(), size, out.begin());
      break;
    case TPspCompression::Rle:
      UnpackRle(packed, out, context);
      break;
    case TPspCompression::Lz77:
      UnpackLz77(packed, out, context);
      break;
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
  const bool haveAlpha = bitmap.Transparency.size() == count;
  TBitmap32 pixels(bitmap.Width, bitmap.Height);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t a = haveAlpha ? bitmap.Transparency[i] : 255;
    pixels.Bits()[i] = greyscale ? Color32(bitmap.Grey[i], bitmap.Grey[i], bitmap.Grey[i], a)
                                 : Color32(bitmap.Red[i], bitmap.Green[i], bitmap.Blue[i], a);
  }
  return pixels;
}

void ComposePspLayer(TBitmap32& canvas, const TBitmap32& layer, int left, int top,
                     std::uint8_t opacity) {
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{left} + layer.Width(), canvas.Width()));
  const int y1 =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{top} + layer.Height(), canvas.Height()));
  for (int y = y0; y < y1; ++y) {
    const TColor32* src = layer.ScanLine(y - top);
    TColor32* dst = canvas.ScanLine(y);
    for (int x = x0; x < x1; ++x) {
      const TColor32 s = src[x - left];
      const unsigned sa = Scale(AlphaOf(s), opacity);
      if (sa == 0) continue;
      const TColor32 d = dst[x];
      // Weights scaled by 255: the layer's share and what shows through from below.
      const unsigned below = AlphaOf(d) * (255u - sa);
      const unsigned total = sa * 255u + below;
      const auto mix = [&](std::uint8_t sc, std::uint8_t dc) {
        return static_cast<std::uint8_t>((sc * sa * 255u + dc * below + total / 2) / total);
      };
      dst[x] = Color32(mix(RedOf(s), RedOf(d)), mix(GreenOf(s), GreenOf(d)),
                       mix(BlueOf(s), BlueOf(d)), static_cast<std::uint8_t>((total + 127) / 255));
    }
  }
}

}  // namespace quillfen::formats
