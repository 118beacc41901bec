/*
 * Holds the tag tables for the main, EXIF and GPS directories and turns an entry's raw bytes into
 * display text. Each table is a fixed array of definitions that BuildTable folds once into a map
 * keyed by tag id; FindTagDefinition hands back the matching template entry with its name, spaced
 * description, code list and optional formatter. MakeDisplayText then takes such an entry, filled
 * with raw bytes and a field type, and uses its formatter if set, otherwise a code-list meaning,
 * text, numbers or a hex dump. Every reader takes the block's byte order as `bigEndian` and
 * combines bytes through CombineBytes.
 */
#include "codec/exif_tags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace quillfen {
namespace {

// One row of a table. `Codes` is a list of "value:meaning" items searched by LookUpCode; it
// defaults to empty, so such a tag never shows a meaning. `Formatter`, when set, replaces the
// default display entirely.
struct TDefinition {
  std::uint16_t Id;
  const char* Name;
  const char* Codes = "";
  TTagFormatter Formatter = nullptr;
};

// Declared ahead because the definition arrays below refer to these formatters before their bodies
// appear.
std::string FormatFraction(const TTagEntry& entry, bool bigEndian);
std::string FormatExposureTime(const TTagEntry& entry, bool bigEndian);
std::string FormatFNumber(const TTagEntry& entry, bool bigEndian);
std::string FormatVersion(const TTagEntry& entry, bool bigEndian);
std::string FormatDegrees(const TTagEntry& entry, bool bigEndian);

// clang-format off
const TDefinition kExifDefinitions[] = {
  {0x0001, "InteropIndex"}, {0x0002, "InteropVersion", "", FormatVersion},
  {0x000B, "ProcessingSoftware"}, {0x00FE, "NewSubfileType"}, {0x00FF, "SubfileType"},
  {0x0100, "ImageWidth"}, {0x0101, "ImageLength"}, {0x0102, "BitsPerSample"},
  {0x0103, "Compression", "1:Uncompressed,2:CCITT 1D,3:T4/Group 3 Fax,4:T6/Group 4 Fax,5:LZW,6:JPEG (old-style),7:JPEG,8:Adobe Deflate,32773:PackBits"},
  {0x0106, "PhotometricInterpretation", "0:WhiteIsZero,1:BlackIsZero,2:RGB,3:RGB Palette,4:Transparency Mask,5:CMYK,6:YCbCr,8:CIELab"},
  {0x010A, "FillOrder"}, {0x010D, "DocumentName"}, {0x010E, "ImageDescription"},
  {0x010F, "Make"}, {0x0110, "Model"}, {0x0111, "StripOffsets"},
  {0x0112, "Orientation", "1:Normal,3:Rotated 180\xC2\xB0,6:CounterClockwise 90\xC2\xB0,8:Clockwise 90\xC2\xB0"},
  {0x0115, "SamplesPerPixel"}, {0x0116, "RowsPerStrip"}, {0x0117, "StripByteCounts"},
  {0x011A, "XResolution", "", FormatFraction}, {0x011B, "YResolution", "", FormatFraction},
  {0x011C, "PlanarConfiguration", "1:Chunky,2:Planar"}, {0x0128, "ResolutionUnit", "1:None,2:Inch,3:Centimeter"},
  {0x012D, "TransferFunction"}, {0x0131, "Software"}, {0x0132, "DateTime"}, {0x013B, "Artist"},
  {0x013C, "HostComputer"}, {0x013D, "Predictor"}, {0x013E, "WhitePoint"},
  {0x013F, "PrimaryChromaticities"}, {0x0140, "ColorMap"}, {0x0142, "TileWidth"},
  {0x0143, "TileLength"}, {0x0144, "TileOffsets"}, {0x0145, "TileByteCounts"},
  {0x014A, "SubIFDs"}, {0x0152, "ExtraSamples"}, {0x0153, "SampleFormat"},
  {0x0201, "JPEGInterchangeFormat"}, {0x0202, "JPEGInterchangeFormatLength"},
  {0x0211, "YCbCrCoefficients"}, {0x0212, "YCbCrSubSampling"},
  {0x0213, "YCbCrPositioning", "1:Centered,2:Co-sited"}, {0x0214, "ReferenceBlackWhite"},
  {0x02BC, "XMLPacket"}, {0x1000, "RelatedImageFileFormat"}, {0x1001, "RelatedImageWidth"},
  {0x1002, "RelatedImageLength"}, {0x4746, "Rating"}, {0x4749, "RatingPercent"},
  {0x828D, "CFARepeatPatternDim"}, {0x828E, "CFAPattern2"}, {0x8298, "Copyright"},
  {0x829A, "ExposureTime", "", FormatExposureTime}, {0x829D, "FNumber", "", FormatFNumber},
  {0x83BB, "IPTCNAA"}, {0x8649, "ImageResources"}, {0x8769, "ExifOffset"},
  {0x8773, "InterColorProfile"},
  {0x8822, "ExposureProgram", "0:Not Defined,1:Manual,2:Program AE,3:Aperture-priority AE,4:Shutter speed priority AE,5:Creative (Slow speed),6:Action (High speed),7:Portrait,8:Landscape"},
  {0x8824, "SpectralSensitivity"}, {0x8825, "GPSInfo"}, {0x8827, "ISOSpeedRatings"},
  {0x8828, "OECF"}, {0x8830, "SensitivityType"}, {0x8832, "RecommendedExposureIndex"},
  {0x9000, "ExifVersion", "", FormatVersion}, {0x9003, "DateTimeOriginal"},
  {0x9004, "DateTimeDigitized"}, {0x9010, "OffsetTime"}, {0x9011, "OffsetTimeOriginal"},
  {0x9012, "OffsetTimeDigitized"}, {0x9101, "ComponentsConfiguration"},
  {0x9102, "CompressedBitsPerPixel", "", FormatFraction}, {0x9201, "ShutterSpeedValue", "", FormatFraction},
  {0x9202, "ApertureValue", "", FormatFraction}, {0x9203, "BrightnessValue", "", FormatFraction},
  {0x9204, "ExposureBiasValue", "", FormatFraction}, {0x9205, "MaxApertureValue", "", FormatFraction},
  {0x9206, "SubjectDistance", "", FormatFraction},
  {0x9207, "MeteringMode", "0:Unknown,1:Average,2:Center-weighted average,3:Spot,4:Multi-spot,5:Multi-segment,6:Partial,255:Other"},
  {0x9208, "LightSource", "0:Unknown,1:Daylight,2:Fluorescent,3:Tungsten,4:Flash,9:Fine Weather,10:Cloudy,11:Shade,17:Standard Light A,18:Standard Light B,19:Standard Light C,20:D55,21:D65,22:D75,23:D50,24:ISO Studio Tungsten,255:Other"},
  {0x9209, "Flash", "0:No Flash,1:Fired,5:Fired, Return not detected,7:Fired, Return detected,9:On, Fired,16:Off, Did not fire,24:Auto, Did not fire,25:Auto, Fired,32:No flash function,65:Fired, Red-eye reduction,89:Auto, Fired, Red-eye reduction"},
  {0x920A, "FocalLength", "", FormatFraction}, {0x9214, "SubjectArea"}, {0x927C, "MakerNote"},
  {0x9286, "UserComment"}, {0x9290, "SubSecTime"}, {0x9291, "SubSecTimeOriginal"},
  {0x9292, "SubSecTimeDigitized"}, {0x9C9B, "XPTitle"}, {0x9C9C, "XPComment"},
  {0x9C9D, "XPAuthor"}, {0x9C9E, "XPKeywords"}, {0x9C9F, "XPSubject"},
  {0xA000, "FlashPixVersion", "", FormatVersion}, {0xA001, "ColorSpace", "1:sRGB,2:Adobe RGB,65535:Uncalibrated"},
  {0xA002, "ExifImageWidth"}, {0xA003, "ExifImageLength"}, {0xA004, "RelatedSoundFile"},
  {0xA005, "InteroperabilityOffset"}, {0xA20B, "FlashEnergy", "", FormatFraction},
  {0xA20C, "SpatialFrequencyResponse"}, {0xA20E, "FocalPlaneXResolution", "", FormatFraction},
  {0xA20F, "FocalPlaneYResolution", "", FormatFraction},
  {0xA210, "FocalPlaneResolutionUnit", "1:None,2:Inch,3:Centimeter,4:Millimeter,5:Micrometer"},
  {0xA214, "SubjectLocation"}, {0xA215, "ExposureIndex", "", FormatFraction},
  {0xA217, "SensingMethod", "1:Not defined,2:One-chip color area,3:Two-chip color area,4:Three-chip color area,5:Color sequential area,7:Trilinear,8:Color sequential linear"},
  {0xA300, "FileSource", "1:Film Scanner,2:Reflection Print Scanner,3:Digital Camera"},
  {0xA301, "SceneType", "1:Directly photographed"}, {0xA302, "CFAPattern"},
  {0xA401, "CustomRendered", "0:Normal,1:Custom"}, {0xA402, "ExposureMode", "0:Auto,1:Manual,2:Auto bracket"},
  {0xA403, "WhiteBalance", "0:Auto,1:Manual"}, {0xA404, "DigitalZoomRatio", "", FormatFraction},
  {0xA405, "FocalLengthIn35mmFilm"},
  {0xA406, "SceneCaptureType", "0:Standard,1:Landscape,2:Portrait,3:Night"},
  {0xA407, "GainControl", "0:None,1:Low gain up,2:High gain up,3:Low gain down,4:High gain down"},
  {0xA408, "Contrast", "0:Normal,1:Low,2:High"}, {0xA409, "Saturation", "0:Normal,1:Low,2:High"},
  {0xA40A, "Sharpness", "0:Normal,1:Soft,2:Hard"}, {0xA40B, "DeviceSettingDescription"},
  {0xA40C, "SubjectDistanceRange", "0:Unknown,1:Macro,2:Close,3:Distant"},
  {0xA420, "ImageUniqueID"}, {0xA430, "CameraOwnerName"}, {0xA431, "BodySerialNumber"},
  {0xA432, "LensSpecification"}, {0xA433, "LensMake"}, {0xA434, "LensModel"},
  {0xA435, "LensSerialNumber"}, {0xA500, "Gamma", "", FormatFraction}, {0xC4A5, "PrintIM"},
  {0xEA1C, "Padding"}, {0xEA1D, "OffsetSchema"},
};

// GPS ids reuse the small numbers of the main table (0x0001 is InteropIndex there and
// GPSLatitudeRef here), so they need a separate table chosen by directory kind.
const TDefinition kGpsDefinitions[] = {
  {0x0000, "GPSVersionID"}, {0x0001, "GPSLatitudeRef"}, {0x0002, "GPSLatitude", "", FormatDegrees},
  {0x0003, "GPSLongitudeRef"}, {0x0004, "GPSLongitude", "", FormatDegrees},
  {0x0005, "GPSAltitudeRef", "0:Above Sea Level,1:Below Sea Level"},
  {0x0006, "GPSAltitude", "", FormatFraction}, {0x0007, "GPSTimeStamp", "", FormatDegrees},
  {0x0008, "GPSSatellites"}, {0x0009, "GPSStatus"}, {0x000A, "GPSMeasureMode"},
  {0x000B, "GPSDOP", "", FormatFraction}, {0x000C, "GPSSpeedRef"}, {0x000D, "GPSSpeed", "", FormatFraction},
  {0x000E, "GPSTrackRef"}, {0x000F, "GPSTrack", "", FormatFraction}, {0x0010, "GPSImgDirectionRef"},
  {0x0011, "GPSImgDirection", "", FormatFraction}, {0x0012, "GPSMapDatum"},
  {0x0013, "GPSDestLatitudeRef"}, {0x0014, "GPSDestLatitude", "", FormatDegrees},
  {0x0015, "GPSDestLongitudeRef"}, {0x0016, "GPSDestLongitude", "", FormatDegrees},
  {0x0017, "GPSDestBearingRef"}, {0x0018, "GPSDestBearing", "", FormatFraction},
  {0x0019, "GPSDestDistanceRef"}, {0x001A, "GPSDestDistance", "", FormatFraction},
  {0x001B, "GPSProcessingMethod"}, {0x001C, "GPSAreaInformation"}, {0x001D, "GPSDateStamp"},
};
// clang-format on

using TTable = std::map<std::uint16_t, TTagEntry>;

// Builds a map from tag id to template entry. A repeated id would let the later row overwrite the
// earlier one. The description is derived from the name, so "ExposureTime" becomes "Exposure
// Time".
template <std::size_t N>
TTable BuildTable(const TDefinition (&definitions)[N]) {
  TTable table;
  for (const auto& d : definitions) {
    TTagEntry& e = table[d.Id];
    e.TagId = d.Id;
    e.TagName = d.Name;
    e.TagDescription = DescriptionFromName(d.Name);
    e.ValueCodes = d.Codes;
    e.Formatter = d.Formatter;
  }
  return table;
}

// A rational value pair at `index` (0-based) of the raw bytes; false when it is cut off.
bool RationalAt(const TTagEntry& entry, bool bigEndian, std::size_t index, double& value) {
  // Each rational takes eight bytes, numerator then denominator, so index 2 needs bytes 16 to 23
  // and fails on anything shorter than 24.
  const std::size_t at = index * 8;
  if (at + 8 > entry.RawBytes.size()) return false;
  const std::span<const std::uint8_t> raw(entry.RawBytes);
  std::uint32_t num = CombineBytes(raw.subspan(at, 4), bigEndian);
  std::uint32_t den = CombineBytes(raw.subspan(at + 4, 4), bigEndian);
  // Type 10 is signed: both halves are reinterpreted as int32, so numerator 0xFFFFFFFF over 3
  // gives -1/3. A zero denominator yields 0 instead of dividing.
  if (entry.FieldType == 10) {
    value = den == 0 ? 0.0
                     : static_cast<double>(static_cast<std::int32_t>(num)) /
                           static_cast<std::int32_t>(den);
  } else {
    value = den == 0 ? 0.0 : static_cast<double>(num) / den;
  }
  return true;
}

// The 64-byte buffer truncates longer output, as snprintf always terminates within its size.
std::string Printf(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// Shows only the first rational with four significant digits (72/1 gives "72"); other types or
// cut-off data give an empty string.
std::string FormatFraction(const TTagEntry& entry, bool bigEndian) {
  double v = 0;
  if ((entry.FieldType != 5 && entry.FieldType != 10) || !RationalAt(entry, bigEndian, 0, v))
    return "";
  return Printf("%.4g", v);
}

// Times under a second show as a reciprocal: 1/250 gives v = 0.004 and "1/250 s"; 2/1 gives "2 s".
// Zero, negative or signed-typed values give an empty string.
std::string FormatExposureTime(const TTagEntry& entry, bool bigEndian) {
  double v = 0;
  if (entry.FieldType != 5 || !RationalAt(entry, bigEndian, 0, v) || v <= 0) return "";
  if (v < 1) return "1/" + Printf("%.0f", 1 / v) + " s";
  return Printf("%.4g", v) + " s";
}

// 28/10 gives "F2.8".
std::string FormatFNumber(const TTagEntry& entry, bool bigEndian) {
  double v = 0;
  if (entry.FieldType != 5 || !RationalAt(entry, bigEndian, 0, v)) return "";
  return "F" + Printf("%.1f", v);
}

// Keeps only printable ASCII bytes, so the four bytes '0','2','3','0' show as "0230"; byte order
// plays no part.
std::string FormatVersion(const TTagEntry& entry, bool) {
  std::string text;
  for (std::uint8_t b : entry.RawBytes)
    if (b >= 0x20 && b < 0x7F) text += static_cast<char>(b);
  return text;
}

// Three rationals: degrees, minutes, seconds (or hours, minutes, seconds).
std::string FormatDegrees(const TTagEntry& entry, bool bigEndian) {
  // All three rationals must be present: 51/1, 30/1 and 1234/100 give "51 30 12.34".
  double d = 0, m = 0, s = 0;
  if (entry.FieldType != 5 || !RationalAt(entry, bigEndian, 0, d) ||
      !RationalAt(entry, bigEndian, 1, m) || !RationalAt(entry, bigEndian, 2, s))
    return "";
  return Printf("%.0f", d) + " " + Printf("%.0f", m) + " " + Printf("%.4g", s);
}

// The meaning of `value` in a code list "1:Normal,3:Rotated 180°,..."; empty when absent.
std::string LookUpCode(const std::string& codes, std::uint32_t value) {
  // Matches an item by the prefix "value:", so value 3 finds "3:..." but not "32:...", whose
  // second character differs. Empty codes skip the loop and give "".
  const std::string key = std::to_string(value) + ":";
  std::size_t at = 0;
  while (at < codes.size()) {
    // In the Flash list, the comma after "5:Fired" is followed by a blank, so the search moves on
    // and the item becomes "5:Fired, Return not detected".
    std::size_t end = codes.find(',', at);
    // A meaning may contain ", " (as in "Fired, Return detected"); items start after a
    // comma that is not followed by a blank.
    while (end != std::string::npos && end + 1 < codes.size() && codes[end + 1] == ' ')
      end = codes.find(',', end + 1);
    // When no further separator exists, npos as the length takes the rest of the string as the
    // last item.
    const std::string item = codes.substr(at, end == std::string::npos ? end : end - at);
    if (item.rfind(key, 0) == 0) return item.substr(key.size());
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return "";
}

// Caps both the bytes shown in a hex dump and the number of integers listed for one entry.
constexpr std::size_t kMaxShownBytes = 64;

// ASCII values usually end in a NUL; text stops at the first zero byte, and bytes above 0x7F pass
// through unchanged.
std::string TextOf(const std::vector<std::uint8_t>& raw) {
  std::string text;
  for (std::uint8_t b : raw) {
    if (b == 0) break;
    text += static_cast<char>(b);
  }
  return text;
}

// Two upper-case hex digits per byte, separated by blanks: {0x0A, 0xFF} gives "0A FF". Beyond 64
// bytes the dump ends with " ...".
std::string HexOf(const std::vector<std::uint8_t>& raw) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  const std::size_t n = std::min(raw.size(), kMaxShownBytes);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) text += ' ';
    text += digits[raw[i] >> 4];
    text += digits[raw[i] & 15];
  }
  if (raw.size() > n) text += " ...";
  return text;
}

}  // namespace

// Bytes per value for the TIFF field types 1 to 12 (SHORT 2, LONG 4, RATIONAL 8). Type 0 and
// anything above 12 give 0, which ReadDirectory treats as an unknown type and skips.
int FieldTypeSize(std::uint32_t fieldType) {
  static constexpr int kSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return fieldType <= 12 ? kSizes[fieldType] : 0;
}

// Folds the bytes into one unsigned value in the given order: {0x01, 0x02} is 258 big-endian and
// 513 little-endian. An empty span gives 0; past four bytes the earliest-folded ones shift out.
std::uint32_t CombineBytes(std::span<const std::uint8_t> raw, bool bigEndian) {
  std::uint32_t value = 0;
  if (bigEndian) {
    for (std::uint8_t b : raw) value = (value << 8) | b;
  } else {
    for (auto it = raw.rbegin(); it != raw.rend(); ++it) value = (value << 8) | *it;
  }
  return value;
}

// Integer types fold the whole span, so the caller passes one value's bytes; the signed types read
// as unsigned here. Rationals use the first eight bytes; text, undefined and float types give 0.
double ValueNumber(std::uint16_t fieldType, std::span<const std::uint8_t> raw, bool bigEndian) {
  switch (fieldType) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 8:
    case 9:
      return CombineBytes(raw, bigEndian);
    case 5:
    case 10: {
      if (raw.size() < 8) return 0;
      const std::uint32_t den = CombineBytes(raw.subspan(4, 4), bigEndian);
      return den == 0 ? 0.0 : CombineBytes(raw.subspan(0, 4), bigEndian) / double(den);
    }
    default:
      return 0;
  }
}

// The tables are function-local statics, built on the first call with initialization the language
// makes thread-safe. An unknown id returns a reference to a default entry, never a dangling one;
// any kind but Gps uses the EXIF table.
const TTagEntry& FindTagDefinition(TDirectoryKind kind, std::uint16_t tagId) {
  static const TTable exifTable = BuildTable(kExifDefinitions);
  static const TTable gpsTable = BuildTable(kGpsDefinitions);
  static const TTagEntry empty;
  const TTable& table = kind == TDirectoryKind::Gps ? gpsTable : exifTable;
  const auto it = table.find(tagId);
  return it == table.end() ? empty : it->second;
}

// Inserts a blank before each capital that follows a non-capital, so runs of capitals stay joined:
// "ISOSpeedRatings" becomes "ISOSpeed Ratings".
std::string DescriptionFromName(const std::string& name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (i > 0 && isCapital(name[i]) && !isCapital(name[i - 1])) text += ' ';
    text += name[i];
  }
  return text;
}

// A formatter takes precedence whatever the field type; the formatters return empty text on a type
// they do not expect.
std::string MakeDisplayText(const TTagEntry& entry, bool bigEndian) {
  if (entry.Formatter) return entry.Formatter(entry, bigEndian);
  const std::span<const std::uint8_t> raw(entry.RawBytes);
  switch (entry.FieldType) {
    // ASCII text is cut at its NUL and then at 256 characters.
    case 2:
      return TextOf(entry.RawBytes).substr(0, 256);
    case 1:
    case 3:
    case 4:
    case 6:
    case 8:
    case 9: {
      // A meaning for the first value wins: Orientation SHORT 6 shows "CounterClockwise 90°".
      // Without one, up to 64 values are listed in decimal; fewer bytes than one value give an
      // empty string.
      const int size = FieldTypeSize(entry.FieldType);
      if (raw.size() < static_cast<std::size_t>(size)) return "";
      const std::uint32_t first = CombineBytes(raw.subspan(0, size), bigEndian);
      const std::string meaning = LookUpCode(entry.ValueCodes, first);
      if (!meaning.empty()) return meaning;
      std::string text;
      // Integer division drops a trailing partial value, so five bytes of SHORT list two numbers.
      const std::size_t count = std::min(raw.size() / size, kMaxShownBytes);
      for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += std::to_string(CombineBytes(raw.subspan(i * size, size), bigEndian));
      }
      return text;
    }
    // Rationals without a formatter show only their first value.
    case 5:
    case 10: {
      double v = 0;
      return RationalAt(entry, bigEndian, 0, v) ? Printf("%.4g", v) : "";
    }
    // UNDEFINED, floats and unknown types fall back to the hex dump.
    default:
      return HexOf(entry.RawBytes);
  }
}

}  // namespace quillfen
