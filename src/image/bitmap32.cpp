/*
 * Sizes and fills the pixel buffer of TBitmap32, and checks each new size with CheckPictureSize
 * first. SetSize and SetSizeUncleared build a fresh buffer and swap it in, so an Error leaves the
 * old picture untouched.
 */
#include "image/bitmap32.h"

#include <algorithm>

#include "base/error.h"
#include "image/page_blocks.h"

namespace quillfen {

void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t limit) {
  if (width < 0 || height < 0)
    throw Error("Invalid picture size " + std::to_string(width) + " x " + std::to_string(height));
  // Compares against limit / width instead of multiplying, so no product can overflow. Example:
  // width 20000 with the default limit gives 50000, so height 50001 throws. A zero side always
  // passes.
  if (width != 0 && height > limit / width)
    throw Error("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is more than the limit of " + std::to_string(limit) + " pixels");
}

TBitmap32::TBitmap32(int width, int height, TColor32 fill) {
  // SetSize already gives fill 0, so only other colours skip the zeroing and then write the fill
  // once.
  if (fill == 0) {
    SetSize(width, height);
    return;
  }
  SetSizeUncleared(width, height);
  Clear(fill);
}

void TBitmap32::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  CheckPictureSize(width, height);
  // The allocator hands out zeroed blocks (or, for SetSizeUncleared, blocks nobody reads
  // before writing): resize does not write the pixels again.
  std::vector<TColor32, TZeroedPageAllocator<TColor32>> fresh;
  fresh.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  FPixels.swap(fresh);
  FWidth = width;
  FHeight = height;
}

void TBitmap32::SetSizeUncleared(int width, int height) {
  const page_blocks::TSkipClearing skip;
  SetSize(width, height);
}

void TBitmap32::Clear(TColor32 color) { std::fill(FPixels.begin(), FPixels.end(), color); }

void TBitmap32::SwapPixels(TBitmap32& other) noexcept {
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  FPixels.swap(other.FPixels);
}

}  // namespace quillfen
