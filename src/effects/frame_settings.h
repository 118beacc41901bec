// The frame decoration's options: a big band along the picture's edges and a thin small band
// inside it, their colours, opacities and widths, and where the frame lies.
#pragma once

#include <span>

#include "image/bitmap32.h"
#include "image/geometry.h"
#include "settings/ini_file.h"
#include "settings/settings_fields.h"
#include "settings/window_place.h"

namespace quillfen {

/// The largest Gaussian radius of the blurred background.
constexpr int kMaxFrameBlur = 10;

/// The frame options with their defaults. Widths are pixels (InPixel) or percent of the
/// picture's longer side (InPercent); the two are one choice, and with neither chosen no
/// margins are computed. Colours' own alpha is replaced by TransValue / TransValueSmall when
/// drawing. A plain value owned by whoever edits it (the options window, a render context).
struct TFrameSettings {
  bool Inside = true;  ///< inside the picture (covering its edge); false: the canvas grows
  int TransValue = 128;
  int TransValueSmall = 128;
  bool Blur = false;  ///< blurred picture under the big band (inside only)
  int BlurValue = 3;  ///< Gaussian radius 0..10
  bool BigFrame = true;
  bool SmallFrame = true;
  bool InPixel = false;
  bool InPercent = true;
  TColor32 BigColor = 0xFF000000;
  double BigTop = 3, BigLeft = 3, BigRight = 3, BigBottom = 3;
  TColor32 SmallColor = 0xFFFFFFFF;
  double SmallTop = 0.3, SmallLeft = 0.3, SmallRight = 0.3, SmallBottom = 0.3;
  double SmallDistance = 2;  ///< small band's outer edge, outward from the big band's inner edge
  TWindowPlace FormPos{497, 410};  ///< where the options window stands; designed 497 x 410

  // Geometry in pixels, filled by ComputeFrameMargins; all 0 until a unit has been chosen.
  TMargins BigMargins = {};
  TMargins SmallMargins = {};
  int SmallDistancePx = 0;

  /// Chooses pixels or percent; choosing one clears the other.
  void SetInPixel(bool on);
  void SetInPercent(bool on);
};

/// The rows of sections FrameMain, Frame0, Frame1 and FrameMainFormPos, in the order they are
/// read and written.
std::span<const TSettingsField<TFrameSettings>> FrameSettingsFields();

/// Reads every option and the window place from sections FrameMain, Frame0, Frame1 and
/// FrameMainFormPos. A missing or unreadable key (also a decimal that is not a finite number)
/// gives the default of a fresh TFrameSettings; the window place defaults to the one
/// `settings` holds now. When both units read as set, percent wins. Values become the ones the
/// options window would hold: decimals rounded to the two decimals its edits show (0.333
/// counts as 0.33), opacities limited to 0..255 and the blur radius to 0..kMaxFrameBlur, so
/// every front end renders alike. The computed geometry is left as it is. Never throws for
/// bad content.
void LoadFrameSettings(const TIniFile& ini, TFrameSettings& settings);

/// Writes every option and the window place, FrameMain first, then Frame0, Frame1 and
/// FrameMainFormPos; booleans as 1/0, colours as signed integers, decimals in the user's
/// number format with at most 15 significant digits. Replaces the file once; throws Error
/// naming the file when it cannot be written, leaving the file as it was.
void SaveFrameSettings(TIniFile& ini, const TFrameSettings& settings);

}  // namespace quillfen
