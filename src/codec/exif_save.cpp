#include "codec/exif_save.h"

#include <cstring>

#include "codec/exif_writer.h"
#include "codec/jpeg_file_io.h"

namespace quillfen {
namespace {

void WriteOutput(const std::string& fileName, const TJpegBytes& bytes) {
  if (const int error = jpeg::WriteFileReplacing(fileName, bytes.data(), bytes.size()); error != 0)
    throw Error(fileName + "\rcannot be written: " + std::strerror(error));
}

}  // namespace

void SaveBitmapWithMetadata(TimgData& Container, const TBitmap32& Bitmap, std::uint8_t Quality,
                            bool AdjustSize, const std::string& FileName) {
  TJpegBytes encoded;
  SaveJpegStream(Bitmap, encoded, Quality);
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
