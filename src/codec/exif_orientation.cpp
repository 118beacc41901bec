#include "codec/exif_orientation.h"

#include "image/turn.h"

namespace quillfen {

int ApplyExifOrientation(TBitmap32& Source, TimgData& Exif) {
  try {
    if (!Exif.ExifInfo || !Exif.ExifRef()) return 0;
    const TImageInfo& info = *Exif.ExifInfo;
    const TTagEntry entry = info.EntryByDescription("Orientation");
    if (entry.TagId == 0) return 0;
    tSection& segment = *Exif.ExifRef();
    // The entry's value as the segment holds it now (the first two bytes for a SHORT).
    const int width = entry.ByteCount;
    if ((width != 1 && width != 2 && width != 4) || entry.RawPos < 1 ||
        static_cast<std::size_t>(entry.RawPos - 1 + width) > segment.SegmentBytes.size())
      return 0;
    const std::span<const std::uint8_t> current(segment.SegmentBytes.data() + entry.RawPos - 1,
                                                static_cast<std::size_t>(width));
    const std::uint32_t value = info.RawAsInteger(current);
    switch (value) {
      case 3:
        Turn180(Source);
        break;
      case 6:
        TurnClockwise90(Source);
        break;
      case 8:
        TurnCounterClockwise90(Source);
        break;
      default:
        return 0;
    }
    if (width == 1)
      segment.SegmentBytes[static_cast<std::size_t>(entry.RawPos - 1)] = 1;
    else if (width == 2)
      Exif.PutWord16(segment, 1, entry.RawPos);
    else
      Exif.PutLong32(segment, 1, entry.RawPos);
    return static_cast<int>(value);
  } catch (...) {
    return 0;  // errors of this step are swallowed; the picture keeps any turn applied
  }
}

}  // namespace quillfen
