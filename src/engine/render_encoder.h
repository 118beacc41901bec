// The render's encoder: the picture encoded into memory at any quality, with or without the
// source's metadata. The picture is transformed once (colour conversion, subsampling, DCT);
// the size at a quality is counted from those coefficients without writing the file, and
// only the output is written, from the same coefficients.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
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
  /// Writes `metadata` (may be null; must outlive the encoder) from now on in place of the
  /// metadata given before. The picture's coefficients and the sizes counted stay.
  void SetMetadata(const TimgData* metadata);
  /// The size of the complete file at `quality`, metadata and profile included: exactly
  /// Output(quality).size(), learnt without encoding.
  std::size_t EncodedSize(int quality) override;
  /// The exact size when it is within `limit`, else a size above `limit` learnt without
  /// packing the file's bits.
  std::size_t SizeWithin(int quality, std::int64_t limit) override;
  /// The complete file at `quality`.
  TJpegBytes Output(int quality);
  /// How many qualities had their size counted (each once).
  int SizesCounted() const { return FEncoder ? FEncoder->CountedQualities() : 0; }
  /// How many files were written by Output.
  int FilesEncoded() const { return FFilesEncoded; }

 private:
  TJpegQualityEncoder& Encoder();
  TJpegBytes WithHead(const TJpegBytes& encoded) const;
  std::ptrdiff_t HeadGrowth();

  const TBitmap32& FPicture;
  TJpegCodec FCodec;
  const TimgData* FMetadata;
  std::span<const std::uint8_t> FProfile;
  std::unique_ptr<TJpegQualityEncoder> FEncoder;  // made at the first use
  std::optional<std::ptrdiff_t> FHeadGrowth;      // learnt at the first size asked
  int FFilesEncoded = 0;
};

}  // namespace quillfen
