#include "codec/exif_thumbnail.h"

#include <algorithm>
#include <cstring>

#include "codec/exif_block.h"
#include "codec/exif_tags.h"

namespace quillfen {
namespace {

constexpr std::uint16_t kThumbOffset = 0x0201, kThumbLength = 0x0202;
constexpr std::uint16_t kStripOffsets = 0x0111, kStripCounts = 0x0117;

struct TRange {
  std::uint64_t Begin, End;
};

// One directory: its own bytes and the bytes of its entries' values stored elsewhere, into
// `ranges`; the directories it points to into `subs`; the entries' tags and values into
// `entries`. False when any of it runs outside the block.
struct TEntry {
  std::uint16_t Tag;
  std::uint32_t Count, Value;
};
bool WalkDirectory(const TExifBlock& t, std::uint32_t at, std::vector<TRange>& ranges,
                   std::vector<TEntry>& entries, std::uint32_t& next) {
  std::uint32_t count = 0;
  if (!t.Word(at, count)) return false;
  const std::uint64_t end = std::uint64_t{at} + 2 + 12ull * count + 4;
  if (end > t.Size()) return false;
  ranges.push_back({at, end});
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = at + 2 + 12 * i;
    std::uint32_t tag = 0, type = 0, n = 0, value = 0;
    t.Word(e, tag);
    t.Word(e + 2, type);
    t.Long(e + 4, n);
    t.Long(e + 8, value);
    const std::uint64_t bytes = std::uint64_t{n} * static_cast<std::uint64_t>(FieldTypeSize(type));
    if (bytes > 4) {
      if (value + bytes > t.Size()) return false;
      ranges.push_back({value, value + bytes});
    }
    entries.push_back({static_cast<std::uint16_t>(tag), n, value});
  }
  t.Long(static_cast<std::size_t>(end - 4), next);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ExifWithoutThumbnail(
    std::span<const std::uint8_t> segment) {
  const std::optional<TExifBlock> opened = TExifBlock::Open(segment);
  if (!opened) return std::nullopt;
  const TExifBlock& t = *opened;
  std::uint32_t ifd0 = 0, ifd1 = 0;
  t.Long(4, ifd0);
  // Everything but the thumbnail: IFD0 and the directories it leads to.
  std::vector<TRange> kept;
  std::vector<TEntry> entries;
  if (!WalkDirectory(t, ifd0, kept, entries, ifd1) || ifd1 == 0) return std::nullopt;
  std::vector<std::uint32_t> subs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TEntry e = entries[i];  // a copy: the walk below appends to `entries`
    if ((e.Tag == kExifIfdTag || e.Tag == kGpsIfdTag || e.Tag == kInteropIfdTag) &&
        std::find(subs.begin(), subs.end(), e.Value) == subs.end() && subs.size() < 8) {
      subs.push_back(e.Value);
      std::uint32_t ignored = 0;
      if (!WalkDirectory(t, e.Value, kept, entries, ignored)) return std::nullopt;
    }
  }
  // The thumbnail: IFD1, its values and the picture data it points to.
  std::vector<TRange> thumb;
  std::vector<TEntry> thumbEntries;
  std::uint32_t ignored = 0;
  if (!WalkDirectory(t, ifd1, thumb, thumbEntries, ignored)) return std::nullopt;
  std::uint32_t offset = 0, length = 0;
  for (const TEntry& e : thumbEntries) {
    if ((e.Tag == kThumbOffset || e.Tag == kStripOffsets) && e.Count == 1) offset = e.Value;
    if ((e.Tag == kThumbLength || e.Tag == kStripCounts) && e.Count == 1) length = e.Value;
  }
  if (length > 0) {
    if (std::uint64_t{offset} + length > t.Size()) return std::nullopt;
    thumb.push_back({offset, std::uint64_t{offset} + length});
  }
  std::uint64_t cut = t.Size();
  for (const TRange& r : thumb) cut = std::min(cut, r.Begin);
  for (const TRange& r : kept)
    if (r.End > cut) return std::nullopt;
  const std::size_t newSize = kExifTiffStart + static_cast<std::size_t>(cut);
  std::vector<std::uint8_t> out(segment.begin(), segment.begin() + newSize);
  if (out.size() > 0xFFFF) return std::nullopt;
  out[0] = static_cast<std::uint8_t>(out.size() >> 8);
  out[1] = static_cast<std::uint8_t>(out.size() & 0xFF);
  // The link from IFD0 to IFD1: the four bytes after IFD0's last entry.
  std::uint32_t count = 0;
  t.Word(ifd0, count);
  std::memset(out.data() + kExifTiffStart + ifd0 + 2 + 12 * count, 0, 4);
  return out;
}

}  // namespace quillfen
