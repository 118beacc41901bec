// One picture encoded at many qualities, as the quality search needs it: colour conversion,
// chroma subsampling and the forward DCT are done once. Size(q) then only quantises the kept
// coefficients and counts the file's exact length (jpeg_size_counter.h). An exact count
// keeps the entropy-coded bytes it packed, so Encode(q) of the quality counted last only
// puts the marker segments (jpeg_markers.h) around them; another quality is packed again.
// The result of Encode(q) is byte for byte what EncodeJpeg(picture, q, codec) gives, and its
// length is Size(q).
#pragma once

#include <cstddef>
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

  /// The length of Encode(quality)'s result, without encoding; each quality is counted
  /// once and remembered.
  std::size_t Size(int quality);
  /// Size(quality) when it is at most `limit`; otherwise a size above `limit` and at most
  /// Size(quality), which the count learns without packing the file's bits.
  std::size_t SizeWithin(int quality, std::size_t limit);

  /// The complete JPEG at `quality` (clamped to 1..100), as EncodeJpeg writes it.
  TJpegBytes Encode(int quality);

  /// How many qualities were counted (each once).
  int CountedQualities() const;

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

}  // namespace quillfen
