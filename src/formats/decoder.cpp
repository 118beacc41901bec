#include "formats/decoder.h"

#include "formats/byte_reader.h"

namespace quillfen::formats {

Error DecodeError(const TDecodeContext& context, const std::string& what) {
  return Error("Cannot read picture " + context.Name + ": " + what);
}

void CheckDecodeSize(const TDecodeContext& context, std::int64_t width, std::int64_t height) {
  if (width < 1 || height < 1)
    throw DecodeError(
        context, "invalid picture size " + std::to_string(width) + " x " + std::to_string(height));
  if (height > context.MaxPixels / width)
    throw DecodeError(context, "the picture is too large: " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels is more than the limit of " +
                                   std::to_string(context.MaxPixels) + " pixels");
}

TPictureSize ProbeJpegSize(TByteSpan data, const TDecodeContext& context) {
  TByteReader in(data, context);
  if (in.Size() < 2 || in.U8() != 0xFF || in.U8() != 0xD8)
    throw DecodeError(context, "not a JPEG file");
  for (;;) {
    // Stray bytes before a marker are skipped, as libjpeg skips them.
    while (in.U8() != 0xFF) {
    }
    std::uint8_t marker = in.U8();
    while (marker == 0xFF) marker = in.U8();  // fill bytes
    const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
    if (standalone) continue;
    if (marker == 0xD9 || marker == 0xDA) throw DecodeError(context, "no JPEG frame header");
    const std::uint16_t length = in.U16BE();
    if (length < 2) throw DecodeError(context, "damaged JPEG segment length");
    const bool frameHeader =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (!frameHeader) {
      in.Skip(length - 2u);
      continue;
    }
    TByteReader frame = in.Sub(length - 2u);
    frame.Skip(1);  // sample precision
    TPictureSize size;
    size.Height = frame.U16BE();
    size.Width = frame.U16BE();
    return size;
  }
}

}  // namespace quillfen::formats
