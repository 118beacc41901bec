// The decoder behind LoadJpegFile and DecodeJpegBytes, with the pixel limit as a parameter
// (the fuzz target keeps it small). Private to the codec and its fuzz target.
#pragma once

#include <cstdint>
#include <string>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_libjpeg.h"
#include "codec/jpeg_upright.h"

namespace quillfen::jpeg {

inline constexpr char kStageInit[] = "initialising for";
inline constexpr char kStageParams[] = "reading parameters of";
inline constexpr char kStageRead[] = "reading";

/// The bytes of a JPEG file, after the checks LoadJpegFile makes of its name and kind.
/// Throws as LoadJpegFile.
void ReadJpegFile(const std::string& FileName, TJpegBytes& data);
/// Creates `decompressor` and reads the header of `data`; throws EIJLError as LoadJpegFile.
void ReadHeader(TDecompressor& decompressor, const TJpegBytes& data, const std::string& name);
/// Refuses the picture the header announces, before its memory is taken, when it is above
/// `maxPixels` or longer than a file of `fileBytes` can hold: Error "name\rwhy".
void CheckRaster(const jpeg_decompress_struct& info, const std::string& name,
                 std::int64_t maxPixels, std::size_t fileBytes);
/// Starts the decode with the output colour space chosen (four bytes a pixel). A libjpeg
/// call: only inside GuardedCall.
void StartDecompress(j_decompress_ptr info);

/// Library: four components without Adobe's marker are premultiplied Y, Cb, Cr, alpha.
/// Internal: every four-component file is taken as CMYK; all pixels opaque.
enum class TDecoder { Library, Internal };

/// Decodes `data` into Target (replaced only after a complete decode), refusing pictures
/// above `maxPixels` before taking their memory. Throws as LoadJpegFile; `name` is the file
/// name in messages.
void DecodeJpegData(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                    TDecoder decoder, std::int64_t maxPixels);
/// The same with the picture turned by `turn` as the rows arrive.
void DecodeJpegTurned(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                      TDecoder decoder, std::int64_t maxPixels, TDecodeTurn turn);

}  // namespace quillfen::jpeg
