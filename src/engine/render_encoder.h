// The render's encoder: the picture encoded into memory at any quality, with or without the
// source's metadata, keeping the last result so that the search's final step costs nothing.
#pragma once

#include "codec/jpeg_codec.h"
#include "engine/quality_search.h"

namespace quillfen {

class TimgData;

class TRenderEncoder : public TSizeSource {
 public:
  /// `picture` and `metadata` (may be null) must outlive the encoder.
  TRenderEncoder(const TBitmap32& picture, TJpegCodec codec, const TimgData* metadata);
  /// Encodes at `quality` (the complete file, metadata included) and returns its size.
  std::size_t EncodedSize(int quality) override;
  /// The complete file at `quality`; encodes again only when the last encode was another.
  TJpegBytes Output(int quality);

 private:
  TJpegBytes EncodeAt(int quality) const;

  const TBitmap32& FPicture;
  TJpegCodec FCodec;
  const TimgData* FMetadata;
  int FLastQuality = -1;
  TJpegBytes FLast;
};

}  // namespace quillfen
