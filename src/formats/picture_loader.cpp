/*
 * Maps a picture file to a decoder by its extension, reads it whole and decodes it into the
 * caller's bitmap. kDecoders ties each format to its decoder and an optional head check.
 * ReadPictureFile uses that check while reading, DecodePicture looks up the decoder, and
 * LoadPicture chains extension lookup, reading and decoding. The target changes only after a
 * decode succeeds.
 */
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
  // The frame header's size is checked and claimed before the full decode, which gets the same
  // pixel limit.
  const formats::TPictureSize size = formats::ProbeJpegSize(data, context);
  formats::CheckDecodeSize(context, size.Width, size.Height);
  TBitmap32 picture;
  DecodeJpegBytes(picture, TJpegBytes(data.begin(), data.end()), context.Name, context.MaxPixels);
  context.Info.IccProfile = ReadJpegIccProfile(data);
  return picture;
}

// Whether a file's first bytes start with `signature` (`size` bytes).
bool Starts(const std::uint8_t* head, std::size_t headSize, const char* signature,
            std::size_t size) {
  // The length is passed in rather than taken from the string because several signatures contain a
  // zero byte, such as "II*\0".
  return headSize >= size && std::memcmp(head, signature, size) == 0;
}
bool JpegHead(const std::uint8_t* h, std::size_t n) { return Starts(h, n, "\xFF\xD8", 2); }
bool BmpHead(const std::uint8_t* h, std::size_t n) { return Starts(h, n, "BM", 2); }
bool PngHead(const std::uint8_t* h, std::size_t n) { return Starts(h, n, "\x89PNG\r\n\x1a\n", 8); }
bool TiffHead(const std::uint8_t* h, std::size_t n) {
  // Classic and big TIFF, in either byte order.
  return Starts(h, n, "II*\0", 4) || Starts(h, n, "MM\0*", 4) || Starts(h, n, "II+\0", 4) ||
         Starts(h, n, "MM\0+", 4);
}
bool PsdHead(const std::uint8_t* h, std::size_t n) { return Starts(h, n, "8BPS", 4); }
bool PspHead(const std::uint8_t* h, std::size_t n) {
  return Starts(h, n, "Paint Shop Pro Image File\n\x1a", 27);
}

struct TDecoderEntry {
  TPictureFormat Format;
  TBitmap32 (*Decode)(TByteSpan data, const TDecodeContext& context);
  /// The check of the file's first bytes before it is read whole; none for the formats
  /// whose libraries know several starts.
  THeadCheck HeadFits;
};

// Every decoder the program has, by format.
constexpr std::array<TDecoderEntry, 9> kDecoders{{
    {TPictureFormat::Jpeg, &DecodeJpeg, &JpegHead},
    {TPictureFormat::Bmp, &formats::DecodeBmp, &BmpHead},
    {TPictureFormat::Png, &formats::DecodePng, &PngHead},
    {TPictureFormat::Tiff, &formats::DecodeTiff, &TiffHead},
    {TPictureFormat::Psd, &formats::DecodePsd, &PsdHead},
    {TPictureFormat::Psp, &formats::DecodePsp, &PspHead},
    {TPictureFormat::Heif, &formats::DecodeHeif, nullptr},
    {TPictureFormat::Webp, &formats::DecodeWebp, nullptr},
    {TPictureFormat::Jxl, &formats::DecodeJxl, nullptr},
}};

// A linear search of kDecoders, giving null for a format without an entry.
const TDecoderEntry* EntryOf(TPictureFormat format) {
  const auto entry = std::find_if(kDecoders.begin(), kDecoders.end(),
                                  [&](const TDecoderEntry& e) { return e.Format == format; });
  return entry == kDecoders.end() ? nullptr : &*entry;
}

}  // namespace

// The message shows "(no extension)" for an empty extension, while FExtension keeps the empty
// string.
EUnknownPictureType::EUnknownPictureType(const std::string& extension)
    : Error("Unknown picture type " +
            (extension.empty() ? std::string("(no extension)") : extension)),
      FExtension(extension) {}

std::string PictureExtension(const std::string& path) {
  // Upper-cased so that "jpg" and "JPG" give the same extension.
  return UpperAscii(std::string(FileExtension(path)));
}

bool IsContainerFormat(TPictureFormat format) {
  return format == TPictureFormat::Heif || format == TPictureFormat::Webp ||
         format == TPictureFormat::Jxl;
}

// A file that does not start as its format does is refused with its decoder's own words for
// its first bytes.
TPictureBytes ReadPictureFile(const std::string& path, TPictureFormat format,
                              const TDecodeOptions& options) {
  // NotARegularFile returns its reason as text, which is empty for a regular file.
  if (const std::string why = NotARegularFile(path); !why.empty()) throw NotAFileError(path, why);
  const TDecoderEntry* entry = EntryOf(format);
  TPictureBytes bytes;
  const int error =
      ReadWholeFile(path, bytes, kMaxWholeFileBytes, entry ? entry->HeadFits : nullptr);
  // EBADMSG is the result when the head check refuses the file's first bytes. The decoder then
  // runs on the bytes so that its own message describes them; if it does not throw, the general
  // message below is used.
  if (error == EBADMSG) {
    const TDecodeContext context(path, options.MaxPixels);
    entry->Decode(TByteSpan(bytes.data(), bytes.size()), context);
    throw formats::DecodeError(context, "the file does not start as this kind of picture does");
  }
  // Any other error number becomes an Unreadable error carrying the system's text.
  if (error != 0) throw Error(TErrorKind::Unreadable, path, std::strerror(error));
  return bytes;
}

void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options) {
  TPictureInfo info;
  // For callers that do not need the profile, EXIF or orientation.
  DecodePicture(format, data, name, target, options, info);
}

void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options, TPictureInfo& info) {
  const TDecodeContext context(name, options.MaxPixels);
  const TDecoderEntry* entry = EntryOf(format);
  if (!entry) throw formats::DecodeError(context, "no decoder for this format");
  // Decoding into a local keeps `target` unchanged when the decoder throws.
  TBitmap32 picture = entry->Decode(TByteSpan(data.data(), data.size()), context);
  if (picture.Empty()) throw formats::DecodeError(context, "the file holds no picture");
  target.SwapPixels(picture);
  // Info is declared mutable, so it can be moved out of the const context. The caller's info is
  // replaced only once the pixels are in place.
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
  // The full path serves as the name in error messages.
  DecodePicture(*format, ReadPictureFile(path, *format, options), path, target, options, info);
}

}  // namespace quillfen
