// Turning the frame's widths into pixels for a picture of a given size.
#pragma once

#include "effects/frame_settings.h"

namespace quillfen {

/// Fills settings.BigMargins, SmallMargins and SmallDistancePx for a picture of width x
/// height. Pixels: each width truncated toward zero. Percent: trunc(width * max(W, H) / 100)
/// in 80-bit extended precision (so 0.3 % of 1000 is 2 and of 3000 is 8), and any small width
/// or the distance that is above 0 gets at least 1 pixel. With no unit chosen the previous
/// values stay. Results are limited to the int range; a width that is not a number gives 0.
void ComputeFrameMargins(TFrameSettings& settings, int width, int height);

}  // namespace quillfen
