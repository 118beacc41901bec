// Loading a picture file, upright, with the metadata an output may carry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "codec/exif_data.h"
#include "codec/jpeg_codec.h"
#include "codec/jpeg_upright.h"
#include "colour/icc_profile.h"
#include "engine/fit_size.h"
#include "formats/picture_loader.h"
#include "image/bitmap32.h"
#include "naming/front_end.h"
#include "settings/messages.h"
#include "settings/render_settings.h"

namespace quillfen {

/// A JPEG or PNG file whose decode is left to the render: it decodes the rows one by one and
/// resamples each as it arrives, so the whole source picture never exists in memory.
struct TStreamedJpeg {
  TJpegBytes Bytes;                              ///< the file
  TPictureFormat Format = TPictureFormat::Jpeg;  ///< JPEG or PNG
  std::int64_t MaxPixels = 0;                    ///< the recipe's pixel limit
  TDecodeTurn Turn = TDecodeTurn::None;          ///< the turn that makes the picture upright
  TSize Upright;                                 ///< the upright picture's size, from the header
  TColor32 Background = 0xFFFFFFFF;              ///< laid under a PNG's transparent pixels
};

/// One loaded source file: the upright picture and what the render carries from the file.
/// A plain value; renders share it read-only (std::shared_ptr<const TSourcePicture>).
struct TSourcePicture {
  std::string Path;
  TBitmap32 Picture;  ///< turned upright by the EXIF orientation; empty: nothing loaded
  /// Set instead of Picture when the file's decode is left to the render (see TSourceUse).
  std::shared_ptr<const TStreamedJpeg> Streamed;
  TimgData Exif;              ///< the file's metadata, orientation already set to upright
  bool HasExif = false;       ///< the reader found metadata the output can carry
  std::int64_t FileSize = 0;  ///< bytes of the file when it was loaded
  TIccProfile ColourProfile;  ///< the profile the output carries (keep mode), or none

  bool Empty() const { return Picture.Empty() && !Streamed; }
  /// The upright picture's size, also when its decode is left to the render.
  TSize Size() const {
    return Streamed ? Streamed->Upright : TSize{Picture.Width(), Picture.Height()};
  }
};

/// What the caller does with a loaded source.
/// - Kept: renders it again and again (the desktop preview) or needs its pixels.
/// - RenderedOnce: renders it once with the recipe it was loaded for and drops it (a batch).
///   A JPEG the library codec decodes, or a PNG without interlacing, is then left undecoded
///   (TSourcePicture::Streamed) when the render resizes it, the colour profile does not need
///   the whole picture, its rows come out of the decoder final, and pictures are resampled on
///   one thread: the render streams it into its canvas (smart fit too, decoding it again where
///   it shrinks).
enum class TSourceUse { Kept, RenderedOnce };

/// Loads `path` by its extension (any case) as `recipe` says: JPEG files are decoded by the
/// library codec, or by the internal one with InternalJPG, and turned upright; HEIF, WebP and
/// JPEG XL come upright from their containers; a picture with transparency is laid over the
/// opaque colour Background; the colour profile is handled by Colours. An unknown extension
/// shows Str1 of `messages` followed by the extension through `frontEnd` and gives an empty
/// picture. A file that cannot be decoded raises Error; a header announcing more pixels than
/// the recipe's limit is refused before decoding, also when the decode is left to the render.
TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, const TRenderSettings& recipe,
                          TSourceUse use = TSourceUse::Kept);
/// The same with the default recipe but for the codec and the background.
TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, bool internalJpg = false,
                          TColor32 background = 0xFFFFFFFF);

/// The extension of a path's last component from its last ".", dot included, in upper
/// case; empty when there is none.
std::string UpperExtension(const std::string& FileName);

}  // namespace quillfen
