#include "codec/exif_save.h"

#include <cstring>

#include "base/file_io.h"
#include "codec/exif_writer.h"

namespace quillfen {
namespace {

void WriteOutput(const std::string& fileName, const TJpegBytes& bytes) {
  if (const int error = WriteFileReplacing(fileName, bytes.data(), bytes.size()); error != 0)
    throw Error(fileName + "\rcannot be written: " + std::strerror(error));
}

}  // namespace

void SaveBitmapWithMetadata(TimgData& Container, const TBitmap32& Bitmap, std::uint8_t Quality,
                            bool AdjustSize, const std::string& FileName) {
  // EncodeJpeg rather than SaveJpegStream: the stream's width * height * 3 limit would refuse
  // tiny pictures (an 8 x 8 picture has less room than its tables), which SaveJpegFile writes.
  const TJpegBytes encoded = EncodeJpeg(Bitmap, Quality, TJpegCodec::Library);
  if (AdjustSize) UpdatePixelSize(Container, Bitmap.Height(), Bitmap.Width());
  WriteOutput(FileName, SpliceMetadata(Container, encoded));
}

void SaveJpegImageWithMetadata(TimgData& Container, TJPEGImage& Image, const std::string& FileName,
                               bool AdjustSize) {
  TJpegBytes encoded;
  Image.WriteToStream(encoded);
  if (AdjustSize) UpdatePixelSize(Container, Image.Height(), Image.Width());
  WriteOutput(FileName, SpliceMetadata(Container, encoded));
}

}  // namespace quillfen
