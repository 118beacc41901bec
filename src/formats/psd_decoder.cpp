// Photoshop (PSD, and PhotoDeluxe's PDD, which is the same format), our own reader. It reads
// the merged image that Photoshop stores after the layers, never the layers themselves:
// bitmap, greyscale, duotone (shown as its grey channel), indexed, RGB and CMYK, 1, 8 and 16
// bits per channel, raw or RLE (PackBits) compressed. CMYK is converted plainly:
// red = (255 - cyan) * (255 - black) / 255 and likewise for green and blue. When the layer
// section says so (a negative layer count), the first extra channel is the merged image's
// transparency and becomes straight alpha; the colours Photoshop stores for partly
// transparent pixels are blended with white, which is taken out again. 16-bit samples are
// scaled to 8 bits with rounding. Every length and offset is checked against the file.
#include <algorithm>
#include <array>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/decoder.h"

namespace quillfen::formats {

namespace {

enum TPsdMode : std::uint16_t {
  kBitmap = 0,
  kGrayscale = 1,
  kIndexed = 2,
  kRgb = 3,
  kCmyk = 4,
  kMultichannel = 7,
  kDuotone = 8,
  kLab = 9,
};

struct TPsdHeader {
  std::uint16_t Channels = 0;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint16_t Depth = 0;
  std::uint16_t Mode = 0;
};

int ColorChannels(std::uint16_t mode) {
  switch (mode) {
    case kRgb:
      return 3;
    case kCmyk:
      return 4;
    default:
      return 1;
  }
}

// Whether the layer section declares that the first extra channel holds the merged image's
// transparency (Photoshop writes a negative layer count for that).
bool MergedAlphaDeclared(TByteReader section) {
  if (section.Remaining() < 6) return false;
  const std::uint32_t layerInfoLength = section.U32BE();
  if (layerInfoLength < 2) return false;
  return section.I16BE() < 0;
}

// Decodes one PackBits row into exactly `out.size()` bytes.
void UnpackBits(TByteSpan in, std::span<std::uint8_t> out, const TDecodeContext& context) {
  std::size_t i = 0, o = 0;
  const auto damaged = [&] { return DecodeError(context, "the compressed data is damaged"); };
  while (o < out.size()) {
    if (i >= in.size()) throw damaged();
    const auto n = static_cast<std::int8_t>(in[i++]);
    if (n >= 0) {
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      if (count > in.size() - i || count > out.size() - o) throw damaged();
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i), count,
                  out.begin() + static_cast<std::ptrdiff_t>(o));
      i += count;
      o += count;
    } else if (n != -128) {
      const std::size_t count = 1 - static_cast<std::ptrdiff_t>(n);
      if (i >= in.size() || count > out.size() - o) throw damaged();
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), count, in[i++]);
      o += count;
    }
  }
}

// The first `wanted` channels of the merged image, each as rows of `rowBytes` bytes.
std::vector<std::vector<std::uint8_t>> ReadChannels(TByteReader& in, const TPsdHeader& h,
                                                    int wanted, std::size_t rowBytes,
                                                    const TDecodeContext& context) {
  const std::uint16_t compression = in.U16BE();
  const std::size_t rows = h.Height;
  const std::size_t planeBytes = rowBytes * rows;
  std::vector<std::vector<std::uint8_t>> planes(static_cast<std::size_t>(wanted));
  if (compression == 0) {
    for (auto& plane : planes) {
      TByteSpan bytes = in.Bytes(planeBytes);
      plane.assign(bytes.begin(), bytes.end());
    }
    return planes;
  }
  if (compression != 1)
    throw DecodeError(context, "ZIP-compressed Photoshop data is not supported");
  // Row byte counts of every channel come first, then the rows one after the other.
  TByteReader counts = in.Sub(std::size_t{h.Channels} * rows * 2);
  for (auto& plane : planes) {
    plane.resize(planeBytes);
    for (std::size_t y = 0; y < rows; ++y) {
      const std::uint16_t length = counts.U16BE();
      UnpackBits(in.Bytes(length), std::span(plane).subspan(y * rowBytes, rowBytes), context);
    }
  }
  return planes;
}

std::uint8_t Sample(const std::vector<std::uint8_t>& plane, const TPsdHeader& h,
                    std::size_t rowBytes, std::size_t x, std::size_t y) {
  const std::size_t row = y * rowBytes;
  switch (h.Depth) {
    case 1:  // bitmap mode: a set bit is black
      return (plane[row + x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    case 16: {
      const unsigned v = (plane[row + x * 2] << 8) | plane[row + x * 2 + 1];
      return static_cast<std::uint8_t>((v + 128) / 257);
    }
    default:
      return plane[row + x];
  }
}

// Photoshop blends partly transparent merged pixels with white; this takes the white out.
std::uint8_t Unmatte(std::uint8_t value, std::uint8_t alpha) {
  if (alpha == 0 || alpha == 255) return value;
  const int straight = ((static_cast<int>(value) - (255 - alpha)) * 255 + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(std::clamp(straight, 0, 255));
}

// The merged image's channels as straight-alpha pixels.
TBitmap32 MergedPixels(const TPsdHeader& h, const std::vector<std::vector<std::uint8_t>>& planes,
                       std::size_t rowBytes, const std::array<TColor32, 256>& palette,
                       bool hasAlpha) {
  const int colorChannels = ColorChannels(h.Mode);
  TBitmap32 picture(static_cast<int>(h.Width), static_cast<int>(h.Height));
  for (std::size_t y = 0; y < h.Height; ++y) {
    TColor32* dst = picture.ScanLine(static_cast<int>(y));
    for (std::size_t x = 0; x < h.Width; ++x) {
      const auto s = [&](int channel) { return Sample(planes[channel], h, rowBytes, x, y); };
      std::uint8_t r, g, b;
      if (h.Mode == kRgb) {
        r = s(0), g = s(1), b = s(2);
      } else if (h.Mode == kCmyk) {
        // Stored values are 255 minus the ink.
        const unsigned k = s(3);
        r = static_cast<std::uint8_t>((s(0) * k + 127) / 255);
        g = static_cast<std::uint8_t>((s(1) * k + 127) / 255);
        b = static_cast<std::uint8_t>((s(2) * k + 127) / 255);
      } else if (h.Mode == kIndexed) {
        const TColor32 c = palette[s(0)];
        r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
      } else {
        r = g = b = s(0);
      }
      std::uint8_t a = 255;
      if (hasAlpha) {
        a = s(colorChannels);
        r = Unmatte(r, a), g = Unmatte(g, a), b = Unmatte(b, a);
      }
      dst[x] = Color32(r, g, b, a);
    }
  }
  return picture;
}

}  // namespace

TBitmap32 DecodePsd(TByteSpan data, const TDecodeContext& context) {
  TByteReader in(data, context);
  if (in.Size() < 26 || in.U32BE() != 0x38425053)  // "8BPS"
    throw DecodeError(context, "not a Photoshop file");
  const std::uint16_t version = in.U16BE();
  if (version == 2) throw DecodeError(context, "large documents (PSB) are not supported");
  if (version != 1) throw DecodeError(context, "unknown Photoshop file version");
  in.Skip(6);
  TPsdHeader h;
  h.Channels = in.U16BE();
  h.Height = in.U32BE();
  h.Width = in.U32BE();
  h.Depth = in.U16BE();
  h.Mode = in.U16BE();
  CheckDecodeSize(context, h.Width, h.Height);
  if (h.Channels < 1 || h.Channels > 56) throw DecodeError(context, "invalid number of channels");
  if (h.Mode == kMultichannel || h.Mode == kLab)
    throw DecodeError(context, "Lab and multichannel Photoshop pictures are not supported");
  if (h.Mode > kLab || (h.Mode > kCmyk && h.Mode != kDuotone))
    throw DecodeError(context, "unknown colour mode");
  const bool depthOk = h.Mode == kBitmap ? h.Depth == 1 : (h.Depth == 8 || h.Depth == 16);
  if (!depthOk)
    throw DecodeError(context, "unsupported depth of " + std::to_string(h.Depth) + " bits");
  if (h.Mode == kIndexed && h.Depth != 8) throw DecodeError(context, "unsupported depth");
  const int colorChannels = ColorChannels(h.Mode);
  if (h.Channels < colorChannels)
    throw DecodeError(context, "too few channels for the colour mode");

  TByteReader colorData = in.Sub(in.U32BE());
  std::array<TColor32, 256> palette{};
  if (h.Mode == kIndexed) {
    if (colorData.Size() < 768) throw DecodeError(context, "the colour table is missing");
    TByteSpan table = colorData.Bytes(768);
    for (std::size_t i = 0; i < 256; ++i)
      palette[i] = Color32(table[i], table[256 + i], table[512 + i]);
  }
  in.Skip(in.U32BE());  // image resources
  const bool hasAlpha = MergedAlphaDeclared(in.Sub(in.U32BE())) && h.Channels > colorChannels;

  const int wanted = colorChannels + (hasAlpha ? 1 : 0);
  const std::size_t rowBytes =
      h.Depth == 1 ? (std::size_t{h.Width} + 7) / 8 : std::size_t{h.Width} * (h.Depth / 8u);
  const auto planes = ReadChannels(in, h, wanted, rowBytes, context);

  return MergedPixels(h, planes, rowBytes, palette, hasAlpha);
}

}  // namespace quillfen::formats
