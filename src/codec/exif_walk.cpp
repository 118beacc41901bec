#include "codec/exif_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace quillfen {
namespace {

// Real files nest three deep (first directory, EXIF, interoperability); deeper chains are
// not entered, which bounds the recursion on crafted blocks.
constexpr int kMaxDepth = 8;

constexpr std::uint16_t kImageWidth = 0x0100, kImageLength = 0x0101;
constexpr std::uint16_t kExifImageWidth = 0xA002, kExifImageLength = 0xA003;
constexpr std::uint16_t kExifDirectory = 0x8769, kInteropDirectory = 0xA005;
constexpr std::uint16_t kSubDirectories = 0x014A, kGpsDirectory = 0x8825;
constexpr std::uint16_t kMakerNote = 0x927C;

std::string AsciiOf(const TByteString& raw, std::size_t maxLength) {
  std::string text;
  for (std::uint8_t b : raw) {
    if (b == 0 || text.size() == maxLength) break;
    text += static_cast<char>(b);
  }
  return text;
}

std::int32_t RoundToInt(double value) {
  const double r = std::nearbyint(value);  // halves to the even neighbour
  if (!(r >= std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (!(r <= std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

class TDirectoryWalk {
 public:
  TDirectoryWalk(TImageInfo& info, std::int64_t base, std::int64_t blockLength,
                 std::string& statusText)
      : FInfo(info), FBase(base), FBlockLength(blockLength), FStatus(statusText) {}

  void Walk(std::int64_t start, TDirectoryKind kind, int depth);

 private:
  // A nested directory: an error there ends only its own walk.
  void WalkNested(std::int64_t start, TDirectoryKind kind, int depth) {
    try {
      Walk(start, kind, depth);
    } catch (const Error&) {
    }
  }
  void WalkEntry(std::int64_t entryPos, TDirectoryKind kind, int depth);
  void NotePixelSize(std::uint16_t tag, const TTagEntry& value, std::int64_t fieldPos,
                     std::uint32_t components);
  void NoteInformative(std::uint16_t tag, const TByteString& raw, std::int64_t pos,
                       std::uint16_t type);

  TImageInfo& FInfo;
  std::int64_t FBase;
  std::int64_t FBlockLength;
  std::string& FStatus;
  std::set<std::int64_t> FWalked;
  bool FExifWidthSeen = false;
  bool FExifHeightSeen = false;
};

void TDirectoryWalk::Walk(std::int64_t start, TDirectoryKind kind, int depth) {
  if (depth > kMaxDepth || !FWalked.insert(start).second) return;
  const std::int64_t count = FInfo.ReadWord16(start);
  if (2 + 12 * count > FBase + FBlockLength) {
    FStatus = "Illegally sized directory";
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) WalkEntry(start + 2 + 12 * i, kind, depth);
  if (depth == 0) {
    try {
      FInfo.NextIfdOffset = FInfo.ReadLong32(start + 2 + 12 * count);
    } catch (const EExifRange&) {
      FInfo.NextIfdOffset = 0;
    }
  }
}

void TDirectoryWalk::WalkEntry(std::int64_t entryPos, TDirectoryKind kind, int depth) {
  const std::uint16_t tag = FInfo.ReadWord16(entryPos);
  const std::uint16_t type = FInfo.ReadWord16(entryPos + 2);
  const std::uint32_t components = FInfo.ReadLong32(entryPos + 4);
  const std::int64_t size = std::int64_t{components} * FieldTypeSize(type);
  if (size == 0) return;

  const std::int64_t blockSize = static_cast<std::int64_t>(FInfo.BlockBytes.size());
  const std::int64_t valuePos =
      size <= 4 ? entryPos + 8 : std::int64_t{FInfo.ReadLong32(entryPos + 8)} + FBase;
  if (valuePos < 1 || valuePos > blockSize)
    throw EExifRange("EXIF value of tag " + std::to_string(tag) + " lies outside the block");
  // A value that reaches beyond the block is cut at its end.
  const std::int64_t kept = std::min(size, blockSize - valuePos + 1);
  const auto first = FInfo.BlockBytes.begin() + (valuePos - 1);

  TTagEntry entry = FindTagDefinition(kind, tag);
  entry.FieldType = type;
  entry.RawBytes.assign(first, first + kept);
  entry.ByteCount = static_cast<std::int32_t>(kept);
  entry.RawPos = static_cast<std::int32_t>(valuePos);
  if (FInfo.BuildMode == kBuildDisplayTexts || FInfo.BuildMode == kBuildEverything)
    entry.ValueText = MakeDisplayText(entry, FInfo.BigEndian);

  switch (tag) {
    case kImageWidth:
    case kExifImageWidth:
    case kImageLength:
    case kExifImageLength:
      NotePixelSize(tag, entry, entryPos + 8, components);
      break;
    case kExifDirectory:
    case kInteropDirectory:
    case kSubDirectories: {
      const std::int64_t nested = std::int64_t{FInfo.ReadLong32(valuePos)} + FBase;
      WalkNested(nested, TDirectoryKind::Exif, depth + 1);
      break;
    }
    case kGpsDirectory:
      WalkNested(std::int64_t{FInfo.ReadLong32(valuePos)} + FBase, TDirectoryKind::Gps, depth + 1);
      break;
    default:
      NoteInformative(tag, entry.RawBytes, valuePos, type);
  }

  if ((FInfo.BuildMode == kBuildEntries || FInfo.BuildMode == kBuildEverything) && entry.TagId != 0)
    FInfo.TagList.push_back(std::move(entry));
}

// The pixel size is the last one found, except that ExifImageWidth/Length win over
// ImageWidth/Length in whatever order they come. Only a single SHORT, LONG or SLONG can later
// be rewritten in its 4-byte value field (an SLONG fills it exactly like a LONG), so only such
// an entry gives the pixel size; anything else would have UpdatePixelSize overwrite an offset.
void TDirectoryWalk::NotePixelSize(std::uint16_t tag, const TTagEntry& value, std::int64_t fieldPos,
                                   std::uint32_t components) {
  const std::uint16_t type = value.FieldType;
  if (components != 1 || (type != 3 && type != 4 && type != 9)) return;
  const bool isWidth = tag == kImageWidth || tag == kExifImageWidth;
  const bool fromExifTag = tag == kExifImageWidth || tag == kExifImageLength;
  // The EXIF directory's size describes the picture; a first directory that lists its
  // entries out of order (EXIF pointer before ImageWidth) must not hide it from the writer.
  bool& exifTagSeen = isWidth ? FExifWidthSeen : FExifHeightSeen;
  if (!fromExifTag && exifTagSeen) return;
  exifTagSeen = exifTagSeen || fromExifTag;
  const std::int32_t number =
      RoundToInt(ValueNumber(value.FieldType, value.RawBytes, FInfo.BigEndian));
  if (isWidth) {
    FInfo.PixelWidth = number;
    FInfo.WidthValuePos = static_cast<std::int32_t>(fieldPos);
    FInfo.WidthValueType = value.FieldType;
  } else {
    FInfo.PixelHeight = number;
    FInfo.HeightValuePos = static_cast<std::int32_t>(fieldPos);
    FInfo.HeightValueType = value.FieldType;
  }
}

void TDirectoryWalk::NoteInformative(std::uint16_t tag, const TByteString& raw, std::int64_t pos,
                                     std::uint16_t type) {
  const auto position = static_cast<std::int32_t>(pos);
  switch (tag) {
    case 0x010F:
      FInfo.CameraMake = AsciiOf(raw, 32);
      break;
    case 0x0110:
      FInfo.CameraModel = AsciiOf(raw, 40);
      break;
    case 0x0132:
      FInfo.DateTime = AsciiOf(raw, 19);
      FInfo.DateTimePos = position;
      break;
    case 0x9003:
      FInfo.DateTimeOriginal = AsciiOf(raw, 19);
      FInfo.DateTimeOriginalPos = position;
      break;
    case 0x9004:
      FInfo.DateTimeDigitized = AsciiOf(raw, 19);
      FInfo.DateTimeDigitizedPos = position;
      break;
    case 0x9000:
      FInfo.ExifVersion = AsciiOf(raw, 6);
      break;
    case 0x9209:
      FInfo.FlashValue = RoundToInt(ValueNumber(type, raw, FInfo.BigEndian));
      break;
    case kMakerNote:
      FInfo.MakerNote = raw;
      break;
    default:
      break;
  }
}

}  // namespace

void WalkDirectories(TImageInfo& info, std::int64_t start, std::int64_t base,
                     std::int64_t blockLength, std::string& statusText) {
  TDirectoryWalk walk(info, base, blockLength, statusText);
  walk.Walk(start, TDirectoryKind::Exif, 0);
}

}  // namespace quillfen
