// The render's encoder: the picture encoded into memory at any quality, with or without the
// source's metadata. The picture is transformed once (colour conversion, subsampling, DCT)
// and each quality only quantises and writes those coefficients; every file made is kept, so
// a quality the search has already tried is never encoded again.
#pragma once

#include <map>
#include <memory>
#include <span>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_quality_encoder.h"
#include "engine/quality_search.h"

namespace quillfen {

class TimgData;

class TRenderEncoder : public TSizeSource {
 public:
  /// `picture`, `metadata` (may be null) and `profile` (may be empty) must outlive the
  /// encoder. A profile is written as APP2 chunks after the metadata.
  TRenderEncoder(const TBitmap32& picture, TJpegCodec codec, const TimgData* metadata,
                 std::span<const std::uint8_t> profile = {});
  /// The size of the complete file at `quality`, metadata and profile included.
  std::size_t EncodedSize(int quality) override;
  /// The complete file at `quality`; encodes only a quality not made before.
  TJpegBytes Output(int quality);
  /// How many files were encoded (each quality once).
  int EncodeCount() const { return static_cast<int>(FFiles.size()); }

 private:
  const TJpegBytes& FileAt(int quality);

  const TBitmap32& FPicture;
  TJpegCodec FCodec;
  const TimgData* FMetadata;
  std::span<const std::uint8_t> FProfile;
  std::unique_ptr<TJpegQualityEncoder> FEncoder;  // made at the first encode
  std::map<int, TJpegBytes> FFiles;
};

}  // namespace quillfen
