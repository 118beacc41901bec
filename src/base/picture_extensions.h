// The one table of picture extensions: which extensions this program reads, the format each
// stands for, and which of them the file list accepts and the open dialog offers.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillfen {

/// The picture formats that can be loaded.
enum class TPictureFormat { Jpeg, Bmp, Png, Tiff, Psd, Psp, Heif, Webp, Jxl };

struct TPictureExtension {
  std::string_view Extension;  ///< upper case, with its dot
  TPictureFormat Format;
  /// Accepted by the file list and offered by the open dialog. The rarer JPEG spellings are
  /// read when named directly but not listed.
  bool Listed;
};

/// Every extension the decoders read, in the order the open dialog lists them.
inline constexpr std::array<TPictureExtension, 18> kPictureExtensions{{
    {".JPG", TPictureFormat::Jpeg, true},
    {".JPEG", TPictureFormat::Jpeg, true},
    {".JPE", TPictureFormat::Jpeg, false},
    {".JFIF", TPictureFormat::Jpeg, false},
    {".BMP", TPictureFormat::Bmp, true},
    {".PNG", TPictureFormat::Png, true},
    {".TIF", TPictureFormat::Tiff, true},
    {".TIFF", TPictureFormat::Tiff, true},
    {".PSD", TPictureFormat::Psd, true},
    {".PDD", TPictureFormat::Psd, true},
    {".PSP", TPictureFormat::Psp, true},
    {".PSPIMAGE", TPictureFormat::Psp, true},
    {".HEIC", TPictureFormat::Heif, true},
    {".HEIF", TPictureFormat::Heif, true},
    {".HIF", TPictureFormat::Heif, true},
    {".AVIF", TPictureFormat::Heif, true},
    {".WEBP", TPictureFormat::Webp, true},
    {".JXL", TPictureFormat::Jxl, true},
}};

/// The format an extension such as ".Png" or ".PSPIMAGE" stands for (case does not matter),
/// or nothing when it is not a picture extension this program reads.
std::optional<TPictureFormat> PictureFormatOfExtension(std::string_view extension);

/// True for an extension (any case, with its dot) that the file list accepts.
bool IsListedPictureExtension(std::string_view extension);

/// The listed extensions as file-name patterns for a file dialog, lower case and separated by
/// blanks: "*.jpg *.jpeg *.bmp ...".
std::string ListedPicturePatterns();

}  // namespace quillfen
