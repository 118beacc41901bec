#include "codec/exif_lean.h"

#include <algorithm>

#include "codec/exif_rebuild.h"
#include "codec/exif_thumbnail.h"

namespace quillfen {
namespace {

constexpr std::size_t kTiffStart = 8;  // 2 length bytes and "Exif\0\0"

// A container read from a rebuilt segment, as a JPEG carrying it would give it.
std::optional<TimgData> ReadRebuilt(const std::vector<std::uint8_t>& segment,
                                    const std::string& name) {
  TimgData read;
  if (segment.size() <= kTiffStart ||
      !read.ReadExifBlock(std::span(segment).subspan(kTiffStart), name))
    return std::nullopt;
  return read;
}

}  // namespace

bool DropExifThumbnail(TimgData& container) {
  tSection* exif = container.ExifRef();
  if (!exif) return false;
  if (auto cut = ExifWithoutThumbnail(exif->SegmentBytes)) {
    exif->SegmentBytes = std::move(*cut);
    exif->SegmentLength = static_cast<std::int32_t>(exif->SegmentBytes.size());
    // A pixel size that stood in the thumbnail's directory went with it.
    if (TImageInfo* info = container.ExifInfo ? &*container.ExifInfo : nullptr;
        info && (std::max(info->HeightValuePos, info->WidthValuePos) + 3 > exif->SegmentLength))
      info->PixelHeight = info->PixelWidth = 0;
    return true;
  }
  const auto rebuilt = RebuildExif(exif->SegmentBytes, TExifKeep::AllButThumbnail);
  if (!rebuilt) return false;
  std::optional<TimgData> read = ReadRebuilt(*rebuilt, container.SourceName);
  if (!read || !read->ExifInfo) return false;
  // Everything has moved: the decoded block, with the positions the pixel size is written
  // at, comes from the new bytes. The other segments stay.
  exif->SegmentBytes = *rebuilt;
  exif->SegmentLength = static_cast<std::int32_t>(rebuilt->size());
  container.ExifInfo = std::move(read->ExifInfo);
  return true;
}

std::optional<TimgData> EssentialExif(const TimgData& source) {
  const tSection* exif = source.ExifRef();
  if (!exif || exif->MarkerCode != 0xE1) return std::nullopt;
  const auto rebuilt = RebuildExif(exif->SegmentBytes, TExifKeep::Essential);
  if (!rebuilt) return std::nullopt;
  return ReadRebuilt(*rebuilt, source.SourceName);
}

}  // namespace quillfen
