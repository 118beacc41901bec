// Loading source pictures: one entry point that picks the decoder by the file's extension and
// delivers an upright 32-bit picture, plus the same decoders over bytes in memory.
//
// Alpha: every decoder delivers straight (not premultiplied) alpha, as the blends expect.
// PNG keeps its alpha channel and palette transparency (tRNS); TIFF keeps an alpha sample
// (libtiff hands it over premultiplied, so it is divided out again); BMP keeps alpha only
// where bit fields name an alpha mask; PSD keeps the merged image's transparency channel;
// PSP keeps the transparency of its layers (or of the stored composite). JPEG and every other
// case are opaque (alpha 255).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "image/error.h"

namespace quillfen {

/// The picture formats that can be loaded.
enum class TPictureFormat { Jpeg, Bmp, Png, Tiff, Psd, Psp };

/// A whole picture file in memory.
using TPictureBytes = std::vector<std::uint8_t>;

/// Settings of one decode.
struct TDecodeOptions {
  /// A header announcing more pixels than this is refused before any large allocation.
  std::int64_t MaxPixels = kDefaultPixelLimit;
};

/// Raised by LoadPicture for a file whose extension names no known format, so that the
/// caller can show its own message. Extension() is the extension in upper case with its dot
/// (".GIF"), empty when the name has none.
class EUnknownPictureType : public Error {
 public:
  explicit EUnknownPictureType(const std::string& extension);
  const std::string& Extension() const { return FExtension; }

 private:
  std::string FExtension;
};

/// The extension of the last path component, from its last "." on, in upper case (".TIFF");
/// empty when there is none.
std::string PictureExtension(const std::string& path);

/// The format an extension such as ".Png" or ".PSPIMAGE" stands for (case does not matter),
/// or nothing when it is not a picture extension this program reads.
std::optional<TPictureFormat> PictureFormatOfExtension(const std::string& extension);

/// Reads the file at `path` and decodes it by its extension into `target`: an upright 32-bit
/// picture of the file's size. `target` is replaced only after a complete decode and keeps
/// its picture on any failure. Throws EUnknownPictureType for an unknown extension and
/// Error, naming the file and what is wrong, for a missing, unreadable or damaged file.
/// Any thread may call it; each call uses only its own data.
void LoadPicture(const std::string& path, TBitmap32& target, const TDecodeOptions& options = {});

/// Decodes `data` as a picture of `format` into `target`, with the same guarantees as
/// LoadPicture. `name` only appears in messages.
void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options = {});

}  // namespace quillfen
