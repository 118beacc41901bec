// The two file writers that keep the source's metadata, one per codec.
#pragma once

#include <cstdint>
#include <string>

#include "codec/exif_data.h"
#include "codec/jpeg_codec.h"
#include "image/bitmap32.h"

namespace quillfen {

/// Encodes Bitmap with the library codec at Quality and writes FileName as SpliceMetadata
/// lays it out. With AdjustSize the EXIF pixel size is first set to the bitmap's size
/// (UpdatePixelSize, the only change made to Container). The picture is encoded before the
/// file is touched, and the file is written under a temporary name beside it and then
/// renamed, so a failed encode or write leaves no partial file (an existing file stays
/// as it was). Throws what SaveJpegStream throws, or Error naming the file when it cannot
/// be written.
void SaveBitmapWithMetadata(TimgData& Container, const TBitmap32& Bitmap, std::uint8_t Quality,
                            bool AdjustSize, const std::string& FileName);

/// The same for the internal codec's object, which the caller has encoded; its data is
/// taken as it is (WriteToStream encodes first only when it holds none).
void SaveJpegImageWithMetadata(TimgData& Container, TJPEGImage& Image, const std::string& FileName,
                               bool AdjustSize);

/// Writes `bytes` to `fileName` through a temporary file beside it and a rename. Throws
/// Error naming the file when it cannot be written; the temporary file is removed then.
void WriteFileReplacing(const std::string& fileName, const TJpegBytes& bytes);

}  // namespace quillfen
