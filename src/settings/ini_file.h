// INI files read and written as the Windows profile functions do: case-insensitive sections
// and keys, every other line kept in place, a missing file, section or key gives the
// caller's default, and every write goes to the file at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillfen {

/// The user's number format: the decimal separator and the thousands separator of the
/// locale in the environment (LC_ALL, LC_NUMERIC, LANG).
struct TNumberFormat {
  char DecimalSeparator = '.';
  std::string ThousandSeparator = ",";

  /// The format of the environment's locale, read once; "." and "," when it has none.
  static const TNumberFormat& User();
  /// Plain C format: "." and no thousands separator.
  static TNumberFormat Plain() { return TNumberFormat{'.', ""}; }
};

/// Formats `value` with `decimals` digits after the separator and, when `thousands` is set,
/// the thousands separator between groups of three digits ("1,234.50").
std::string FormatDecimal(double value, int decimals, const TNumberFormat& format, bool thousands);

/// One INI file. The file is read when the object is made; reads are served from what was
/// read plus this object's own writes. Every write replaces the file atomically (a temporary
/// file beside it, then a rename), so a crash never leaves half a file. One object per
/// thread; two objects on one file see each other's writes only when made afterwards.
class TIniFile {
 public:
  /// Reads `path` when it exists; a missing or unreadable file reads as empty.
  explicit TIniFile(std::string path, TNumberFormat format = TNumberFormat::User());

  const std::string& FileName() const { return FPath; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  /// A decimal (or $hex / 0x hex) 32-bit integer; anything else gives `def`.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  /// An integer that is true when it is not 0; a missing or non-numeric value gives `def`.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  /// A decimal in the user's number format; anything else gives `def`.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  /// The keys of a section, in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;

  /// Writers throw Error naming the file when it cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  /// Writes the shortest decimal text that reads back as `value`, in the user's format.
  void WriteFloat(const std::string& section, const std::string& key, double value);
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  struct Line {
    std::string text;     // the line as read or written, without its line end
    std::string section;  // the section it lies in (empty before the first)
  };
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;
  void Save() const;

  std::string FPath;
  TNumberFormat FFormat;
  std::vector<Line> FLines;
  std::string FLineEnd = "\n";
};

/// Parses a whole decimal number as the settings files store them ("-16777216"), also
/// "$FF" and "0xFF"; nullopt for anything else or out of the 32-bit range.
std::optional<int> ParseInteger(const std::string& text);

}  // namespace quillfen
