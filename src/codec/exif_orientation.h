// Turning a freshly loaded JPEG picture upright by its EXIF orientation.
#pragma once

#include <cstdint>

#include "codec/exif_data.h"
#include "image/bitmap32.h"

namespace quillfen {

/// Reads the "Orientation" entry of Exif's decoded block and turns Source upright: 3 by 180
/// degrees, 6 by 90 clockwise, 8 by 90 counter-clockwise. After a turn the value in the kept
/// EXIF segment becomes 1, written in the entry's own width and the block's byte order, so an
/// output carrying this segment declares the picture upright. Any other value (1, the
/// mirrored 2, 4, 5, 7, 0 and the rest) changes nothing. The value is read from the segment
/// as it stands now, so a second call on the same picture and container does nothing.
/// Returns the orientation acted on (3, 6 or 8), or 0 when nothing was turned. Never throws:
/// a missing or damaged entry simply ends the step.
int ApplyExifOrientation(TBitmap32& Source, TimgData& Exif);

/// The turn ApplyExifOrientation would make now: 3, 6 or 8, or 0 for none. Never throws.
int ExifOrientationToApply(const TimgData& Exif);

/// Sets the "Orientation" entry of the kept EXIF segment to 1 (upright) without turning
/// anything: for a picture its decoder has already turned by the container's own rules.
/// Nothing happens without such an entry. Never throws.
void MarkExifUpright(TimgData& Exif);

}  // namespace quillfen
