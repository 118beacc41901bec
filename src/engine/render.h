// The render: one source picture through the recipe into a JPEG whose size and quality the
// preview shows, exactly as the output file will be.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/exif_data.h"
#include "colour/icc_profile.h"
#include "effects/frame_settings.h"
#include "effects/text_settings.h"
#include "engine/file_ops.h"
#include "engine/fit_size.h"
#include "engine/render_geometry.h"
#include "engine/render_settings.h"
#include "image/bitmap32.h"
#include "image/layers.h"
#include "settings/messages.h"

namespace quillfen {

/// Everything one render needs and produces: the source picture, the view with its layers,
/// the recipe, the encoded result and a private temporary folder. One per worker; a context
/// is used by one thread at a time.
class TRenderContext {
 public:
  /// Name of the temporary file inside the context's private folder.
  static constexpr const char* kTempFileName = "##TMPCompress##.JPG";

  explicit TRenderContext(TMessageTable messages = TMessageTable());

  /// Renders FSource with Recipe (nothing happens when FSource is empty). Preview keeps the
  /// decorations as layers of View and deletes the temporary file; final mode merges them
  /// into the picture and leaves the encoded JPEG in TempFileName(). Throws Error when an
  /// encode, the temporary file or the decode back fails; the labels then show the last
  /// completed encode.
  void RenderImage(bool Preview);

  TimgData FExifData;            ///< the source file's metadata, as read by the last load
  bool FHasExif = false;         ///< the reader found metadata the output can carry
  TIccProfile FColourProfile;    ///< the source's profile the output carries (keep mode), or none
  TBitmap32 FSource;             ///< the upright source picture; the render never changes it
  TImageView View;               ///< the rendered picture (decoded back from the JPEG) and layers
  TRenderSettings Recipe;        ///< JPGQual receives the quality a search found
  TMessageTable Messages;        ///< Str2 is the unit of the size label
  TFrameSettings FrameSettings;  ///< the frame drawn when Recipe.Frame is on
  TTextOptions TextOptions;      ///< the caption drawn when Recipe.Text is on

  // Results of the last render.
  std::string NewSizeText;         ///< "123.45 KB" in the user's number format
  std::string JpgQualText;         ///< "85%"
  std::int64_t NewSize = 0;        ///< bytes of the last encode
  std::vector<std::uint8_t> Jpeg;  ///< the last encode's complete file

  /// The temporary file of the last final render.
  std::string TempFileName() const { return FTemp.File(kTempFileName); }

 private:
  void Encode();
  void SetLabels(int quality, std::size_t size);

  TTempFolder FTemp;
};

}  // namespace quillfen
