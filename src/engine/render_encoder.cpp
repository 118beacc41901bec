#include "engine/render_encoder.h"

#include "codec/exif_writer.h"
#include "colour/icc_jpeg.h"

namespace quillfen {

TRenderEncoder::TRenderEncoder(const TBitmap32& picture, TJpegCodec codec, const TimgData* metadata,
                               std::span<const std::uint8_t> profile)
    : FPicture(picture), FCodec(codec), FMetadata(metadata), FProfile(profile) {}

const TJpegBytes& TRenderEncoder::FileAt(int quality) {
  if (const auto found = FFiles.find(quality); found != FFiles.end()) return found->second;
  if (!FEncoder) FEncoder = std::make_unique<TJpegQualityEncoder>(FPicture, FCodec);
  TJpegBytes encoded = FEncoder->Encode(quality);
  if (FMetadata) encoded = SpliceMetadata(*FMetadata, encoded);
  if (!FProfile.empty()) encoded = WithIccProfile(encoded, FProfile);
  return FFiles.emplace(quality, std::move(encoded)).first->second;
}

std::size_t TRenderEncoder::EncodedSize(int quality) { return FileAt(quality).size(); }

TJpegBytes TRenderEncoder::Output(int quality) { return FileAt(quality); }

}  // namespace quillfen
