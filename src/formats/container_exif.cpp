/*
 * Reduces a container's EXIF payload to a copy of the TIFF block that starts at its byte-order
 * mark. The offset form skips a big-endian count of bytes and falls back to the raw form, which
 * drops an optional "Exif\0\0" prefix. Both end in TiffBlock, which gives an empty vector unless
 * the remaining bytes begin with a TIFF header.
 */
#include "formats/container_exif.h"

#include <algorithm>
#include <array>

namespace quillfen::formats {

namespace {

bool StartsWithTiffHeader(std::span<const std::uint8_t> data) {
  // Eight bytes cover the byte-order mark, the magic number and the first directory offset, so
  // anything shorter cannot be a TIFF block.
  if (data.size() < 8) return false;
  const bool intel = data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0;
  const bool motorola = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42;
  return intel || motorola;
}

std::vector<std::uint8_t> TiffBlock(std::span<const std::uint8_t> data) {
  if (!StartsWithTiffHeader(data)) return {};
  return {data.begin(), data.end()};
}

}  // namespace

std::vector<std::uint8_t> ExifFromOffsetBlock(std::span<const std::uint8_t> data) {
  if (data.size() < 4) return {};
  const std::uint64_t offset = (std::uint64_t{data[0]} << 24) | (std::uint64_t{data[1]} << 16) |
                               (std::uint64_t{data[2]} << 8) | data[3];
  // Because data holds at least 4 bytes here, size - 4 cannot wrap. An offset equal to it leaves
  // an empty rest, which then goes to the fallback.
  if (offset > data.size() - 4) return {};
  const std::span<const std::uint8_t> rest = data.subspan(4 + static_cast<std::size_t>(offset));
  // Some writers count the offset wrongly and leave "Exif\0\0" before the header.
  if (!StartsWithTiffHeader(rest)) return ExifFromRawBlock(data.subspan(4));
  return TiffBlock(rest);
}

std::vector<std::uint8_t> ExifFromRawBlock(std::span<const std::uint8_t> data) {
  static constexpr std::array<std::uint8_t, 6> kExifPrefix = {'E', 'x', 'i', 'f', 0, 0};
  if (data.size() >= kExifPrefix.size() &&
      std::equal(kExifPrefix.begin(), kExifPrefix.end(), data.begin()))
    data = data.subspan(kExifPrefix.size());
  return TiffBlock(data);
}

}  // namespace quillfen::formats
