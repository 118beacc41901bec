// The 32-bit image: pixels $AARRGGBB, stored as the bytes blue, green, red, alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/huge_page_allocator.h"

namespace quillfen {

/// A pixel $AARRGGBB. In memory (little-endian) its bytes are blue, green, red, alpha.
using TColor32 = std::uint32_t;

constexpr std::uint8_t AlphaOf(TColor32 c) { return static_cast<std::uint8_t>(c >> 24); }
constexpr std::uint8_t RedOf(TColor32 c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t GreenOf(TColor32 c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(TColor32 c) { return static_cast<std::uint8_t>(c); }
constexpr TColor32 Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return (TColor32{a} << 24) | (TColor32{r} << 16) | (TColor32{g} << 8) | TColor32{b};
}

/// How an image is drawn onto another one.
enum class TDrawMode { Opaque, Blend };
/// How a blended image combines with what lies below (see blend.h).
enum class TCombineMode { Blend, Merge };

/// The largest picture any part of the program allocates, in pixels (4 GB for one image):
/// the ceiling for a raised decode limit.
constexpr std::int64_t kMaxPixels = 1'000'000'000;

/// The decode limit unless the user raises it: a header announcing more pixels is refused
/// before anything that grows with it is allocated. The largest phone and camera pictures
/// are 200 megapixels (16320 x 12240 is 199.8 million pixels), so no real photo meets it.
constexpr std::int64_t kDefaultPixelLimit = 200'000'000;

/// A picture of Width() x Height() pixels, rows top to bottom without gaps; pixel (x, y) is
/// element y * Width() + x. An image with width or height 0 is empty. Plain value type:
/// copying copies the pixels. Not thread-safe; one owner at a time.
class TBitmap32 {
 public:
  TBitmap32() = default;
  /// A Width x Height image whose pixels are all `fill`. Throws Error above kMaxPixels.
  TBitmap32(int width, int height, TColor32 fill = 0);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  std::size_t PixelCount() const { return FPixels.size(); }

  /// Discards the pixels and gives the image the new size, every pixel $00000000.
  /// Negative sizes count as 0. Throws Error when the size is above kMaxPixels.
  void SetSize(int width, int height);
  /// As SetSize, but the pixels are undefined until written: for a decoder or a resample that
  /// writes every pixel before anything reads one. Saves clearing memory kept from an earlier
  /// picture.
  void SetSizeUncleared(int width, int height);
  /// Fills every pixel with `color`.
  void Clear(TColor32 color);

  TColor32* Bits() { return FPixels.data(); }
  const TColor32* Bits() const { return FPixels.data(); }
  TColor32* ScanLine(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  const TColor32* ScanLine(int y) const {
    return FPixels.data() + static_cast<std::size_t>(y) * FWidth;
  }
  TColor32 Pixel(int x, int y) const { return FPixels[static_cast<std::size_t>(y) * FWidth + x]; }
  void SetPixel(int x, int y, TColor32 c) { FPixels[static_cast<std::size_t>(y) * FWidth + x] = c; }

  /// Swaps size and pixels (not the drawing properties) with `other`.
  void SwapPixels(TBitmap32& other) noexcept;

  bool SamePixels(const TBitmap32& other) const {
    return FWidth == other.FWidth && FHeight == other.FHeight && FPixels == other.FPixels;
  }

  // Drawing properties, used when this image is drawn onto another one.
  TDrawMode DrawMode = TDrawMode::Opaque;
  std::uint8_t MasterAlpha = 255;
  TCombineMode CombineMode = TCombineMode::Blend;

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TColor32, TZeroedPageAllocator<TColor32>> FPixels;
};

/// Throws Error with a clear message when width x height is above `limit` pixels or
/// either side is negative. Call before allocating a decoded picture.
void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t limit = kMaxPixels);

}  // namespace quillfen
