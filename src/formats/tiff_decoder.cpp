// TIFF through libtiff: the first page of a multi-page file, strips and tiles, the
// Orientation tag applied as libtiff applies it. What libtiff's RGBA interface converts well
// goes through it; other depths, sample formats and colour kinds are read sample by sample
// (tiff_samples.cpp). libtiff hands alpha over premultiplied; it is divided out again, so the
// picture carries straight alpha like every other decoder's. libtiff's messages never reach
// stderr: they are collected per file and become our error. JPEG-compressed data (new or old
// style) that ends early or is damaged makes libjpeg warn and fill in grey; that warning
// fails the decode, as it does for a JPEG file.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "formats/decoder.h"
#include "formats/tiff_samples.h"

namespace quillfen::formats {

namespace {

// The file in memory as libtiff's client procedures see it, plus the first error message
// and whether libjpeg reported lost picture data.
struct TTiffSource {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Position;
  char Message[256];
  bool DataLost;
};

tmsize_t TiffRead(thandle_t handle, void* out, tmsize_t count) {
  auto* source = static_cast<TTiffSource*>(handle);
  if (count <= 0) return 0;
  const std::size_t available = source->Size - std::min(source->Position, source->Size);
  const std::size_t n = std::min(static_cast<std::size_t>(count), available);
  if (n > 0) std::memcpy(out, source->Data + source->Position, n);
  source->Position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TTiffSource*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = source->Position;
  if (whence == SEEK_END) base = source->Size;
  const std::uint64_t target = base + offset;
  if (target < base || target > static_cast<std::uint64_t>(SIZE_MAX))
    return static_cast<toff_t>(-1);
  source->Position = static_cast<std::size_t>(target);
  return target;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<TTiffSource*>(handle)->Size; }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

void KeepFirstMessage(TTiffSource& source, const char* module, const char* text) {
  if (source.Message[0] != '\0') return;
  std::snprintf(source.Message, sizeof source.Message, "%s%s%s", module ? module : "",
                module ? ": " : "", text);
}

int TiffErrorHandler(TIFF*, void* userData, const char* module, const char* format, va_list args) {
  char text[200];
  std::vsnprintf(text, sizeof text, format, args);
  KeepFirstMessage(*static_cast<TTiffSource*>(userData), module, text);
  return 1;  // handled: libtiff's global handlers stay quiet
}

// libjpeg's warnings after which it goes on with made-up (grey) data: the data ended early
// or its entropy-coded part is damaged. Extraneous bytes before a marker lose nothing.
bool JpegLostData(const char* text) {
  for (const char* lost : {"Premature end of JPEG", "Corrupt JPEG data: premature end",
                           "Corrupt JPEG data: bad", "instead of RST"})
    if (std::strstr(text, lost) != nullptr) return true;
  return false;
}

// libtiff passes libjpeg's messages on under the name of its codec: "JPEGLib" for JPEG data
// (compression 7), "LibJpeg" for old-style JPEG data (compression 6).
bool FromLibjpeg(const char* module) {
  return module != nullptr &&
         (std::strcmp(module, "JPEGLib") == 0 || std::strcmp(module, "LibJpeg") == 0);
}

int TiffWarningHandler(TIFF*, void* userData, const char* module, const char* format,
                       va_list args) {
  if (!FromLibjpeg(module)) return 1;
  char text[200];
  std::vsnprintf(text, sizeof text, format, args);
  if (!JpegLostData(text)) return 1;
  auto* source = static_cast<TTiffSource*>(userData);
  source->Message[0] = '\0';  // this is the cause, whatever came before
  KeepFirstMessage(*source, module, text);
  source->DataLost = true;
  return 1;
}

// Messages libtiff raises without a file at hand go to its global handlers, which print to
// stderr by default; they are switched off once for the whole process.
void SilenceGlobalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

struct TTiffOptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TTiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

std::uint8_t Unpremultiply(std::uint8_t value, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  const unsigned straight = (value * 255u + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(std::min(straight, 255u));
}

}  // namespace

TBitmap32 DecodeTiff(TByteSpan data, const TDecodeContext& context) {
  SilenceGlobalHandlers();
  TTiffSource source{data.data(), data.size(), 0, {}, false};
  const auto failure = [&](const char* fallback) {
    return DecodeError(context, source.Message[0] != '\0' ? source.Message : fallback);
  };

  std::unique_ptr<TIFFOpenOptions, TTiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) throw DecodeError(context, "out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffErrorHandler, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffWarningHandler, &source);
  // No single buffer libtiff allocates may exceed what the largest allowed picture needs.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(context.MaxPixels) * 8);
  std::unique_ptr<TIFF, TTiffCloser> tiff(
      TIFFClientOpenExt(context.Name.c_str(), "rm", &source, TiffRead, TiffWrite, TiffSeek,
                        TiffClose, TiffSize, TiffMap, TiffUnmap, options.get()));
  if (!tiff) throw failure("not a TIFF file");

  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
    throw failure("the picture size is missing");
  CheckDecodeSize(context, width, height);
  std::uint32_t profileLength = 0;
  void* profile = nullptr;
  if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileLength, &profile) && profile) {
    const auto* bytes = static_cast<const std::uint8_t*>(profile);
    context.Info.IccProfile.assign(bytes, bytes + profileLength);
  }
  if (NeedsSampleReader(tiff.get())) {
    TBitmap32 picture = ReadTiffSamples(tiff.get(), width, height, context);
    if (source.DataLost) throw failure("the picture data is damaged");
    return picture;
  }
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tiff.get(), why))
    throw DecodeError(context, std::string("unsupported kind of TIFF: ") + why);

  // libtiff premultiplies straight (unassociated) alpha and takes an alpha sample of
  // unspecified kind as premultiplied already, passing its colours through unchanged. Such
  // files are written by programs that mean straight alpha, so their colours are kept as
  // stored; premultiplied colours are divided by alpha.
  std::uint16_t extraCount = 0;
  std::uint16_t* extraKinds = nullptr;
  const bool unspecifiedAlpha =
      TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
      extraKinds[0] == EXTRASAMPLE_UNSPECIFIED;

  // libtiff writes its ABGR words straight into the picture's pixels, converted in place.
  TBitmap32 picture(static_cast<int>(width), static_cast<int>(height));
  auto* raster = reinterpret_cast<std::uint32_t*>(picture.Bits());
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 1))
    throw failure("the picture data cannot be decoded");
  if (source.DataLost) throw failure("the picture data is damaged");
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
    const std::uint32_t abgr = raster[i];
    const auto a = static_cast<std::uint8_t>(TIFFGetA(abgr));
    std::uint8_t r = static_cast<std::uint8_t>(TIFFGetR(abgr));
    std::uint8_t g = static_cast<std::uint8_t>(TIFFGetG(abgr));
    std::uint8_t b = static_cast<std::uint8_t>(TIFFGetB(abgr));
    if (a != 255 && !unspecifiedAlpha) {
      r = Unpremultiply(r, a);
      g = Unpremultiply(g, a);
      b = Unpremultiply(b, a);
    }
    picture.Bits()[i] = Color32(r, g, b, a);
  }
  return picture;
}

}  // namespace quillfen::formats
