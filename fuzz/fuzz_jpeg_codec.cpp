// Feeds arbitrary bytes to both JPEG decoders, and to the row-by-row decode, and encodes
// what they accept through the size-limited stream save: libjpeg parses, but the boundary
// around it (error jumps, the pixel limit, the scan budget that stops a progressive file
// repeating its scans, the four-component conversions, the destination's limit) is ours.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_decode.h"
#include "codec/jpeg_rows.h"

namespace {

// Small enough for quick runs; bigger headers take the "too large" path.
constexpr std::int64_t kFuzzMaxPixels = 4'000'000;
constexpr std::size_t kMaxPixelsToEncode = 65536;

// The rows one by one: the whole decode's rows, and an error exactly where it failed.
void ReadRows(const quillfen::TJpegBytes& bytes, const quillfen::TBitmap32& whole) {
  using namespace quillfen;
  try {
    TJpegRows rows(bytes, "fuzz.jpg", kFuzzMaxPixels);
    if (!rows.RowsAreFinal()) return;
    for (int y = 0; y < rows.Height(); ++y) {
      const TColor32* row = rows.NextRow();
      if (!whole.Empty() && !std::equal(row, row + rows.Width(), whole.ScanLine(y))) std::abort();
    }
  } catch (const Error&) {
    if (!whole.Empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  const TJpegBytes bytes(data, data + size);
  for (const jpeg::TDecoder decoder : {jpeg::TDecoder::Library, jpeg::TDecoder::Internal}) {
    TBitmap32 image;
    try {
      jpeg::DecodeJpegData(image, bytes, "fuzz.jpg", decoder, kFuzzMaxPixels);
    } catch (const Error&) {
      if (decoder == jpeg::TDecoder::Library) ReadRows(bytes, TBitmap32());
      continue;
    }
    if (decoder == jpeg::TDecoder::Library) ReadRows(bytes, image);
    // The same data turned while decoding, by the turn the input's size picks; a header
    // that decoded once decodes again.
    const auto turn = static_cast<TDecodeTurn>(size % 4);
    TBitmap32 turned;
    try {
      jpeg::DecodeJpegTurned(turned, bytes, "fuzz.jpg", decoder, kFuzzMaxPixels, turn);
    } catch (const Error&) {
    }
    if (image.Empty() || image.PixelCount() > kMaxPixelsToEncode) continue;
    TJpegBytes stream;
    try {
      SaveJpegStream(image, stream, static_cast<std::uint8_t>(size % 100 + 1));
    } catch (const EIJLError&) {
      // data that do not fit three bytes per pixel
    }
  }
  return 0;
}
