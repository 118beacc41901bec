#include "formats/picture_loader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/ascii_text.h"
#include "base/file_io.h"
#include "codec/jpeg_codec.h"
#include "colour/icc_jpeg.h"
#include "formats/decoder.h"

namespace quillfen {

namespace {

using formats::TByteSpan;
using formats::TDecodeContext;

TBitmap32 DecodeJpeg(TByteSpan data, const TDecodeContext& context) {
  const formats::TPictureSize size = formats::ProbeJpegSize(data, context);
  formats::CheckDecodeSize(context, size.Width, size.Height);
  TBitmap32 picture;
  DecodeJpegBytes(picture, TJpegBytes(data.begin(), data.end()), context.Name, context.MaxPixels);
  context.Info.IccProfile = ReadJpegIccProfile(data);
  return picture;
}

struct TDecoderEntry {
  TPictureFormat Format;
  TBitmap32 (*Decode)(TByteSpan data, const TDecodeContext& context);
};

// Every decoder the program has, by format.
constexpr std::array<TDecoderEntry, 9> kDecoders{{
    {TPictureFormat::Jpeg, &DecodeJpeg},
    {TPictureFormat::Bmp, &formats::DecodeBmp},
    {TPictureFormat::Png, &formats::DecodePng},
    {TPictureFormat::Tiff, &formats::DecodeTiff},
    {TPictureFormat::Psd, &formats::DecodePsd},
    {TPictureFormat::Psp, &formats::DecodePsp},
    {TPictureFormat::Heif, &formats::DecodeHeif},
    {TPictureFormat::Webp, &formats::DecodeWebp},
    {TPictureFormat::Jxl, &formats::DecodeJxl},
}};

TPictureBytes ReadPictureFile(const std::string& path) {
  if (const std::string why = NotARegularFile(path); !why.empty()) throw NotAFileError(path, why);
  TPictureBytes bytes;
  if (const int error = ReadWholeFile(path, bytes); error != 0)
    throw Error(TErrorKind::Unreadable, path, std::strerror(error));
  return bytes;
}

}  // namespace

EUnknownPictureType::EUnknownPictureType(const std::string& extension)
    : Error("Unknown picture type " +
            (extension.empty() ? std::string("(no extension)") : extension)),
      FExtension(extension) {}

std::string PictureExtension(const std::string& path) {
  return UpperAscii(std::string(FileExtension(path)));
}

bool IsContainerFormat(TPictureFormat format) {
  return format == TPictureFormat::Heif || format == TPictureFormat::Webp ||
         format == TPictureFormat::Jxl;
}

void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options) {
  TPictureInfo info;
  DecodePicture(format, data, name, target, options, info);
}

void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options, TPictureInfo& info) {
  const TDecodeContext context(name, options.MaxPixels);
  const auto entry = std::find_if(kDecoders.begin(), kDecoders.end(),
                                  [&](const TDecoderEntry& e) { return e.Format == format; });
  if (entry == kDecoders.end()) throw formats::DecodeError(context, "no decoder for this format");
  TBitmap32 picture = entry->Decode(TByteSpan(data.data(), data.size()), context);
  if (picture.Empty()) throw formats::DecodeError(context, "the file holds no picture");
  target.SwapPixels(picture);
  info = std::move(context.Info);
}

void LoadPicture(const std::string& path, TBitmap32& target, const TDecodeOptions& options) {
  TPictureInfo info;
  LoadPicture(path, target, options, info);
}

void LoadPicture(const std::string& path, TBitmap32& target, const TDecodeOptions& options,
                 TPictureInfo& info) {
  const std::string extension = PictureExtension(path);
  const std::optional<TPictureFormat> format = PictureFormatOfExtension(extension);
  if (!format) throw EUnknownPictureType(extension);
  DecodePicture(*format, ReadPictureFile(path), path, target, options, info);
}

}  // namespace quillfen
