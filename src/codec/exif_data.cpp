/*
 * Positional reads and writes on the kept EXIF bytes, 1-based and range-checked, plus container
 * reset and entry lookup. Reads and writes share the same range rule and throw EExifRange, which
 * the directory walk catches. Reset returns the container to its freshly built state before each
 * read.
 */
#include "codec/exif_data.h"

#include <algorithm>
#include <cctype>

#include "base/ascii_text.h"

namespace quillfen {
namespace {

// The bytes at 1-based Position .. Position + count - 1 of `bytes`, or EExifRange.
void CheckRange(std::size_t size, std::int64_t position, std::int64_t count) {
  // Example: size 10, position 9, count 2 passes (10 <= 10); position 10, count 2 throws (11 >
  // 10).
  if (position < 1 || position + count - 1 > static_cast<std::int64_t>(size))
    throw EExifRange("EXIF position " + std::to_string(position) + " lies outside the block of " +
                     std::to_string(size) + " bytes");
}

// Writes the low `count` bytes of value; with value 0x0102 and count 2, big-endian gives 01 02,
// little-endian 02 01.
void PutBytes(TByteString& bytes, std::uint32_t value, int count, std::int64_t position,
              bool bigEndian) {
  CheckRange(bytes.size(), position, count);
  for (int i = 0; i < count; ++i) {
    const int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
    bytes[static_cast<std::size_t>(position - 1 + i)] = static_cast<std::uint8_t>(value >> shift);
  }
}

}  // namespace

std::uint16_t tEndInd::ReadWord16(std::int64_t Position) const {
  // The check comes first so that the subspan below always lies inside BlockBytes.
  CheckRange(BlockBytes.size(), Position, 2);
  const std::span<const std::uint8_t> bytes(BlockBytes);
  return static_cast<std::uint16_t>(
      CombineBytes(bytes.subspan(static_cast<std::size_t>(Position - 1), 2), BigEndian));
}

std::uint32_t tEndInd::ReadLong32(std::int64_t Position) const {
  CheckRange(BlockBytes.size(), Position, 4);
  const std::span<const std::uint8_t> bytes(BlockBytes);
  return CombineBytes(bytes.subspan(static_cast<std::size_t>(Position - 1), 4), BigEndian);
}

TTagEntry TImageInfo::EntryByDescription(const std::string& Description) const {
  // Linear scan in TagList order, so a tag found in several directories yields its first
  // occurrence.
  for (const TTagEntry& entry : TagList)
    if (SameText(entry.TagDescription, Description)) return entry;
  return TTagEntry{};
}

std::uint32_t TImageInfo::RawAsInteger(std::span<const std::uint8_t> Raw) const {
  return CombineBytes(Raw, BigEndian);
}

void TimgData::PutWord16(tSection& Segment, std::uint16_t Value, std::int64_t Position) const {
  PutBytes(Segment.SegmentBytes, Value, 2, Position, BigEndian);
}

void TimgData::PutLong32(tSection& Segment, std::uint32_t Value, std::int64_t Position) const {
  PutBytes(Segment.SegmentBytes, Value, 4, Position, BigEndian);
}

void TimgData::Reset() {
  // Clearing the segments leaves every earlier ExifRef pointer dangling; resetting the indices to
  // kNone makes Ref give nullptr until the next read sets them.
  FSegments.clear();
  FExifIndex = FIptcIndex = FCommentIndex = FHeaderIndex = kNone;
  FromTiff = false;
  SourceName.clear();
  SourceDate = {};
  SourceSize = 0;
  StatusText.clear();
  ExifInfo.reset();
  IptcInfo.reset();
  BigEndian = false;
  BlockBytes.clear();
}

}  // namespace quillfen
