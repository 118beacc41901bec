// The two file writers that keep the source's metadata, one per codec.
#pragma once

#include <cstdint>
#include <string>

#include "codec/exif_data.h"
#include "codec/jpeg_codec.h"
#include "image/bitmap32.h"

namespace quillfen {

/// Encodes Bitmap with the library codec at Quality (as SaveJpegFile does, with no limit on
/// the encoded size) and writes FileName as SpliceMetadata lays it out. With AdjustSize the EXIF pixel size is first set to the
/// bitmap's size (UpdatePixelSize, the only change made to Container). The picture is encoded
/// before the file is touched, and the file is written beside its place and renamed into it,
/// so a failed encode or write leaves no partial file and an existing file as it was.
/// Throws what EncodeJpeg throws (Error("No image to save") for an empty Bitmap, EIJLError),
/// or Error("<file>\rcannot be written: <reason>").
/// One container per thread.
void SaveBitmapWithMetadata(TimgData& Container, const TBitmap32& Bitmap, std::uint8_t Quality,
                            bool AdjustSize, const std::string& FileName);

/// The same for the internal codec's object, which the caller has encoded; its data are
/// taken as they are (WriteToStream encodes first only when it holds none).
void SaveJpegImageWithMetadata(TimgData& Container, TJPEGImage& Image, const std::string& FileName,
                               bool AdjustSize);

}  // namespace quillfen
