#include "engine/render_encoder.h"

namespace quillfen {

TRenderEncoder::TRenderEncoder(const TBitmap32& picture, TJpegCodec codec, const TimgData* metadata)
    : FPicture(picture), FCodec(codec), FMetadata(metadata) {}

TJpegBytes TRenderEncoder::EncodeAt(int quality) const {
  return EncodeJpeg(FPicture, quality, FCodec);
}

std::size_t TRenderEncoder::EncodedSize(int quality) {
  FLast = EncodeAt(quality);
  FLastQuality = quality;
  return FLast.size();
}

TJpegBytes TRenderEncoder::Output(int quality) {
  if (FLastQuality != quality) EncodedSize(quality);
  return FLast;
}

}  // namespace quillfen
