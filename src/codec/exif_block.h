#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quillfen {

/// Where the TIFF block starts in an APP1 segment: 2 length bytes and "Exif\0\0".
inline constexpr std::size_t kExifTiffStart = 8;
/// The tags of the directories that hang off the main one.
inline constexpr std::uint16_t kExifIfdTag = 0x8769, kGpsIfdTag = 0x8825, kInteropIfdTag = 0xA005;

/// Reads of an EXIF segment's TIFF block in the block's byte order, every one checked
/// against the block's end. A view: the bytes belong to the caller and must outlive it.
class TExifBlock {
 public:
  /// The TIFF block of `segment` (an APP1 segment with its length bytes), or nothing when
  /// the segment is too short, not EXIF, or of neither byte order.
  static std::optional<TExifBlock> Open(std::span<const std::uint8_t> segment);
  /// A view of `bytes` in big-endian (`big`) or little-endian order.
  TExifBlock(std::span<const std::uint8_t> bytes, bool big) : FBytes(bytes), FBig(big) {}

  std::size_t Size() const { return FBytes.size(); }
  bool Big() const { return FBig; }
  bool Has(std::uint64_t at, std::uint64_t n) const {
    return at <= FBytes.size() && n <= FBytes.size() - at;
  }
  /// The n-byte (n <= 4) value at `at`; callers check Has first.
  std::uint32_t Read(std::size_t at, std::size_t n) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value = (value << 8) | FBytes[at + (FBig ? i : n - 1 - i)];
    return value;
  }
  /// A checked 2- or 4-byte read: false, and `value` untouched, past the block's end.
  bool Word(std::size_t at, std::uint32_t& value) const { return Checked(at, 2, value); }
  bool Long(std::size_t at, std::uint32_t& value) const { return Checked(at, 4, value); }
  std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t n) const {
    return FBytes.subspan(at, n);
  }

 private:
  bool Checked(std::size_t at, std::size_t n, std::uint32_t& value) const {
    if (!Has(at, n)) return false;
    value = Read(at, n);
    return true;
  }
  std::span<const std::uint8_t> FBytes;
  bool FBig;
};

}  // namespace quillfen
