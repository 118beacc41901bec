// Loading a picture file, upright, with the metadata an output may carry.
#pragma once

#include <cstdint>
#include <string>

#include "codec/exif_data.h"
#include "colour/icc_profile.h"
#include "image/bitmap32.h"
#include "naming/front_end.h"
#include "settings/messages.h"
#include "settings/render_settings.h"

namespace quillfen {

/// One loaded source file: the upright picture and what the render carries from the file.
/// A plain value; renders share it read-only (std::shared_ptr<const TSourcePicture>).
struct TSourcePicture {
  std::string Path;
  TBitmap32 Picture;          ///< turned upright by the EXIF orientation; empty: nothing loaded
  TimgData Exif;              ///< the file's metadata, orientation already set to upright
  bool HasExif = false;       ///< the reader found metadata the output can carry
  std::int64_t FileSize = 0;  ///< bytes of the file when it was loaded
  TIccProfile ColourProfile;  ///< the profile the output carries (keep mode), or none

  bool Empty() const { return Picture.Empty(); }
};

/// Loads `path` by its extension (any case) as `recipe` says: JPEG files are decoded by the
/// library codec, or by the internal one with InternalJPG, and turned upright; HEIF, WebP and
/// JPEG XL come upright from their containers; a picture with transparency is laid over the
/// opaque colour Background; the colour profile is handled by Colours. An unknown extension
/// shows Str1 of `messages` followed by the extension through `frontEnd` and gives an empty
/// picture. A file that cannot be decoded raises Error.
TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, const TRenderSettings& recipe);
/// The same with the default recipe but for the codec and the background.
TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, bool internalJpg = false,
                          TColor32 background = 0xFFFFFFFF);

/// The extension of a path's last component from its last ".", dot included, in upper
/// case; empty when there is none.
std::string UpperExtension(const std::string& FileName);

}  // namespace quillfen
