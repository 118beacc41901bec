// Golden images: a picture compared exactly with a checked-in PNG. Run a suite with
// QUILLFEN_UPDATE_GOLDEN=1 to write the PNGs anew after an intended change, then look at them.
#pragma once

#include <string>

#include "image/bitmap32.h"

namespace quillfen::test {

/// Writes `image` as a 32-bit PNG through ImageMagick. Throws std::runtime_error on failure.
void WritePng(const TBitmap32& image, const std::string& path);

/// Expects `image` to equal the PNG at `path` pixel for pixel (alpha included); writes the
/// PNG instead when QUILLFEN_UPDATE_GOLDEN is 1.
void ExpectGolden(const TBitmap32& image, const std::string& path);

}  // namespace quillfen::test
