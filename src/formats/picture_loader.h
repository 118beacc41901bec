// Loading source pictures: one entry point that picks the decoder by the file's extension and
// delivers an upright 32-bit picture, plus the same decoders over bytes in memory.
//
// Alpha: every decoder delivers straight (not premultiplied) alpha, as the blends expect.
// PNG keeps its alpha channel and palette transparency (tRNS); TIFF keeps an alpha sample
// (libtiff hands it over premultiplied, so it is divided out again); BMP keeps alpha only
// where bit fields name an alpha mask; PSD keeps the merged image's transparency channel;
// PSP keeps the transparency of its layers (or of the stored composite). JPEG and every other
// case are opaque (alpha 255). HEIF/AVIF, WebP and JPEG XL keep the alpha their library delivers
// (un-premultiplied where the file stores it premultiplied).
//
// Besides the pixels, a decode can report what the file says about its colours (its ICC
// profile) and the EXIF block of a container that is not a JPEG or TIFF file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/picture_extensions.h"
#include "image/bitmap32.h"

namespace quillfen {

/// A whole picture file in memory.
using TPictureBytes = std::vector<std::uint8_t>;

/// Settings of one decode.
struct TDecodeOptions {
  /// A header announcing more pixels than this is refused before any large allocation.
  std::int64_t MaxPixels = kDefaultPixelLimit;
};

/// What a decode found besides the pixels.
struct TPictureInfo {
  /// The file's ICC profile as stored (or, for a colour space given by numbers, one made to
  /// describe it); empty when the file names none. Not checked against the picture: see
  /// colour/icc_profile.h.
  std::vector<std::uint8_t> IccProfile;
  /// The EXIF block of a HEIF, WebP or JPEG XL file, from its TIFF header on; empty for
  /// other formats (their EXIF is read from the file by TimgData) and when there is none.
  std::vector<std::uint8_t> Exif;
  /// The decoder has already turned the picture upright by the container's own means (HEIF
  /// irot/imir, JPEG XL orientation): an EXIF Orientation must not turn it again.
  bool Oriented = false;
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

/// HEIF/AVIF, WebP and JPEG XL: formats whose container brings its own EXIF block and
/// orientation (see TPictureInfo).
bool IsContainerFormat(TPictureFormat format);

/// Reads the file at `path` and decodes it by its extension into `target`: an upright 32-bit
/// picture of the file's size. `target` is replaced only after a complete decode and keeps
/// its picture on any failure. Throws EUnknownPictureType for an unknown extension and
/// Error, naming the file and what is wrong, for a missing, unreadable or damaged file.
/// Any thread may call it; each call uses only its own data.
void LoadPicture(const std::string& path, TBitmap32& target, const TDecodeOptions& options = {});
/// The same, also filling `info` (replaced only after a complete decode).
void LoadPicture(const std::string& path, TBitmap32& target, const TDecodeOptions& options,
                 TPictureInfo& info);

/// The bytes of the picture file at `path` of `format`, its first bytes checked before the
/// rest is read (a large file of another kind costs nothing to refuse). Throws Error as
/// LoadPicture does.
TPictureBytes ReadPictureFile(const std::string& path, TPictureFormat format,
                              const TDecodeOptions& options = {});

/// Decodes `data` as a picture of `format` into `target`, with the same guarantees as
/// LoadPicture. `name` only appears in messages.
void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options = {});
/// The same, also filling `info` (replaced only after a complete decode).
void DecodePicture(TPictureFormat format, const TPictureBytes& data, const std::string& name,
                   TBitmap32& target, const TDecodeOptions& options, TPictureInfo& info);

}  // namespace quillfen
