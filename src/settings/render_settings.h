// The recipe of a render.
#pragma once

#include "colour/colour_mode.h"
#include "image/bitmap32.h"
#include "settings/metadata_mode.h"

namespace quillfen {

/// What a render does with a picture. Stored in section Main of the active settings file.
struct TRenderSettings {
  bool Resize = false;       ///< fit the picture into ResizeWidth x ResizeHeight
  int ResizeWidth = 0;       ///< 0: the same as ResizeHeight
  int ResizeHeight = 0;      ///< 0: the same as ResizeWidth
  int Sharpen = 0;           ///< 0..300, hundredths of the sharpen amount
  bool Reduce = false;       ///< search the quality that keeps the file within ReduceToKB
  int ReduceToKB = 0;        ///< size limit, 1 KB = 1024 bytes
  int JPGQual = 90;          ///< fixed quality; after a search, the quality found
  bool Frame = false;        ///< draw the frame decoration
  bool Text = false;         ///< draw the text caption
  bool Exif = true;          ///< carry the source's EXIF block into the output
  bool InternalJPG = false;  ///< encode with the internal codec instead of the library codec
  /// With Reduce: never write above ReduceToKB and never below MinQuality; the picture is
  /// shrunk instead when the quality search alone cannot keep both.
  bool SmartFit = false;
  /// Write the carried EXIF block without its thumbnail (IFD1 and its picture data).
  bool DropThumbnail = false;
  int MinQuality = 60;  ///< the lowest quality smart fit accepts, 10..100
  /// What of the source's metadata the output carries, while Exif is on.
  TMetadataMode Metadata = TMetadataMode::All;
  /// The opaque colour a picture with transparency is laid over when it is loaded, so that
  /// the render, the frame and the JPEG see an opaque picture. Its alpha is ignored.
  TColor32 Background = 0xFFFFFFFF;
  TColourMode Colours = TColourMode::Srgb;  ///< what becomes of a source's colour profile
  /// Sources whose header announces more pixels are refused before they are decoded. Read
  /// from key MaxMegapixels of section Main (only read: users raise it by hand).
  int MaxMegapixels = static_cast<int>(kDefaultPixelLimit / 1'000'000);
};

}  // namespace quillfen
