// Decoding a JPEG file upright in one pass: the turn its EXIF orientation asks for is done
// as the rows arrive, so that no second picture-sized buffer and no pass of its own is
// needed.
#pragma once

#include <cstdint>
#include <string>

#include "codec/jpeg_codec.h"
#include "image/bitmap32.h"

namespace quillfen {

/// The turns a decode can apply as it writes the rows.
enum class TDecodeTurn { None, Half, Clockwise, CounterClockwise };

/// LoadJpegFile with the picture turned by `turn` (a half turn, or a quarter turn clockwise
/// or counter-clockwise): the same pixels as LoadJpegFile followed by Turn180,
/// TurnClockwise90 or TurnCounterClockwise90. Throws as LoadJpegFile.
void LoadJpegFileTurned(TBitmap32& Target, const std::string& FileName, std::int64_t maxPixels,
                        TDecodeTurn turn);
/// The same for a file held in memory; `name` is the file name in messages.
void DecodeJpegBytesTurned(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                           std::int64_t maxPixels, TDecodeTurn turn);

}  // namespace quillfen
