// The decoder behind LoadJpegFile and DecodeJpegBytes, with the pixel limit as a parameter
// (the fuzz target keeps it small). Private to the codec and its fuzz target.
#pragma once

#include <cstdint>
#include <string>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_upright.h"

namespace quillfen::jpeg {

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
