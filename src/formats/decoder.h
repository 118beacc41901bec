// What the individual decoders share: the context of one decode, its messages and the guard
// against pictures that announce more pixels than the configured limit. Internal to formats/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "base/error.h"
#include "formats/picture_loader.h"
#include "image/bitmap32.h"

namespace quillfen::formats {

/// The bytes of a file being decoded.
using TByteSpan = std::span<const std::uint8_t>;

/// The name used in messages and the limits of one decode.
struct TDecodeContext {
  explicit TDecodeContext(std::string name, std::int64_t maxPixels = kDefaultPixelLimit)
      : Name(std::move(name)), MaxPixels(maxPixels) {}

  std::string Name;
  std::int64_t MaxPixels = kDefaultPixelLimit;
  /// Where a decoder reports the profile, EXIF block and orientation it found.
  mutable TPictureInfo Info;
};

/// The error every decoder raises, about the file `context.Name` with `what` as its detail:
/// of kind Damaged when `what` says the data are damaged, truncated or cut short, else of
/// kind Unreadable.
Error DecodeError(const TDecodeContext& context, const std::string& what);

/// Refuses a width or height below 1 and a picture of more than context.MaxPixels pixels.
void CheckPictureSize(const TDecodeContext& context, std::int64_t width, std::int64_t height);

/// CheckPictureSize, and then the claim of a whole picture's memory on the budget a worker
/// shares with the others (see ClaimDecodeMemory). Call it on the header's size before
/// allocating anything that grows with it.
void CheckDecodeSize(const TDecodeContext& context, std::int64_t width, std::int64_t height);

/// One decoder per format: each returns a complete picture or throws Error. The caller
/// (DecodePicture) moves the result into its target, so a failure never touches it.
TBitmap32 DecodeBmp(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodePng(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodeTiff(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodePsd(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodePsp(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodeHeif(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodeWebp(TByteSpan data, const TDecodeContext& context);
TBitmap32 DecodeJxl(TByteSpan data, const TDecodeContext& context);

/// The pixel size a JPEG stream's frame header announces, read without decoding, so that the
/// size guard applies to JPEG as well. Throws Error when no frame header is found.
struct TPictureSize {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
};
TPictureSize ProbeJpegSize(TByteSpan data, const TDecodeContext& context);

}  // namespace quillfen::formats
