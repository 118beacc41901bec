#include "codec/exif_orientation.h"

#include <optional>

#include "image/turn.h"

namespace quillfen {

namespace {

// Where the kept segment holds the Orientation value, and how wide it is; nothing when the
// entry is missing or lies outside the segment.
struct TOrientationField {
  std::int64_t Pos = 0;
  int Width = 0;
};

std::optional<TOrientationField> OrientationField(const TimgData& Exif) {
  if (!Exif.ExifInfo || !Exif.ExifRef()) return std::nullopt;
  const TTagEntry entry = Exif.ExifInfo->EntryByDescription("Orientation");
  if (entry.TagId == 0) return std::nullopt;
  const int width = entry.ByteCount;
  if ((width != 1 && width != 2 && width != 4) || entry.RawPos < 1 ||
      static_cast<std::size_t>(entry.RawPos - 1 + width) > Exif.ExifRef()->SegmentBytes.size())
    return std::nullopt;
  return TOrientationField{entry.RawPos, width};
}

void WriteUpright(TimgData& Exif, const TOrientationField& field) {
  tSection& segment = *Exif.ExifRef();
  if (field.Width == 1)
    segment.SegmentBytes[static_cast<std::size_t>(field.Pos - 1)] = 1;
  else if (field.Width == 2)
    Exif.PutWord16(segment, 1, field.Pos);
  else
    Exif.PutLong32(segment, 1, field.Pos);
}

// The entry's value as the segment holds it now (the first two bytes for a SHORT).
std::uint32_t CurrentValue(const TimgData& Exif, const TOrientationField& field) {
  const std::span<const std::uint8_t> current(Exif.ExifRef()->SegmentBytes.data() + field.Pos - 1,
                                              static_cast<std::size_t>(field.Width));
  return Exif.ExifInfo->RawAsInteger(current);
}

}  // namespace

int ExifOrientationToApply(const TimgData& Exif) {
  try {
    const std::optional<TOrientationField> field = OrientationField(Exif);
    if (!field) return 0;
    const std::uint32_t value = CurrentValue(Exif, *field);
    return value == 3 || value == 6 || value == 8 ? static_cast<int>(value) : 0;
  } catch (...) {
    return 0;
  }
}

int ApplyExifOrientation(TBitmap32& Source, TimgData& Exif) {
  try {
    const std::optional<TOrientationField> field = OrientationField(Exif);
    if (!field) return 0;
    const std::uint32_t value = CurrentValue(Exif, *field);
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
    WriteUpright(Exif, *field);
    return static_cast<int>(value);
  } catch (...) {
    return 0;  // errors of this step are swallowed; the picture keeps any turn applied
  }
}

void MarkExifUpright(TimgData& Exif) {
  try {
    if (const std::optional<TOrientationField> field = OrientationField(Exif))
      WriteUpright(Exif, *field);
  } catch (...) {
    // a damaged entry stays as it was
  }
}

}  // namespace quillfen
