// WebP pictures through libwebp: a still picture, or the first frame of an animation composed
// on its canvas; the ICCP and EXIF chunks of an extended file.
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <vector>

#include "formats/container_exif.h"
#include "formats/decoder.h"

namespace quillfen::formats {

namespace {

// Deleters that let unique_ptr release the libwebp objects on every exit, including a throw.
struct TDemuxDelete {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct TAnimDecoderDelete {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
using TDemux = std::unique_ptr<WebPDemuxer, TDemuxDelete>;

// Index 1 is the first chunk with that fourcc. The bytes are copied so they outlive the iterator,
// and an absent chunk gives an empty vector.
std::vector<std::uint8_t> Chunk(const WebPDemuxer* demux, const char* fourcc) {
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) return {};
  std::vector<std::uint8_t> bytes(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return bytes;
}

// RGBA bytes, straight alpha, rows without padding, into a 32-bit picture.
TBitmap32 FromRgba(const std::uint8_t* rgba, int width, int height) {
  TBitmap32 picture(width, height);
  TColor32* out = picture.Bits();
  // Rows are taken as width*4 bytes with no padding, so the source must hold width*height*4 bytes.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i, rgba += 4)
    out[i] = Color32(rgba[0], rgba[1], rgba[2], rgba[3]);
  return picture;
}

TBitmap32 DecodeFirstFrame(const WebPData& webp, int width, int height,
                           const TDecodeContext& context) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw DecodeError(context, "libwebp version mismatch");
  options.color_mode = MODE_RGBA;
  // Asks for straight-alpha RGBA on the calling thread.
  options.use_threads = 0;
  const std::unique_ptr<WebPAnimDecoder, TAnimDecoderDelete> decoder(
      WebPAnimDecoderNew(&webp, &options));
  if (!decoder) throw DecodeError(context, "damaged WebP animation");
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  // The first call composes frame 1 on the full canvas. The canvas belongs to the decoder, so it
  // is copied before the decoder is deleted.
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
    throw DecodeError(context, "damaged WebP animation frame");
  return FromRgba(canvas, width, height);
}

TBitmap32 DecodeStill(TByteSpan data, int width, int height, const TDecodeContext& context) {
  // A stride of width*4 matches FromRgba's unpadded rows.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(height));
  if (!WebPDecodeRGBAInto(data.data(), data.size(), rgba.data(), rgba.size(),
                          static_cast<int>(stride)))
    throw DecodeError(context, "damaged WebP picture data");
  return FromRgba(rgba.data(), width, height);
}

}  // namespace

TBitmap32 DecodeWebp(TByteSpan data, const TDecodeContext& context) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  // A truncated file gets its own message, apart from other header errors.
  if (status == VP8_STATUS_NOT_ENOUGH_DATA)
    throw DecodeError(context, "the WebP file is cut short");
  if (status != VP8_STATUS_OK) throw DecodeError(context, "not a WebP file or damaged header");
  const WebPData webp{data.data(), data.size()};
  const TDemux demux(WebPDemux(&webp));
  if (!demux) throw DecodeError(context, "damaged WebP file structure");
  // The canvas: for a still picture the bitstream's own size.
  const int width = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const int height = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  CheckDecodeSize(context, width, height);
  // Both sizes are checked because the animated path uses the canvas and the still path uses the
  // bitstream's size.
  CheckDecodeSize(context, features.width, features.height);

  TBitmap32 picture = features.has_animation
                          ? DecodeFirstFrame(webp, width, height, context)
                          : DecodeStill(data, features.width, features.height, context);
  // Chunks are fetched only when the format flags announce them.
  const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  if (flags & ICCP_FLAG) context.Info.IccProfile = Chunk(demux.get(), "ICCP");
  if (flags & EXIF_FLAG) context.Info.Exif = ExifFromRawBlock(Chunk(demux.get(), "EXIF"));
  return picture;
}

}  // namespace quillfen::formats
