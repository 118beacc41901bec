// One picture encoded at many qualities, as the quality search needs it: colour conversion,
// chroma subsampling and the forward DCT are done once, and each quality only quantises the
// kept coefficients and lets libjpeg write them (jpeg_write_coefficients). The result of
// Encode(q) is byte for byte what EncodeJpeg(picture, q, codec) gives.
#pragma once

#include <memory>

#include "codec/jpeg_codec.h"

namespace quillfen {

class TJpegQualityEncoder {
 public:
  /// Transforms `picture` (alpha ignored). Throws Error("No image to save") for an empty
  /// picture and EIJLError (stage "Saving") when libjpeg fails.
  TJpegQualityEncoder(const TBitmap32& picture, TJpegCodec codec);
  ~TJpegQualityEncoder();
  TJpegQualityEncoder(const TJpegQualityEncoder&) = delete;
  TJpegQualityEncoder& operator=(const TJpegQualityEncoder&) = delete;

  /// The complete JPEG at `quality` (clamped to 1..100), as EncodeJpeg writes it.
  TJpegBytes Encode(int quality);

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

}  // namespace quillfen
