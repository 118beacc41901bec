// Small EXIF and JPEG fixtures built in memory for the metadata tests: TIFF directories with
// chosen tags, offsets and byte order, wrapped into APP1 segments and JPEG heads.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace quillfen::test {

using TBytes = std::vector<std::uint8_t>;

/// A TIFF structure as an EXIF block holds it: header, then directories appended in order.
/// Offsets are counted from the header's first byte.
class TTiffBuilder {
 public:
  struct TEntry {
    std::uint16_t Tag;
    std::uint16_t Type;
    std::uint32_t Count;
    TBytes Value;  // in the block's byte order; more than 4 bytes go after the directory
  };

  explicit TTiffBuilder(bool bigEndian) : FBig(bigEndian) {
    FBytes = {static_cast<std::uint8_t>(bigEndian ? 'M' : 'I'),
              static_cast<std::uint8_t>(bigEndian ? 'M' : 'I')};
    Append(Word(42));
    Append(Long(8));
  }

  TBytes Word(std::uint16_t v) const { return Number(v, 2); }
  TBytes Long(std::uint32_t v) const { return Number(v, 4); }

  TEntry Short(std::uint16_t tag, std::uint16_t v) const { return {tag, 3, 1, Word(v)}; }
  TEntry LongEntry(std::uint16_t tag, std::uint32_t v) const { return {tag, 4, 1, Long(v)}; }
  TEntry Ascii(std::uint16_t tag, const std::string& text) const {
    TBytes b(text.begin(), text.end());
    b.push_back(0);
    return {tag, 2, static_cast<std::uint32_t>(b.size()), b};
  }
  TEntry Rationals(std::uint16_t tag,
                   std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> values) const {
    TBytes b;
    for (auto [n, d] : values) {
      const TBytes nb = Long(n), db = Long(d);
      b.insert(b.end(), nb.begin(), nb.end());
      b.insert(b.end(), db.begin(), db.end());
    }
    return {tag, 5, static_cast<std::uint32_t>(values.size()), b};
  }

  /// Appends a directory with its out-of-line values behind it; returns its offset.
  std::uint32_t AddIfd(const std::vector<TEntry>& entries, std::uint32_t next = 0) {
    const auto at = static_cast<std::uint32_t>(FBytes.size());
    std::uint32_t data = at + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    TBytes values;
    Append(Word(static_cast<std::uint16_t>(entries.size())));
    for (const TEntry& e : entries) {
      Append(Word(e.Tag));
      Append(Word(e.Type));
      Append(Long(e.Count));
      if (e.Value.size() <= 4) {
        TBytes field = e.Value;
        field.resize(4, 0);
        Append(field);
      } else {
        Append(Long(data + static_cast<std::uint32_t>(values.size())));
        values.insert(values.end(), e.Value.begin(), e.Value.end());
        if (values.size() % 2) values.push_back(0);
      }
    }
    Append(Long(next));
    Append(values);
    return at;
  }
  /// Offset of the 4-byte value field of entry `index` of the directory at `ifd`.
  static std::uint32_t ValueField(std::uint32_t ifd, int index) { return ifd + 2 + 12 * index + 8; }
  /// Overwrites the 32-bit value at `offset`.
  void PatchLong(std::uint32_t offset, std::uint32_t v) {
    const TBytes b = Long(v);
    std::copy(b.begin(), b.end(), FBytes.begin() + offset);
  }
  const TBytes& Bytes() const { return FBytes; }

 private:
  TBytes Number(std::uint32_t v, int n) const {
    TBytes b(n);
    for (int i = 0; i < n; ++i) b[FBig ? n - 1 - i : i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  }
  void Append(const TBytes& b) { FBytes.insert(FBytes.end(), b.begin(), b.end()); }

  bool FBig;
  TBytes FBytes;
};

/// A marker segment: FF, code, length (counting itself), payload.
inline TBytes Segment(std::uint8_t code, const TBytes& payload) {
  const std::size_t length = payload.size() + 2;
  TBytes b = {0xFF, code, static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length & 0xFF)};
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

/// An APP1 EXIF segment around a TIFF structure.
inline TBytes ExifSegment(const TBytes& tiff) {
  TBytes payload = {'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), tiff.begin(), tiff.end());
  return Segment(0xE1, payload);
}

inline TBytes Jfif() { return Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}); }
inline TBytes Comment(const std::string& text) {
  return Segment(0xFE, TBytes(text.begin(), text.end()));
}
inline TBytes Dqt() { return Segment(0xDB, TBytes(65, 1)); }
inline TBytes Sof0() { return Segment(0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0}); }
inline TBytes Dht() { return Segment(0xC4, TBytes(20, 0)); }
inline TBytes Sos() { return Segment(0xDA, {1, 1, 0, 0, 63, 0}); }

/// FF D8 followed by the given segments.
inline TBytes JpegHead(std::initializer_list<TBytes> segments) {
  TBytes b = {0xFF, 0xD8};
  for (const TBytes& s : segments) b.insert(b.end(), s.begin(), s.end());
  return b;
}

/// A small EXIF block: IFD0 with Make and Orientation, an EXIF directory with the pixel size
/// as SHORT or LONG.
inline TBytes CameraTiff(bool bigEndian, std::uint16_t orientation, bool longSize,
                         std::uint32_t width, std::uint32_t height) {
  TTiffBuilder t(bigEndian);
  const std::uint32_t ifd0 = t.AddIfd(
      {t.Ascii(0x010F, "Quillfen Camera"), t.Short(0x0112, orientation), t.LongEntry(0x8769, 0)});
  const auto size = [&](std::uint16_t tag, std::uint32_t v) {
    return longSize ? t.LongEntry(tag, v) : t.Short(tag, static_cast<std::uint16_t>(v));
  };
  const std::uint32_t exif = t.AddIfd({size(0xA002, width), size(0xA003, height)});
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 2), exif);
  return t.Bytes();
}

}  // namespace quillfen::test
