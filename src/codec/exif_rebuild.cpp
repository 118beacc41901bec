#include "codec/exif_rebuild.h"

#include <algorithm>
#include <cstring>

#include "codec/exif_block.h"
#include "codec/exif_tags.h"

namespace quillfen {
namespace {

constexpr std::size_t kMaxSegment = 0xFFFF;

constexpr std::uint16_t kOrientation = 0x0112, kMakerNote = 0x927C;
constexpr std::uint16_t kPixelWidth = 0xA002, kPixelHeight = 0xA003;
constexpr std::uint16_t kShort = 3, kLong = 4;

// Tags whose values point at data elsewhere in the block that a rebuild does not carry:
// strips, tiles, sub-images and a thumbnail's picture data.
constexpr std::uint16_t kPointsAtData[] = {0x0111, 0x0117, 0x0144, 0x0145, 0x014A, 0x0201, 0x0202};

// The essential entries of the main directory and of the EXIF directory; every GPS entry
// is essential.
constexpr std::uint16_t kEssentialMain[] = {
    0x010E,  // ImageDescription
    0x010F,  // Make
    0x0110,  // Model
    0x0112,  // Orientation, written as 1
    0x0132,  // DateTime
    0x013B,  // Artist
    0x8298,  // Copyright
};
constexpr std::uint16_t kEssentialExif[] = {
    0x829A,  // ExposureTime
    0x829D,  // FNumber
    0x8822,  // ExposureProgram
    0x8827,  // ISO
    0x8830,  // SensitivityType
    0x8832,  // RecommendedExposureIndex
    0x9000,  // ExifVersion
    0x9003,  // DateTimeOriginal
    0x9004,  // DateTimeDigitized
    0x9010,  // OffsetTime
    0x9011,  // OffsetTimeOriginal
    0x9012,  // OffsetTimeDigitized
    0x9201,  // ShutterSpeedValue
    0x9202,  // ApertureValue
    0x9204,  // ExposureBiasValue
    0x920A,  // FocalLength
    0x9290,  // SubSecTime
    0x9291,  // SubSecTimeOriginal
    0x9292,  // SubSecTimeDigitized
    0xA001,  // ColorSpace: how viewers read the pixels
    0xA002,  // PixelXDimension
    0xA003,  // PixelYDimension
    0xA402,  // ExposureMode
    0xA405,  // FocalLengthIn35mmFilm
    0xA432,  // LensSpecification
    0xA433,  // LensMake
    0xA434,  // LensModel
};

template <std::size_t N>
bool Listed(const std::uint16_t (&list)[N], std::uint16_t tag) {
  return std::find(std::begin(list), std::end(list), tag) != std::end(list);
}

// One entry to write: its values as raw bytes in the block's order (at least four, the
// field's own four for a value that fits there).
struct TEntry {
  std::uint16_t Tag = 0, Type = 0;
  std::uint32_t Count = 0;
  std::vector<std::uint8_t> Value;
  std::uint32_t OldOffset = 0;  // where a value longer than four bytes stood
};

struct TDirectory {
  std::vector<TEntry> Entries;
  std::uint32_t Next = 0;  // the link to the directory after it, as read
};

// The directory at `at` with every entry whose values lie inside the block. False when the
// directory itself does not. `copied` counts the value bytes taken by all reads: the values
// of a sound block never overlap, so more than the block's size marks entries that share
// bytes, and those are left out (a few entries could otherwise claim the block many times).
bool ReadDirectory(const TExifBlock& t, std::uint32_t at, TDirectory& dir, std::size_t& copied) {
  if (!t.Has(at, 2)) return false;
  const std::uint32_t count = t.Read(at, 2);
  if (!t.Has(std::uint64_t{at} + 2, 12ull * count + 4)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = at + 2 + 12 * std::size_t{i};
    TEntry entry;
    entry.Tag = static_cast<std::uint16_t>(t.Read(e, 2));
    entry.Type = static_cast<std::uint16_t>(t.Read(e + 2, 2));
    entry.Count = t.Read(e + 4, 4);
    const std::uint64_t bytes = std::uint64_t{entry.Count} * FieldTypeSize(entry.Type);
    if (bytes == 0) continue;  // an unknown type or no values: nothing to carry
    if (bytes <= 4) {
      const auto field = t.Bytes(e + 8, 4);
      entry.Value.assign(field.begin(), field.end());
    } else {
      entry.OldOffset = t.Read(e + 8, 4);
      if (!t.Has(entry.OldOffset, bytes) || bytes > t.Size() - copied) continue;
      copied += static_cast<std::size_t>(bytes);
      const auto values = t.Bytes(entry.OldOffset, static_cast<std::size_t>(bytes));
      entry.Value.assign(values.begin(), values.end());
    }
    dir.Entries.push_back(std::move(entry));
  }
  dir.Next = t.Read(at + 2 + 12 * std::size_t{count}, 4);
  return true;
}

// The offset of a sub-directory entry (one LONG or IFD value), or nothing.
std::optional<std::uint32_t> SubOffset(const TExifBlock& t, const TEntry& e) {
  if ((e.Type != kLong && e.Type != 13) || e.Count != 1) return std::nullopt;
  return TExifBlock(e.Value, t.Big()).Read(0, 4);
}

// Removes the sub-directory entry `tag` from `dir` and reads the directory it points to
// into `sub`; false when there is none or it lies outside the block.
bool TakeSub(const TExifBlock& t, TDirectory& dir, std::uint16_t tag, TDirectory& sub,
             std::size_t& copied) {
  const auto it = std::find_if(dir.Entries.begin(), dir.Entries.end(),
                               [tag](const TEntry& e) { return e.Tag == tag; });
  if (it == dir.Entries.end()) return false;
  const std::optional<std::uint32_t> at = SubOffset(t, *it);
  dir.Entries.erase(it);
  return at && ReadDirectory(t, *at, sub, copied);
}

// Keeps the entries `keep` accepts, the first of each tag, in ascending tag order.
template <typename TKeep>
void Filter(TDirectory& dir, const TKeep& keep) {
  std::vector<TEntry> kept;
  for (TEntry& e : dir.Entries)
    if (keep(e.Tag) &&
        std::none_of(kept.begin(), kept.end(), [&](const TEntry& k) { return k.Tag == e.Tag; }))
      kept.push_back(std::move(e));
  std::stable_sort(kept.begin(), kept.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Tag < b.Tag; });
  dir.Entries = std::move(kept);
}

// One SHORT or LONG value in the block's order, in a value field of four bytes.
TEntry Number(std::uint16_t tag, std::uint16_t type, std::uint32_t value, bool big) {
  TEntry e{tag, type, 1, std::vector<std::uint8_t>(4, 0), 0};
  const std::size_t n = type == kShort ? 2 : 4;
  for (std::size_t i = 0; i < n; ++i)
    e.Value[big ? n - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
  return e;
}

void Put(TDirectory& dir, TEntry entry) {
  const auto it = std::find_if(dir.Entries.begin(), dir.Entries.end(),
                               [&](const TEntry& e) { return e.Tag >= entry.Tag; });
  if (it != dir.Entries.end() && it->Tag == entry.Tag)
    *it = std::move(entry);
  else
    dir.Entries.insert(it, std::move(entry));
}

// The new block, written front to back.
class TWriter {
 public:
  explicit TWriter(bool big) : FBig(big) {
    const std::uint8_t head[] = {static_cast<std::uint8_t>(big ? 'M' : 'I'),
                                 static_cast<std::uint8_t>(big ? 'M' : 'I')};
    FOut.assign(head, head + 2);
    Number(42, 2);
    Number(8, 4);
  }
  std::vector<std::uint8_t>& Out() { return FOut; }
  void Number(std::uint32_t value, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      FOut.push_back(static_cast<std::uint8_t>(value >> (8 * (FBig ? n - 1 - i : i))));
  }
  void SetLong(std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
      FOut[at + i] = static_cast<std::uint8_t>(value >> (8 * (FBig ? 3 - i : i)));
  }

 private:
  bool FBig;
  std::vector<std::uint8_t> FOut;
};

std::size_t DirectorySize(const TDirectory& dir) { return 2 + 12 * dir.Entries.size() + 4; }

struct TLayout {
  TDirectory Main, Exif, Gps, Interop;
  bool HasExif = false, HasGps = false, HasInterop = false;
  std::uint64_t MakerNoteAt = 0;  // the maker note's old offset where it may keep it
};

// Writes the directories one after the other, then the values longer than four bytes, each
// at an even offset; the maker note last, at its old offset when `layout` allows it.
std::optional<std::vector<std::uint8_t>> Write(TLayout& l, bool big) {
  TWriter w(big);
  // The pointer entries go in first, so that every directory has its final size.
  if (l.HasExif) Put(l.Main, ::quillfen::Number(kExifIfdTag, kLong, 0, big));
  if (l.HasExif && l.HasInterop) Put(l.Exif, ::quillfen::Number(kInteropIfdTag, kLong, 0, big));
  if (l.HasGps) Put(l.Main, ::quillfen::Number(kGpsIfdTag, kLong, 0, big));
  std::uint32_t at = 8 + static_cast<std::uint32_t>(DirectorySize(l.Main));
  const std::uint32_t exifAt = at;
  if (l.HasExif) at += static_cast<std::uint32_t>(DirectorySize(l.Exif));
  const std::uint32_t interopAt = at;
  if (l.HasExif && l.HasInterop) at += static_cast<std::uint32_t>(DirectorySize(l.Interop));
  const std::uint32_t gpsAt = at;
  const auto setPointer = [&](TDirectory& dir, std::uint16_t tag, std::uint32_t offset) {
    for (TEntry& e : dir.Entries)
      if (e.Tag == tag) e = ::quillfen::Number(tag, kLong, offset, big);
  };
  setPointer(l.Main, kExifIfdTag, exifAt);
  setPointer(l.Exif, kInteropIfdTag, interopAt);
  setPointer(l.Main, kGpsIfdTag, gpsAt);

  // The values: each long value's offset, the maker note's after all others.
  std::vector<std::pair<TEntry*, std::size_t>> fields;  // entry, where its field is written
  std::vector<TDirectory*> order = {&l.Main};
  if (l.HasExif) order.push_back(&l.Exif);
  if (l.HasExif && l.HasInterop) order.push_back(&l.Interop);
  if (l.HasGps) order.push_back(&l.Gps);
  for (TDirectory* dir : order) {
    w.Number(static_cast<std::uint32_t>(dir->Entries.size()), 2);
    for (TEntry& e : dir->Entries) {
      w.Number(e.Tag, 2);
      w.Number(e.Type, 2);
      w.Number(e.Count, 4);
      fields.emplace_back(&e, w.Out().size());
      w.Out().insert(w.Out().end(), e.Value.begin(), e.Value.begin() + 4);
    }
    w.Number(0, 4);  // no directory follows: the thumbnail's IFD1 is not written
  }
  TEntry* makerNote = nullptr;
  std::size_t makerNoteField = 0;
  for (auto [e, field] : fields) {
    if (e->Value.size() <= 4) continue;
    if (e->Tag == kMakerNote && !makerNote) {
      makerNote = e, makerNoteField = field;
      continue;
    }
    if (w.Out().size() % 2) w.Out().push_back(0);
    w.SetLong(field, static_cast<std::uint32_t>(w.Out().size()));
    w.Out().insert(w.Out().end(), e->Value.begin(), e->Value.end());
  }
  if (makerNote) {
    if (w.Out().size() % 2) w.Out().push_back(0);
    if (l.MakerNoteAt >= w.Out().size() && l.MakerNoteAt <= kMaxSegment)
      w.Out().resize(static_cast<std::size_t>(l.MakerNoteAt), 0);
    w.SetLong(makerNoteField, static_cast<std::uint32_t>(w.Out().size()));
    w.Out().insert(w.Out().end(), makerNote->Value.begin(), makerNote->Value.end());
  }
  if (kExifTiffStart + w.Out().size() > kMaxSegment) return std::nullopt;
  return std::move(w.Out());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RebuildExif(std::span<const std::uint8_t> segment,
                                                     TExifKeep keep) {
  const std::optional<TExifBlock> opened = TExifBlock::Open(segment);
  if (!opened) return std::nullopt;
  const TExifBlock& t = *opened;
  const bool big = t.Big();
  TLayout l;
  std::size_t copied = 0;
  if (!ReadDirectory(t, t.Read(4, 4), l.Main, copied)) return std::nullopt;
  const std::uint32_t ifd1 = l.Main.Next;
  if (keep == TExifKeep::AllButThumbnail && ifd1 == 0) return std::nullopt;
  l.HasExif = TakeSub(t, l.Main, kExifIfdTag, l.Exif, copied);
  l.HasGps = TakeSub(t, l.Main, kGpsIfdTag, l.Gps, copied);
  l.HasInterop = l.HasExif && TakeSub(t, l.Exif, kInteropIfdTag, l.Interop, copied);
  if (keep == TExifKeep::AllButThumbnail) {
    const auto carried = [](std::uint16_t tag) { return !Listed(kPointsAtData, tag); };
    Filter(l.Main, carried);
    Filter(l.Exif, carried);
    Filter(l.Gps, carried);
    Filter(l.Interop, carried);
    // Many maker notes count their inner offsets from the block's start: one stays where it
    // was, behind a gap of zeros if need be, even where the thumbnail lay before it.
    for (const TEntry& e : l.Exif.Entries)
      if (e.Tag == kMakerNote && e.Value.size() > 4) l.MakerNoteAt = e.OldOffset;
  } else {
    Filter(l.Main, [](std::uint16_t tag) { return Listed(kEssentialMain, tag); });
    Filter(l.Exif, [](std::uint16_t tag) { return Listed(kEssentialExif, tag); });
    Filter(l.Gps, [](std::uint16_t) { return true; });
    l.HasInterop = false;
    // The picture is written upright, and its size is set for the output afterwards: the
    // entries stand ready as single LONG values.
    if (std::any_of(l.Main.Entries.begin(), l.Main.Entries.end(),
                    [](const TEntry& e) { return e.Tag == kOrientation; }))
      Put(l.Main, Number(kOrientation, kShort, 1, big));
    l.HasExif = true;
    Put(l.Exif, Number(kPixelWidth, kLong, 1, big));
    Put(l.Exif, Number(kPixelHeight, kLong, 1, big));
    l.HasGps = l.HasGps && !l.Gps.Entries.empty();
  }
  std::optional<std::vector<std::uint8_t>> tiff = Write(l, big);
  if (!tiff) return std::nullopt;
  std::vector<std::uint8_t> out(segment.begin(), segment.begin() + kExifTiffStart);
  out.insert(out.end(), tiff->begin(), tiff->end());
  out[0] = static_cast<std::uint8_t>(out.size() >> 8);
  out[1] = static_cast<std::uint8_t>(out.size() & 0xFF);
  return out;
}

}  // namespace quillfen
