// INI files read and written as the Windows profile functions do: case-insensitive sections
// and keys, every other line kept in place, a missing file, section or key gives the
// caller's default. Writes change the document in memory; each write, or each batch of
// writes, replaces the file once.
#pragma once

#include <cstdint>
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

/// The largest settings file read: far above any real one (a few KB), and a bound on what a
/// damaged or hostile file costs.
constexpr std::uint64_t kMaxSettingsFileBytes = 4u << 20;

/// One INI file. The file is read once, when the object is made (a file above
/// kMaxSettingsFileBytes is refused with an Error and left untouched); reads are served from the
/// document in memory, which holds this object's own writes. A write outside a TIniBatch
/// replaces the file at once; inside one, the writes are kept until the batch commits and
/// then replace the file together. Each replace is atomic (a temporary file beside it,
/// synced, then renamed over it), so the file is always either the old or the new whole.
/// One object per thread; two objects on one file see each other's writes only when made
/// afterwards.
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

  /// Writers throw Error naming the file when it cannot be written (outside a batch); the
  /// file and the document then stay as they were.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  /// Writes the shortest decimal text that reads back as `value`, in the user's format.
  void WriteFloat(const std::string& section, const std::string& key, double value);
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  friend class TIniBatch;
  struct Line {
    std::string text;     // the line as read or written, without its line end
    std::string section;  // the section it lies in (empty before the first)
  };
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;
  /// Whether the document changed (a key set to the value it has changes nothing).
  bool SetString(const std::string& section, const std::string& key, const std::string& value);
  // Runs `edit` on the document and writes the file, or leaves that to the open batch.
  template <class TEdit>
  void Change(TEdit&& edit);
  void BeginBatch();
  void CommitBatch();
  void AbandonBatch();
  void Save() const;

  std::string FPath;
  TNumberFormat FFormat;
  std::vector<Line> FLines;
  std::string FLineEnd = "\n";
  int FBatchDepth = 0;
  bool FChanged = false;          // the document differs from the file (within a batch)
  std::vector<Line> FSavedLines;  // the document as the outermost batch found it
};

/// A group of writes to one TIniFile that reaches the file as one replace: made before the
/// writes, committed after them. Batches nest; only the outermost commit writes, and only
/// when something changed. A batch that ends without Commit (an error on the way) writes
/// nothing and, when outermost, returns the document to where it was at its start.
class TIniBatch {
 public:
  explicit TIniBatch(TIniFile& ini) : FIni(ini) { FIni.BeginBatch(); }
  ~TIniBatch() {
    if (!FDone) FIni.AbandonBatch();
  }
  TIniBatch(const TIniBatch&) = delete;
  TIniBatch& operator=(const TIniBatch&) = delete;

  /// Ends the batch. The outermost commit replaces the file once; it throws Error naming the
  /// file when it cannot be written, leaving the old file whole and the document as it was
  /// at the batch's start.
  void Commit() {
    FDone = true;
    FIni.CommitBatch();
  }

 private:
  TIniFile& FIni;
  bool FDone = false;
};

/// Parses a whole decimal number as the settings files store them ("-16777216"), also
/// "$FF" and "0xFF"; nullopt for anything else or out of the 32-bit range.
std::optional<int> ParseInteger(const std::string& text);

}  // namespace quillfen
