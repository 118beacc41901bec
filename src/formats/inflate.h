// zlib's inflate for the decoders that store deflated data (Paint Shop Pro's LZ77 channels,
// Photoshop's ZIP channels). Internal to formats/.
#pragma once

#include <cstdint>
#include <span>

#include "formats/decoder.h"

namespace quillfen::formats {

/// Inflates the zlib stream `in` into exactly `out.size()` bytes. Throws the decoder's error
/// "the compressed channel is damaged" when the stream is damaged or gives too few bytes;
/// bytes beyond `out` are ignored.
void InflateExactly(TByteSpan in, std::span<std::uint8_t> out, const TDecodeContext& context);

}  // namespace quillfen::formats
