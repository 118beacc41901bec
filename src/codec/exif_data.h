// The metadata container of a source picture: the JPEG head segments kept from the file
// (EXIF, IPTC, comment, JFIF header) and the decoded EXIF entries, with the byte-level
// reads and writes that address the kept EXIF segment by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "codec/exif_tags.h"

namespace quillfen {

using TByteString = std::vector<std::uint8_t>;

/// A read outside the bytes of a block. Thrown by the positional reads; the directory walk
/// catches it and ends the walk of the directory it happened in.
class EExifRange : public Error {
 public:
  using Error::Error;
};

/// One marker segment as read from a JPEG file.
struct tSection {
  /// The two length bytes (high byte first) followed by the payload, exactly as in the file;
  /// the 0xFF prefix and the marker code are not part of it.
  TByteString SegmentBytes;
  /// 0xE0 APP0, 0xE1 APP1, 0xED APP13, 0xFE COM, ...; 0 for a block not read from a JPEG
  /// segment (a TIFF file's directory bytes).
  std::int32_t MarkerCode = 0;
  /// The length from the file, counting its two length bytes (= SegmentBytes.size()).
  std::int32_t SegmentLength = 0;
};

/// Byte order and bytes shared by the container and the decoded block. Positions are
/// 1-based: position 1 is SegmentBytes[0]. For an EXIF segment, positions 1-2 are the length,
/// 3-8 "Exif\0\0", 9 the first byte of the TIFF header.
struct tEndInd {
  /// Motorola order ("MM"); false for Intel order ("II").
  bool BigEndian = false;
  TByteString BlockBytes;

  /// The 16-bit value at Position and Position + 1 in the block's byte order.
  /// Throws EExifRange when either byte lies outside BlockBytes.
  std::uint16_t ReadWord16(std::int64_t Position) const;
  /// The 32-bit value of the four bytes from Position. Throws EExifRange outside the block.
  std::uint32_t ReadLong32(std::int64_t Position) const;
};

/// The decoded EXIF block: the entries of every directory walked, in the order found, and
/// where the picture's pixel size stands inside the block. A plain value.
struct TImageInfo : tEndInd {
  std::vector<TTagEntry> TagList;
  std::int32_t BuildMode = kBuildEverything;

  /// Last pixel height (tag 0x0101 or 0xA003) and width (0x0100 or 0xA002) found, where
  /// the EXIF tags 0xA003/0xA002 win over 0x0101/0x0100 found after them; 0 when absent.
  /// Only single SHORT or LONG values are taken, since only those can be rewritten in place.
  std::int32_t PixelHeight = 0, PixelWidth = 0;
  /// Positions of the 4-byte value fields of those entries, and their field types (3 or 4).
  std::int32_t HeightValuePos = 0, WidthValuePos = 0;
  std::uint16_t HeightValueType = 0, WidthValueType = 0;

  // Informative values; nothing in the program relies on them.
  std::string CameraMake;         // 0x010F, up to 32 characters
  std::string CameraModel;        // 0x0110, up to 40 characters
  std::string DateTime;           // 0x0132
  std::string DateTimeOriginal;   // 0x9003
  std::string DateTimeDigitized;  // 0x9004
  std::int32_t DateTimePos = 0, DateTimeOriginalPos = 0, DateTimeDigitizedPos = 0;
  std::string ExifVersion;          // 0x9000, up to 6 characters
  std::int32_t FlashValue = -1;     // 0x9209; -1 when absent
  TByteString MakerNote;            // 0x927C raw bytes
  std::uint32_t NextIfdOffset = 0;  // TIFF offset of the directory after the first one

  std::int32_t TagCount() const { return static_cast<std::int32_t>(TagList.size()); }

  /// A copy of the first entry whose TagDescription equals `Description` without regard to
  /// ASCII case; the empty entry (TagId 0, RawPos 0) when there is none.
  TTagEntry EntryByDescription(const std::string& Description) const;
  /// All bytes of Raw combined into one number in the block's byte order, low 32 bits kept;
  /// 0 for an empty Raw.
  std::uint32_t RawAsInteger(std::span<const std::uint8_t> Raw) const;
};

/// Decoded IPTC datasets of an APP13 segment ("Photoshop 3.0", resource 0x0404).
struct TIPTCdata {
  struct TDataset {
    std::uint8_t Record = 0;
    std::uint8_t Dataset = 0;
    TByteString Value;
  };
  std::vector<TDataset> Datasets;
};

/// The metadata container of one source file. Refilled by every ReadMetadata; between two
/// reads it holds the last file's segments, and only the EXIF segment's bytes are changed
/// (orientation, pixel size). A plain value: copying copies everything. One owner at a time
/// (one container per worker); not thread-safe.
class TimgData : public tEndInd {
 public:
  /// At most this many segments are read from a JPEG file's head.
  static constexpr int kMaxSegments = 20;

  explicit TimgData(std::int32_t BuildMode = kBuildEverything) : BuildMode(BuildMode) {}

  /// Resets the container and reads the metadata of FileName: a JPEG file (".jpg", ".jpeg",
  /// ".jpe") or a TIFF file (".tif", ".tiff", ".nef"), extension in any case. True when a
  /// JPEG kept an EXIF, comment or IPTC segment, or a TIFF file began with a byte-order mark.
  /// Never throws: every failure gives false (or a partial result) and a StatusText.
  bool ReadMetadata(const std::string& FileName);
  /// The same on a file's bytes already in memory; `FileName` only chooses the format by its
  /// extension and is kept as SourceName.
  bool ReadMetadataFromBytes(std::span<const std::uint8_t> Data, const std::string& FileName);

  /// Resets the container and reads an EXIF block taken from a HEIF, WebP or JPEG XL file
  /// (`Tiff` starts with the TIFF header) as if a JPEG file had carried it in its APP1
  /// segment, so it is written into the output like a JPEG source's. `FileName` is kept as
  /// SourceName. False, with nothing kept, when the block is empty, too large for a JPEG
  /// segment or not a valid EXIF block. Never throws.
  bool ReadExifBlock(std::span<const std::uint8_t> Tiff, const std::string& FileName);

  /// Writes the 16-bit Value at Position and Position + 1 of the segment's bytes in the
  /// container's byte order. Decoded entries keep their old raw values. Throws EExifRange
  /// when the two bytes do not lie inside the segment.
  void PutWord16(tSection& Segment, std::uint16_t Value, std::int64_t Position) const;
  /// The same with a 32-bit value in four bytes.
  void PutLong32(tSection& Segment, std::uint32_t Value, std::int64_t Position) const;

  /// The segments read, in file order (SegmentCount of them).
  const std::vector<tSection>& Segments() const { return FSegments; }
  std::int32_t SegmentCount() const { return static_cast<std::int32_t>(FSegments.size()); }

  /// The kept segments; nullptr when none. They point into Segments() and stay valid until
  /// the next read.
  tSection* ExifRef() { return Ref(FExifIndex); }
  const tSection* ExifRef() const { return Ref(FExifIndex); }
  const tSection* IptcRef() const { return Ref(FIptcIndex); }
  const tSection* CommentRef() const { return Ref(FCommentIndex); }
  const tSection* HeaderRef() const { return Ref(FHeaderIndex); }

  /// True while a TIFF file is being read.
  bool FromTiff = false;
  std::int32_t BuildMode;
  std::string SourceName;
  std::filesystem::file_time_type SourceDate{};
  std::int64_t SourceSize = 0;
  /// Informative outcome of the last read: "<none>", "Not an EXIF file", "Illegal Exif
  /// construction", "Incorrect Exif header", "Invalid Exif alignment marker", "Illegally
  /// sized directory".
  std::string StatusText;
  /// The decoded EXIF block; absent when no EXIF segment was kept.
  std::optional<TImageInfo> ExifInfo;
  /// Present when an IPTC segment was kept.
  std::optional<TIPTCdata> IptcInfo;

 private:
  friend class TMetadataReader;
  static constexpr int kNone = -1;
  void Reset();
  tSection* Ref(int index) { return index == kNone ? nullptr : &FSegments[index]; }
  const tSection* Ref(int index) const { return index == kNone ? nullptr : &FSegments[index]; }

  std::vector<tSection> FSegments;
  int FExifIndex = kNone;
  int FIptcIndex = kNone;
  int FCommentIndex = kNone;
  int FHeaderIndex = kNone;
};

}  // namespace quillfen
