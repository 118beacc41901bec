// HEIF/HEIC and AVIF pictures through libheif: the primary image with the container's own
// transformations (irot, imir, clap) applied, its colour profile and its EXIF item.
#include <libheif/heif.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/icc_profile.h"
#include "formats/container_exif.h"
#include "formats/decoder.h"
#include "formats/sample_scaling.h"

namespace quillfen::formats {

namespace {

// Deleters for the unique_ptrs below, so each libheif object is released on every path, including
// when Check or CheckDecodeSize throws.
struct THeifContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct THeifHandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct THeifImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct THeifOptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct THeifNclxFree {
  void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

void Check(const TDecodeContext& context, const heif_error& error) {
  // libheif may leave the message null, and a fixed text takes its place.
  if (error.code != heif_error_Ok)
    throw DecodeError(context, error.message ? error.message : "libheif failed");
}

// The profile is optional, so any failure gives an empty vector rather than an error. Embedded
// prof and rICC profiles are copied as stored, while an nclx description (primaries and transfer
// codes) is turned into an ICC profile by IccProfileForNclx.
std::vector<std::uint8_t> ReadColourProfile(const heif_image_handle* handle) {
  switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
      std::vector<std::uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
      if (icc.empty() ||
          heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
      return icc;
    }
    case heif_color_profile_type_nclx: {
      heif_color_profile_nclx* raw = nullptr;
      if (heif_image_handle_get_nclx_color_profile(handle, &raw).code != heif_error_Ok) return {};
      const std::unique_ptr<heif_color_profile_nclx, THeifNclxFree> nclx(raw);
      return IccProfileForNclx(nclx->color_primaries, nclx->transfer_characteristics);
    }
    default:
      return {};
  }
}

std::vector<std::uint8_t> ReadExif(const heif_image_handle* handle) {
  heif_item_id id = 0;
  // Only the first Exif block is fetched, since the ID array holds one. A picture without one gets
  // an empty EXIF.
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
  std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(handle, id));
  if (block.empty() ||
      heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
    return {};
  // The HEIF Exif item begins with a 4-byte offset to the TIFF header, which ExifFromOffsetBlock
  // strips.
  return ExifFromOffsetBlock(block);
}

// Copies libheif's interleaved RGB(A) rows, 8 or 16 bits a sample, into a 32-bit picture.
// The picture's size is the decoded image's: after a turn or crop it differs from the
// stored one.
TBitmap32 ToBitmap(const heif_image* image, bool alpha, int bits, bool premultiplied,
                   const TDecodeContext& context) {
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image, heif_channel_interleaved);
  const int height = heif_image_get_height(image, heif_channel_interleaved);
  // Each row must hold width samples of every channel: with alpha and 16 bits, a 100-pixel row
  // needs 100 × 4 × 2 = 800 bytes.
  if (!plane || width < 1 || height < 1 || stride < width * (alpha ? 4 : 3) * (bits > 8 ? 2 : 1))
    throw DecodeError(context, "libheif delivered no picture");
  // The delivered size is checked again because a crop or turn can make it differ from the header
  // sizes that DecodeHeif checked.
  CheckDecodeSize(context, width, height);
  const int channels = alpha ? 4 : 3;
  const bool wide = bits > 8;
  TBitmap32 picture(width, height);
  std::vector<std::uint32_t> samples(static_cast<std::size_t>(channels));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
    TColor32* out = picture.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // Alpha defaults to opaque for RGB images, where only three channels are read.
      std::uint8_t c[4] = {0, 0, 0, 255};
      for (int i = 0; i < channels; ++i) {
        const std::size_t at = static_cast<std::size_t>(x * channels + i);
        // Wide samples are two bytes, low byte first to match the _LE chroma that was requested,
        // and are scaled down from `bits` significant bits.
        c[i] = wide ? ScaleSample(static_cast<std::uint32_t>(row[2 * at] | (row[2 * at + 1] << 8)),
                                  bits)
                    : row[at];
      }
      // Pictures are stored with straight alpha, so premultiplied colours are divided back out
      // first.
      if (premultiplied) Unpremultiply(c);
      out[x] = Color32(c[0], c[1], c[2], c[3]);
    }
  }
  return picture;
}

}  // namespace

TBitmap32 DecodeHeif(TByteSpan data, const TDecodeContext& context) {
  const std::unique_ptr<heif_context, THeifContextFree> heif(heif_context_alloc());
  if (!heif) throw DecodeError(context, "out of memory");
  // The bytes are read in place, so `data` must stay valid until the context is freed when this
  // function returns.
  Check(context,
        heif_context_read_from_memory_without_copy(heif.get(), data.data(), data.size(), nullptr));
  heif_image_handle* rawHandle = nullptr;
  Check(context, heif_context_get_primary_image_handle(heif.get(), &rawHandle));
  const std::unique_ptr<heif_image_handle, THeifHandleRelease> handle(rawHandle);

  // Both the displayed size and the stored one (before a crop or turn) are checked before
  // libheif allocates the decoded planes.
  CheckDecodeSize(context, heif_image_handle_get_width(handle.get()),
                  heif_image_handle_get_height(handle.get()));
  CheckDecodeSize(context, heif_image_handle_get_ispe_width(handle.get()),
                  heif_image_handle_get_ispe_height(handle.get()));

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  // The luma depth picks 8- or 16-bit interleaved output. The 16-bit output is little-endian to
  // match ToBitmap.
  const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
  const bool wide = bits > 8;
  const heif_chroma chroma =
      wide ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  const std::unique_ptr<heif_decoding_options, THeifOptionsFree> options(
      heif_decoding_options_alloc());
  heif_image* rawImage = nullptr;
  Check(context,
        heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, chroma, options.get()));
  const std::unique_ptr<heif_image, THeifImageRelease> image(rawImage);
  // The delivered range tells ToBitmap how many bits to scale from; for example, 10 for a 10-bit
  // picture stored in 16-bit samples.
  const int delivered = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
  TBitmap32 picture =
      ToBitmap(image.get(), alpha, wide ? delivered : 8,
               alpha && heif_image_handle_is_premultiplied_alpha(handle.get()) != 0, context);

  // The profile and EXIF are read only after the picture has decoded, so a failed decode leaves
  // Info untouched. Oriented records that libheif has already applied the container's
  // transformations.
  context.Info.IccProfile = ReadColourProfile(handle.get());
  context.Info.Exif = ReadExif(handle.get());
  context.Info.Oriented = true;
  return picture;
}

}  // namespace quillfen::formats
