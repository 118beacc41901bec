#include "engine/render_encoder.h"

#include <algorithm>

#include "codec/exif_writer.h"
#include "colour/icc_jpeg.h"

namespace quillfen {

TRenderEncoder::TRenderEncoder(const TBitmap32& picture, TJpegCodec codec, const TimgData* metadata,
                               std::span<const std::uint8_t> profile)
    : FPicture(picture), FCodec(codec), FMetadata(metadata), FProfile(profile) {}

void TRenderEncoder::SetMetadata(const TimgData* metadata) {
  FMetadata = metadata;
  FHeadGrowth.reset();
}

TJpegQualityEncoder& TRenderEncoder::Encoder() {
  if (!FEncoder) FEncoder = std::make_unique<TJpegQualityEncoder>(FPicture, FCodec);
  return *FEncoder;
}

TJpegBytes TRenderEncoder::WithHead(const TJpegBytes& encoded) const {
  TJpegBytes file = FMetadata ? SpliceMetadata(*FMetadata, encoded) : encoded;
  if (!FProfile.empty()) file = WithIccProfile(file, FProfile);
  return file;
}

// The metadata and the profile replace or join the encoder's head segments, which are the
// same at every quality, so they change every file's length by the same amount: measured
// once on the file of a tiny picture.
std::ptrdiff_t TRenderEncoder::HeadGrowth() {
  if (!FHeadGrowth) {
    FHeadGrowth = 0;
    if (FMetadata || !FProfile.empty()) {
      const TJpegBytes probe = EncodeJpeg(TBitmap32(8, 8), 75, FCodec);
      FHeadGrowth = static_cast<std::ptrdiff_t>(WithHead(probe).size()) -
                    static_cast<std::ptrdiff_t>(probe.size());
    }
  }
  return *FHeadGrowth;
}

std::size_t TRenderEncoder::EncodedSize(int quality) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(Encoder().Size(quality)) +
                                  HeadGrowth());
}

std::size_t TRenderEncoder::SizeWithin(int quality, std::int64_t limit) {
  const std::ptrdiff_t growth = HeadGrowth();
  // A limit the head alone passes leaves nothing for the picture: every size is above it.
  const std::int64_t picture = std::max<std::int64_t>(limit - growth, 0);
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(Encoder().SizeWithin(
                                      quality, static_cast<std::size_t>(picture))) +
                                  growth);
}

TJpegBytes TRenderEncoder::Output(int quality) {
  ++FFilesEncoded;
  return WithHead(Encoder().Encode(quality));
}

}  // namespace quillfen
