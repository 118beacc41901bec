// CIE L*a*b* to sRGB through LittleCMS, for the Lab pictures of TIFF and Photoshop files.
// Internal to formats/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/decoder.h"

namespace quillfen::formats {

/// One L*a*b* (D50) colour: L* 0..100, a* and b* about -128..127.
struct TLab {
  double L = 0, A = 0, B = 0;
};

/// A LittleCMS transform from L*a*b* under D50 (the white point of TIFF's and Photoshop's
/// Lab) to 8-bit sRGB, relative colorimetric. One per decode; not shared between threads.
class TLabToSrgb {
 public:
  /// Throws the decoder's error when LittleCMS cannot build the transform.
  explicit TLabToSrgb(const TDecodeContext& context);
  ~TLabToSrgb();
  TLabToSrgb(const TLabToSrgb&) = delete;
  TLabToSrgb& operator=(const TLabToSrgb&) = delete;

  /// Converts `count` colours into `rgb` (red, green, blue bytes, 3 per colour).
  void Convert(const TLab* lab, std::uint8_t* rgb, std::size_t count) const;

 private:
  void* FTransform = nullptr;
};

}  // namespace quillfen::formats
