/*
 * Shared helpers for the format decoders: building their Error, refusing picture sizes beyond the
 * decode's pixel limit before anything is allocated, and reading a JPEG's announced size from its
 * first frame header. CheckDecodeSize builds on CheckPictureSize, and ProbeJpegSize yields a size
 * for callers to pass to it.
 */
#include "formats/decoder.h"

#include "base/jpeg_segments.h"
#include "base/memory_budget.h"
#include "formats/byte_reader.h"

namespace quillfen::formats {

Error DecodeError(const TDecodeContext& context, const std::string& what) {
  // The kind is chosen by matching these words in the message, so a decoder's wording decides
  // between Damaged and Unreadable; for example "the JPEG XL file is cut short" becomes Damaged.
  const bool damaged = what.find("damaged") != std::string::npos ||
                       what.find("truncated") != std::string::npos ||
                       what.find("cut short") != std::string::npos;
  return Error(damaged ? TErrorKind::Damaged : TErrorKind::Unreadable, context.Name, what);
}

void CheckPictureSize(const TDecodeContext& context, std::int64_t width, std::int64_t height) {
  if (width < 1 || height < 1)
    throw DecodeError(
        context, "invalid picture size " + std::to_string(width) + " x " + std::to_string(height));
  // Dividing instead of multiplying keeps width times height from overflowing, and width is at
  // least 1 here. With MaxPixels 100 and width 30 the bound is 3, so height 4 (120 pixels) is
  // refused and height 3 (90 pixels) passes.
  if (height > context.MaxPixels / width)
    throw DecodeError(context, "the picture is too large: " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels is more than the limit of " +
                                   std::to_string(context.MaxPixels) + " pixels");
}

void CheckDecodeSize(const TDecodeContext& context, std::int64_t width, std::int64_t height) {
  CheckPictureSize(context, width, height);
  // What the picture will cost, as a worker's claim on the shared budget.
  ClaimDecodeMemory(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                    kClaimPerPixel);
}

TPictureSize ProbeJpegSize(TByteSpan data, const TDecodeContext& context) {
  if (!StartsWithJpegSoi(data)) throw DecodeError(context, "not a JPEG file");
  // Stray bytes before a marker are skipped, as libjpeg skips them.
  TJpegSegmentWalker walker(data, TJpegSegmentWalker::TMode::Lenient);
  TJpegSegment segment;
  for (;;) {
    switch (walker.Next(segment)) {
      case TJpegStep::Segment:
        break;
      case TJpegStep::EndOfHead:
        throw DecodeError(context, "no JPEG frame header");
      case TJpegStep::BadLength:
        throw DecodeError(context, "damaged JPEG segment length");
      default:
        TByteReader(data, context).Truncated();
    }
    // Only frame headers carry the size; every other segment is passed over, and the first frame
    // header found decides the result.
    if (!IsJpegFrameMarker(segment.Marker)) continue;
    TByteReader frame(segment.Payload, context);
    frame.Skip(1);  // sample precision
    TPictureSize size;
    size.Height = frame.U16BE();
    size.Width = frame.U16BE();
    return size;
  }
}

}  // namespace quillfen::formats
