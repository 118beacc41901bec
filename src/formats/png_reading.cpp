/*
 * Decodes PNG from a byte buffer through libpng. TPngReader owns the read and info structures, and
 * one TPngSource serves as both libpng's I/O pointer and its error pointer: PngRead hands out its
 * bytes, while PngError and PngWarning write their text into it. Each step that calls libpng
 * (ReadInfo, SetUpRows, ReadRow) sets its own setjmp point and returns false when libpng longjmps;
 * the public wrappers then throw DecodeError with source.Message. The steps must run in order:
 * ReadPngHeader, then SetUpPngRows, then the rows.
 */
#include "formats/png_reading.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace quillfen::formats {
namespace {

// The conversion asks libpng for blue, green, red and alpha bytes in memory order, and that order
// matches the TColor32 word the rows are written into only on a little-endian machine.
static_assert(std::endian::native == std::endian::little,
              "rows are decoded straight into TColor32 pixels as blue, green, red, alpha");

void PngError(png_structp png, png_const_charp message) {
  auto* source = static_cast<TPngSource*>(png_get_error_ptr(png));
  // The "%s" format truncates a long message to fit and always terminates it. png_longjmp returns
  // to the setjmp of whichever step is running, which then reports false.
  std::snprintf(source->Message, sizeof source->Message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message) {
  auto* source = static_cast<TPngSource*>(png_get_error_ptr(png));
  // Only the first warning is kept, which relies on the source starting with both buffers zeroed,
  // as the decoders create it.
  if (source->Warning[0] == '\0')
    std::snprintf(source->Warning, sizeof source->Warning, "%s", message);
}

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
  // Comparing count with the bytes that remain, instead of Position + count with Size, cannot
  // overflow. png_error does not return, so memcpy never reads past the end of the data.
  if (count > source->Size - source->Position) png_error(png, "the file is truncated");
  std::memcpy(out, source->Data + source->Position, count);
  source->Position += count;
}

// Reads the chunks up to the first picture data. libpng reports errors by longjmp to here,
// so nothing in this function needs a destructor.
bool ReadInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// Same longjmp rule as ReadInfo.
bool SetUpRows(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int colorType = png_get_color_type(png, info);
  // Expansion turns palettes into RGB, grey below 8 bits into 8 bits and tRNS into an alpha
  // channel; scale_16 rounds 16-bit samples down to 8 bits.
  png_set_expand(png);
  png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_bgr(png);
  const bool hasAlpha =
      (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Without alpha, a 0xFF filler after each pixel makes the picture opaque and keeps every pixel
  // at 4 bytes.
  if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The callers supply rows of exactly width * 4 bytes, so any other layout is refused before
  // libpng writes into them.
  if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 4u)
    png_error(png, "unexpected row layout");
  return true;
}

// Same longjmp rule as ReadInfo.
bool ReadRow(png_structp png, png_bytep row, bool last) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  // After the last row, png_read_end reads the remaining chunks, so damage at the end of the file
  // fails here just as it does in the whole decode.
  if (last) png_read_end(png, nullptr);
  return true;
}

}  // namespace

TPngReader::TPngReader(TPngSource& source) {
  FPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
  if (FPng) FInfo = png_create_info_struct(FPng);
}

TPngReader::~TPngReader() { png_destroy_read_struct(&FPng, FInfo ? &FInfo : nullptr, nullptr); }

void ReadPngHeader(TPngReader& reader, TPngSource& source, const TDecodeContext& context,
                   bool whole) {
  // The 8-byte size check comes first so that png_sig_cmp never reads past a short buffer.
  if (source.Size < 8 || png_sig_cmp(source.Data, 0, 8) != 0)
    throw DecodeError(context, "not a PNG file");
  if (!reader.Valid()) throw DecodeError(context, "out of memory");
  png_set_read_fn(reader.Png(), &source, PngRead);
  // libpng refuses a side above the limit in the header itself; the area is checked below,
  // both before libpng sets up its rows.
  const auto side = static_cast<png_uint_32>(std::min<std::int64_t>(context.MaxPixels, 0x7FFFFFFF));
  png_set_user_limits(reader.Png(), side, side);
  if (!ReadInfo(reader.Png(), reader.Info())) {
    // When the first warning carries libpng's user-limit text, the refusal is reported as a size
    // message instead of the error text.
    if (std::strstr(source.Warning, "exceeds user limit") != nullptr)
      throw DecodeError(context, "the picture is too large: a side of more than " +
                                     std::to_string(side) + " pixels");
    throw DecodeError(context, source.Message);
  }
  const png_uint_32 width = png_get_image_width(reader.Png(), reader.Info());
  const png_uint_32 height = png_get_image_height(reader.Png(), reader.Info());
  if (whole)
    CheckDecodeSize(context, width, height);
  else
    CheckPictureSize(context, width, height);
  png_charp profileName = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileLength = 0;
  // The profile is copied because libpng's buffer belongs to the info struct, which the reader
  // frees.
  if (png_get_iCCP(reader.Png(), reader.Info(), &profileName, &compression, &profile,
                   &profileLength) != 0 &&
      profile)
    context.Info.IccProfile.assign(profile, profile + profileLength);
}

void SetUpPngRows(TPngReader& reader, TPngSource& source, const TDecodeContext& context) {
  if (!SetUpRows(reader.Png(), reader.Info())) throw DecodeError(context, source.Message);
}

void ReadPngRow(TPngReader& reader, TPngSource& source, const TDecodeContext& context,
                png_bytep row, bool last) {
  if (!ReadRow(reader.Png(), row, last)) throw DecodeError(context, source.Message);
}

}  // namespace quillfen::formats
