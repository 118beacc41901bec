// The pieces of a Photoshop file that the merged image and the layers share: the header, the
// channel data (raw or PackBits rows) and the conversion of channels into pixels. Internal
// to formats/.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/decoder.h"

namespace quillfen::formats {

enum TPsdMode : std::uint16_t {
  kPsdBitmap = 0,
  kPsdGrayscale = 1,
  kPsdIndexed = 2,
  kPsdRgb = 3,
  kPsdCmyk = 4,
  kPsdMultichannel = 7,
  kPsdDuotone = 8,
  kPsdLab = 9,
};

struct TPsdHeader {
  std::uint16_t Channels = 0;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint16_t Depth = 0;  // 1, 8, 16 or 32 (float) bits per sample
  std::uint16_t Mode = 0;
};

/// How many channels make up a pixel's colour: 3 for RGB and Lab, 4 for CMYK, 3 for a
/// multichannel picture of at least three channels (shown as red, green and blue, the way
/// ImageMagick shows it), 1 otherwise.
int PsdColorChannels(const TPsdHeader& h);

/// Bytes of one row of one channel.
std::size_t PsdRowBytes(const TPsdHeader& h, std::size_t width);

/// Decodes one PackBits row into exactly `out.size()` bytes.
void UnpackBits(TByteSpan in, std::span<std::uint8_t> out, const TDecodeContext& context);

/// Undoes the delta coding of ZIP-with-prediction data in place: each of `rows` rows of
/// `width` samples holds differences to the sample before it (16-bit samples as big-endian
/// numbers; 32-bit samples with their bytes split into four runs, the deltas running over
/// the whole row of bytes).
void UndoPsdPrediction(std::span<std::uint8_t> stored, const TPsdHeader& h, std::size_t width,
                       std::size_t rows);

/// One channel as 8-bit samples, `width` x `rows`: 16-bit samples are scaled with rounding,
/// 32-bit floats are clamped to 0..1 and scaled, a set bit of bitmap mode is black.
/// `stored` holds the channel's rows, PsdRowBytes each.
std::vector<std::uint8_t> PsdPlane8(TByteSpan stored, const TPsdHeader& h, std::size_t width,
                                    std::size_t rows);

/// The colour table of an indexed picture (256 entries, black where there is none).
using TPsdPalette = std::array<TColor32, 256>;

/// Pixels from 8-bit planes: `colour` holds PsdColorChannels planes, `alpha` the
/// transparency (or nothing: opaque). With `unmatte`, colours of partly transparent pixels
/// are taken as blended with white, as Photoshop stores its merged image, and the white is
/// taken out again. Lab goes through LittleCMS to sRGB.
TBitmap32 PsdPixels(const TPsdHeader& h, int width, int height,
                    std::span<const std::vector<std::uint8_t>> colour,
                    const std::vector<std::uint8_t>* alpha, const TPsdPalette& palette,
                    bool unmatte, const TDecodeContext& context);

}  // namespace quillfen::formats
