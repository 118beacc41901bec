// The EXIF tag tables (TIFF/EXIF tags and GPS tags), the entry record that the decoded block
// lists, and the display texts of values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillfen {

/// What an entry list holds: display texts, entries, or both (the program uses both).
constexpr std::int32_t kBuildDisplayTexts = 2;
constexpr std::int32_t kBuildEntries = 4;
constexpr std::int32_t kBuildEverything = 255;

/// Which table a directory's tags are looked up in.
enum class TDirectoryKind { Exif = 1, Gps = 2 };

struct TTagEntry;
/// Makes the display text of an entry whose RawBytes and FieldType are set.
using TTagFormatter = std::string (*)(const TTagEntry& entry, bool bigEndian);

/// One entry of a decoded block, and the layout of the tables' definitions.
struct TTagEntry {
  std::int32_t TableId = 0;  // 0 in the tag tables
  std::uint16_t FieldType = 0;
  std::uint16_t IptcCode = 0;
  std::uint16_t TagId = 0;  // 0 marks the empty entry
  std::string TagName;
  std::string TagDescription;
  /// Coded values and their meanings, "1:Normal,3:Rotated 180°,...".
  std::string ValueCodes;
  std::string ValueText;
  std::vector<std::uint8_t> RawBytes;
  /// Position of the value's first byte in the EXIF segment's bytes (1-based).
  std::int32_t RawPos = 0;
  std::string FormatText;
  std::int32_t ByteCount = 0;
  TTagFormatter Formatter = nullptr;
};

/// Size in bytes of one value of a TIFF field type (1 BYTE .. 12 DOUBLE); 0 for any other.
int FieldTypeSize(std::uint32_t fieldType);

/// All bytes combined into one number, first byte most significant for Motorola order and
/// last byte most significant for Intel order; the low 32 bits are kept.
std::uint32_t CombineBytes(std::span<const std::uint8_t> raw, bool bigEndian);

/// The number a value stands for: integer types give CombineBytes of the raw bytes (no sign
/// extension), RATIONAL and SRATIONAL the first four bytes over the next four (0 for a zero
/// or missing denominator), every other type 0.
double ValueNumber(std::uint16_t fieldType, std::span<const std::uint8_t> raw, bool bigEndian);

/// The table's definition of `tagId` in the table of `kind`; the empty entry (TagId 0) when
/// the table has none. Tables are built once, read-only afterwards, safe from any thread.
const TTagEntry& FindTagDefinition(TDirectoryKind kind, std::uint16_t tagId);

/// The description made from a tag name: a blank before every capital A-Z that follows a
/// character which is not a capital ("ExifImageWidth" -> "Exif Image Width").
std::string DescriptionFromName(const std::string& name);

/// A readable text of an entry's value, made from RawBytes by its Formatter, its value
/// code list or its field type. Long values are shortened.
std::string MakeDisplayText(const TTagEntry& entry, bool bigEndian);

}  // namespace quillfen
