/*
 * Turns Photoshop channel data into pixels in steps. UnpackBits expands PackBits rows, and
 * UndoPsdPrediction reverses ZIP delta coding in place. PsdPlane8 reduces one channel of any
 * supported depth to 8-bit samples, and PsdPixels combines those planes by colour mode into a
 * TBitmap32. PsdRowBytes sets the stored row size that all of these index with, and
 * PsdColorChannels sets how many planes PsdPixels reads. Lab pixels are collected first and
 * converted in one batch, and unmatting runs last, once every pixel has its final RGB.
 */
#include "formats/psd_channels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "formats/lab_colour.h"

namespace quillfen::formats {

namespace {

std::uint8_t FloatTo8(float v) {
  // NaN fails the comparison, so NaN and negative values both become 0.
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  // For example, 0.5 gives 127.5, which lround makes 128.
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Photoshop blends partly transparent merged pixels with white; this takes the white out.
std::uint8_t Unmatte(std::uint8_t value, std::uint8_t alpha) {
  if (alpha == 0 || alpha == 255) return value;
  // This inverts stored = c * a / 255 + (255 - a). With a = 128 and a stored value of 200: (73 *
  // 255 + 64) / 128 = 145. The clamp catches stored values below 255 - a, which would give a
  // negative result.
  const int straight = ((static_cast<int>(value) - (255 - alpha)) * 255 + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(std::clamp(straight, 0, 255));
}

std::uint8_t Product(unsigned a, unsigned b) {
  // A rounded a * b / 255: for 255 and 128, (32640 + 127) / 255 = 128.
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

int PsdColorChannels(const TPsdHeader& h) {
  switch (h.Mode) {
    case kPsdRgb:
    case kPsdLab:
      return 3;
    case kPsdCmyk:
      return 4;
    case kPsdMultichannel:
      return h.Channels >= 3 ? 3 : 1;
    default:
      return 1;
  }
}

std::size_t PsdRowBytes(const TPsdHeader& h, std::size_t width) {
  // A 1-bit row is padded to whole bytes, so a width of 10 takes 2 bytes; at 16 bits it takes 20.
  return h.Depth == 1 ? (width + 7) / 8 : width * (h.Depth / 8u);
}

void UnpackBits(TByteSpan in, std::span<std::uint8_t> out, const TDecodeContext& context) {
  std::size_t i = 0, o = 0;
  const auto damaged = [&] { return DecodeError(context, "the compressed data is damaged"); };
  while (o < out.size()) {
    if (i >= in.size()) throw damaged();
    // The control byte works as follows: 0..127 copies n + 1 literal bytes, -1..-127 repeats the
    // next byte 1 - n times, and -128 is skipped as a no-op.
    const auto n = static_cast<std::int8_t>(in[i++]);
    if (n >= 0) {
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      // Both limits are checked as counts against what remains, so a run can neither read past the
      // input nor write past the row.
      if (count > in.size() - i || count > out.size() - o) throw damaged();
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i), count,
                  out.begin() + static_cast<std::ptrdiff_t>(o));
      i += count;
      o += count;
    } else if (n != -128) {
      // For example, n = -3 gives 4 copies.
      const std::size_t count = 1 - static_cast<std::ptrdiff_t>(n);
      if (i >= in.size() || count > out.size() - o) throw damaged();
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), count, in[i++]);
      o += count;
    }
  }
}

void UndoPsdPrediction(std::span<std::uint8_t> stored, const TPsdHeader& h, std::size_t width,
                       std::size_t rows) {
  const std::size_t rowBytes = PsdRowBytes(h, width);
  std::vector<std::uint8_t> split(h.Depth == 32 ? rowBytes : 0);
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint8_t* row = stored.data() + y * rowBytes;
    if (h.Depth == 16) {
      for (std::size_t x = 1; x < width; ++x) {
        // The previous sample has already been restored, so the sums run along the row. The store
        // keeps the low 16 bits, so the sum wraps modulo 65536.
        const unsigned v =
            ((row[x * 2] << 8) | row[x * 2 + 1]) + ((row[x * 2 - 2] << 8) | row[x * 2 - 1]);
        row[x * 2] = static_cast<std::uint8_t>(v >> 8);
        row[x * 2 + 1] = static_cast<std::uint8_t>(v);
      }
      continue;
    }
    // At 32 bits the deltas run over the whole row's bytes first. The bytes are then regrouped, so
    // width 2 stored as a0 a1 b0 b1 c0 c1 d0 d1 becomes a0 b0 c0 d0 a1 b1 c1 d1.
    for (std::size_t i = 1; i < rowBytes; ++i)
      row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
    if (h.Depth != 32) continue;
    std::copy_n(row, rowBytes, split.begin());
    for (std::size_t x = 0; x < width; ++x)
      for (std::size_t b = 0; b < 4; ++b) row[x * 4 + b] = split[b * width + x];
  }
}

std::vector<std::uint8_t> PsdPlane8(TByteSpan stored, const TPsdHeader& h, std::size_t width,
                                    std::size_t rows) {
  const std::size_t rowBytes = PsdRowBytes(h, width);
  std::vector<std::uint8_t> plane(width * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = stored.data() + y * rowBytes;
    std::uint8_t* dst = plane.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      switch (h.Depth) {
        case 1:  // bitmap mode: a set bit is black
          // Bit 7 of each byte is the leftmost of its eight pixels.
          dst[x] = (src[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
          break;
        case 16: {
          const unsigned v = (src[x * 2] << 8) | src[x * 2 + 1];
          // For example, 65535 gives 65663 / 257 = 255, and 32896 gives 128.
          dst[x] = static_cast<std::uint8_t>((v + 128) / 257);
          break;
        }
        case 32: {
          // Each sample is a big-endian IEEE float; its bytes are reassembled into the bits before
          // the cast.
          const std::uint32_t bits = (std::uint32_t{src[x * 4]} << 24) |
                                     (std::uint32_t{src[x * 4 + 1]} << 16) |
                                     (std::uint32_t{src[x * 4 + 2]} << 8) | src[x * 4 + 3];
          dst[x] = FloatTo8(std::bit_cast<float>(bits));
          break;
        }
        default:
          dst[x] = src[x];
      }
    }
  }
  return plane;
}

TBitmap32 PsdPixels(const TPsdHeader& h, int width, int height,
                    std::span<const std::vector<std::uint8_t>> colour,
                    const std::vector<std::uint8_t>* alpha, const TPsdPalette& palette,
                    bool unmatte, const TDecodeContext& context) {
  TBitmap32 picture(width, height);
  const std::size_t count = picture.PixelCount();
  std::vector<TLab> lab;
  if (h.Mode == kPsdLab) lab.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto s = [&](int channel) { return colour[static_cast<std::size_t>(channel)][i]; };
    std::uint8_t r, g, b;
    switch (h.Mode) {
      case kPsdRgb:
      case kPsdMultichannel:
        // A multichannel picture with fewer than three channels gets one plane and is shown as
        // grey.
        if (colour.size() >= 3) {
          r = s(0), g = s(1), b = s(2);
        } else {
          r = g = b = s(0);
        }
        break;
      case kPsdCmyk:  // stored values are 255 minus the ink
        // The product of (255 - ink) and (255 - black) gives each colour; with no ink and no
        // black, it is 255.
        r = Product(s(0), s(3)), g = Product(s(1), s(3)), b = Product(s(2), s(3));
        break;
      case kPsdIndexed: {
        // The palette always has 256 entries, so every byte value indexes it.
        const TColor32 c = palette[s(0)];
        r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        break;
      }
      case kPsdLab:
        // L is scaled from 0..255 to 0..100, and a and b are offset by 128. Black stands in until
        // the batch conversion, which keeps the alpha already written.
        lab[i] = {s(0) * 100.0 / 255.0, s(1) - 128.0, s(2) - 128.0};
        r = g = b = 0;
        break;
      default:
        r = g = b = s(0);
    }
    picture.Bits()[i] = Color32(r, g, b, alpha ? (*alpha)[i] : 255);
  }
  if (h.Mode == kPsdLab) {
    std::vector<std::uint8_t> rgb(count * 3);
    TLabToSrgb(context).Convert(lab.data(), rgb.data(), count);
    for (std::size_t i = 0; i < count; ++i)
      picture.Bits()[i] =
          Color32(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], AlphaOf(picture.Bits()[i]));
  }
  if (unmatte && alpha) {
    for (std::size_t i = 0; i < count; ++i) {
      const TColor32 c = picture.Bits()[i];
      const std::uint8_t a = AlphaOf(c);
      picture.Bits()[i] =
          Color32(Unmatte(RedOf(c), a), Unmatte(GreenOf(c), a), Unmatte(BlueOf(c), a), a);
    }
  }
  return picture;
}

}  // namespace quillfen::formats
