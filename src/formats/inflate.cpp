/*
 * Inflates a zlib stream into a fixed-size buffer and accepts only a stream that fills it.
 * TInflater owns the z_stream for one call and ends it on every path. InflateExactly feeds zlib in
 * pieces that fit its 32-bit counters.
 */
#include "formats/inflate.h"

#include <zlib.h>

#include <algorithm>

namespace quillfen::formats {

namespace {

// A zlib inflate stream, ended on every path.
class TInflater {
 public:
  TInflater() { FReady = inflateInit(&FStream) == Z_OK; }
  ~TInflater() {
    if (FReady) inflateEnd(&FStream);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  bool Ready() const { return FReady; }
  z_stream& Stream() { return FStream; }

 private:
  // Zero-initialised so that zalloc, zfree and opaque are null and inflateInit uses zlib's default
  // allocator.
  z_stream FStream{};
  bool FReady = false;
};

}  // namespace

void InflateExactly(TByteSpan in, std::span<std::uint8_t> out, const TDecodeContext& context) {
  TInflater inflater;
  if (!inflater.Ready()) throw DecodeError(context, "out of memory");
  z_stream& z = inflater.Stream();
  z.next_in = const_cast<Bytef*>(in.data());
  z.next_out = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  // zlib counts in 32 bits: larger buffers are handed over in pieces.
  for (;;) {
    const uInt inPiece = static_cast<uInt>(std::min<std::size_t>(inLeft, UINT32_MAX));
    const uInt outPiece = static_cast<uInt>(std::min<std::size_t>(outLeft, UINT32_MAX));
    z.avail_in = inPiece;
    z.avail_out = outPiece;
    const int result = inflate(&z, Z_NO_FLUSH);
    inLeft -= inPiece - z.avail_in;
    outLeft -= outPiece - z.avail_out;
    if (outLeft == 0) return;
    // Stopping when a call moved no byte keeps the loop from spinning. A stream that ends early,
    // for example 8 of 10 bytes followed by Z_STREAM_END, leaves outLeft at 2 and breaks to the
    // error.
    const bool progress = z.avail_in < inPiece || z.avail_out < outPiece;
    if (result != Z_OK || !progress) break;
  }
  throw DecodeError(context, "the compressed channel is damaged");
}

}  // namespace quillfen::formats
