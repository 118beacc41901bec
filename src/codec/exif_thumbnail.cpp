#include "codec/exif_thumbnail.h"

#include <algorithm>
#include <cstring>

#include "codec/exif_tags.h"

namespace quillfen {
namespace {

constexpr std::size_t kTiffStart = 8;  // 2 length bytes and "Exif\0\0"
constexpr std::uint16_t kExifIfd = 0x8769, kGpsIfd = 0x8825, kInteropIfd = 0xA005;
constexpr std::uint16_t kThumbOffset = 0x0201, kThumbLength = 0x0202;
constexpr std::uint16_t kStripOffsets = 0x0111, kStripCounts = 0x0117;

// Reads of the TIFF block, every one checked against its end.
class TTiff {
 public:
  TTiff(std::span<const std::uint8_t> bytes, bool big) : FBytes(bytes), FBig(big) {}
  std::size_t Size() const { return FBytes.size(); }
  bool Word(std::size_t at, std::uint32_t& value) const { return Read(at, 2, value); }
  bool Long(std::size_t at, std::uint32_t& value) const { return Read(at, 4, value); }

 private:
  bool Read(std::size_t at, std::size_t n, std::uint32_t& value) const {
    if (at > FBytes.size() || n > FBytes.size() - at) return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t b = FBytes[at + (FBig ? i : n - 1 - i)];
      value = (value << 8) | b;
    }
    return true;
  }
  std::span<const std::uint8_t> FBytes;
  bool FBig;
};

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
bool WalkDirectory(const TTiff& t, std::uint32_t at, std::vector<TRange>& ranges,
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
  if (segment.size() < kTiffStart + 8 || std::memcmp(segment.data() + 2, "Exif\0\0", 6) != 0)
    return std::nullopt;
  const std::span<const std::uint8_t> block = segment.subspan(kTiffStart);
  const bool big = block[0] == 'M' && block[1] == 'M';
  if (!big && !(block[0] == 'I' && block[1] == 'I')) return std::nullopt;
  const TTiff t(block, big);
  std::uint32_t ifd0 = 0, ifd1 = 0;
  t.Long(4, ifd0);
  // Everything but the thumbnail: IFD0 and the directories it leads to.
  std::vector<TRange> kept;
  std::vector<TEntry> entries;
  if (!WalkDirectory(t, ifd0, kept, entries, ifd1) || ifd1 == 0) return std::nullopt;
  std::vector<std::uint32_t> subs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TEntry e = entries[i];  // a copy: the walk below appends to `entries`
    if ((e.Tag == kExifIfd || e.Tag == kGpsIfd || e.Tag == kInteropIfd) &&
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
  const std::size_t newSize = kTiffStart + static_cast<std::size_t>(cut);
  std::vector<std::uint8_t> out(segment.begin(), segment.begin() + newSize);
  if (out.size() > 0xFFFF) return std::nullopt;
  out[0] = static_cast<std::uint8_t>(out.size() >> 8);
  out[1] = static_cast<std::uint8_t>(out.size() & 0xFF);
  // The link from IFD0 to IFD1: the four bytes after IFD0's last entry.
  std::uint32_t count = 0;
  t.Word(ifd0, count);
  std::memset(out.data() + kTiffStart + ifd0 + 2 + 12 * count, 0, 4);
  return out;
}

}  // namespace quillfen
