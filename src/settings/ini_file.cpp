/*
 * Keeps an INI file in memory as a list of lines, each tagged with the section it lies in, so
 * comments, blank lines and spacing survive a rewrite. The constructor reads the file once;
 * readers scan the lines through SectionName and ParseKeyValue. Every edit goes through Change,
 * which saves at once or, while a TIniBatch is open, only marks the document changed for the
 * outermost CommitBatch. A failed save puts the lines back as they were before the edit or batch.
 * Float text follows the TNumberFormat given to the object, and ReplaceSettingsFile is the one
 * path to the disk.
 */
#include "settings/ini_file.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/ascii_text.h"
#include "base/error.h"
#include "base/file_io.h"
#include "settings/messages.h"

namespace quillfen {
namespace {

std::string Trim(const std::string& s) {
  // Only space, tab, CR and LF count as blank; an all-blank string gives "", so callers can test
  // for empty lines with Trim(...).empty().
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

constexpr auto& EqualNoCase = SameText;

// A section header "[name]" gives its trimmed name.
std::optional<std::string> SectionName(const std::string& line) {
  const std::string t = Trim(line);
  // A lone "[" is too short and fails here; "[]" passes and names the empty section.
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  // Text after the first ']' is ignored, so "[ Main ] ; note" gives "Main".
  return Trim(t.substr(1, close - 1));
}

struct KeyValue {
  std::string key;
  std::string value;
};

// "key = value" gives the trimmed key and the trimmed value without enclosing quotes.
std::optional<KeyValue> ParseKeyValue(const std::string& line) {
  const std::string t = Trim(line);
  // Comment lines (';' or '#') and section headers never parse as entries, even when they hold
  // '='.
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
  // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c"; this is why
  // WriteString refuses keys with '='.
  const auto eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  KeyValue kv{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
  if (kv.key.empty()) return std::nullopt;
  const std::string& v = kv.value;
  // Quotes are stripped only when the same kind closes the value: "\"abc\"" gives abc, while
  // "\"abc'" and a lone quote stay as written.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    kv.value = v.substr(1, v.size() - 2);
  return kv;
}

// The one place where a settings file reaches the disk: the whole text, written beside the
// file, synced and renamed over it, keeping the old file's permissions. A settings file that
// is a link (kept elsewhere, in a dotfiles folder) is written where the link leads, so the
// link stays. The folder is made when it does not exist yet (the first save of a fresh
// install). Returns 0 or an errno value.
int ReplaceSettingsFile(const std::string& name, const std::string& content) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string path = name;
  // With an error code, is_symlink reports false for a missing file, so a first save keeps `name`
  // as the path.
  if (fs::is_symlink(name, ec)) {
    // weakly_canonical follows the whole link chain, so a link to a link still ends at the real
    // file.
    const fs::path target = fs::weakly_canonical(name, ec);
    if (ec) return ec.value();
    path = target.string();
  }
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  return WriteFileReplacing(path, reinterpret_cast<const std::uint8_t*>(content.data()),
                            content.size(), true, TReplaceOptions{.Sync = true, .KeepMode = true});
}

TNumberFormat FormatOfEnvironment() {
  TNumberFormat format{'.', ""};
  // The "" locale name takes LC_NUMERIC from the environment; if it cannot be made, the format
  // stays "." with no thousands separator.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return format;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  const char* thousands = nl_langinfo_l(THOUSEP, loc);
  // A radix that is not exactly one byte, such as a multi-byte UTF-8 character, leaves the
  // separator as '.', since DecimalSeparator holds a single char.
  if (radix && std::strlen(radix) == 1) format.DecimalSeparator = radix[0];
  if (thousands) format.ThousandSeparator = thousands;
  // The strings from nl_langinfo_l belong to the locale, so both are copied into `format` before
  // it is freed.
  freelocale(loc);
  return format;
}

}  // namespace

const TNumberFormat& TNumberFormat::User() {
  // A function-local static: the environment is read on the first call only, and later locale
  // changes are not seen.
  static const TNumberFormat format = FormatOfEnvironment();
  return format;
}

std::string FormatDecimal(double value, int decimals, const TNumberFormat& format, bool thousands) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // to_chars in fixed form always writes '.', which is then swapped for the format's separator
  // below; for example 1234.5 with 2 decimals gives "1234.50".
  std::string text(buf, res.ptr);
  std::string sign;
  // The sign is set aside so it is not counted as a digit when grouping.
  if (!text.empty() && text.front() == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const auto dot = text.find('.');
  std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (thousands && !format.ThousandSeparator.empty()) {
    // Separators go in from the right, so earlier insert positions stay valid: "1234567" gets one
    // at 4 ("1234,567") and then at 1 ("1,234,567").
    for (int pos = static_cast<int>(whole.size()) - 3; pos > 0; pos -= 3)
      whole.insert(static_cast<std::size_t>(pos), format.ThousandSeparator);
  }
  std::string result = sign + whole;
  if (!fraction.empty()) result += format.DecimalSeparator + fraction;
  return result;
}

std::optional<int> ParseInteger(const std::string& raw) {
  std::string text = Trim(raw);
  bool negative = false;
  // The sign comes before any hex prefix, so "-$10" reads as -16.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.erase(0, 1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.erase(0, 1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.erase(0, 2);
  }
  if (text.empty()) return std::nullopt;
  // Parsed as 64-bit so that 32-bit hex values above INT_MAX still fit before the wrap below.
  std::int64_t value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  // Hex values may spell a colour's full 32 bits ($FF000000).
  if (base == 16 && value > std::numeric_limits<int>::max() && value <= 0xFFFFFFFFLL)
    value -= 0x100000000LL;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

TIniFile::TIniFile(std::string path, TNumberFormat format)
    : FPath(std::move(path)), FFormat(std::move(format)) {
  std::error_code ec;
  // The size is checked before reading; if the size cannot be read (for instance a missing file),
  // the check is skipped and the open below decides.
  const std::uintmax_t size = std::filesystem::file_size(FPath, ec);
  if (!ec && size > kMaxSettingsFileBytes)
    throw Error(
        ReplaceAll(ReplaceAll(TMessageTable::English(TMessage::CliFileTooLarge), "%1%", FPath),
                   "%2%", std::to_string(kMaxSettingsFileBytes >> 20) + " MB"));
  std::ifstream in(FPath, std::ios::binary);
  if (!in) return;
  std::string line;
  std::string section;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // The line end kept for Save is taken from the first line only; a trailing CR is still
      // stripped from every line.
      if (first) FLineEnd = "\r\n";
    }
    first = false;
    // A header line is tagged with its own section, so it moves and is erased together with its
    // entries.
    if (auto name = SectionName(line)) section = *name;
    FLines.push_back(Line{line, section});
  }
}

std::optional<std::string> TIniFile::Find(const std::string& section,
                                          const std::string& key) const {
  for (const Line& line : FLines) {
    // Every block with that section name is searched in file order, and the first matching key
    // wins; header lines are skipped.
    if (!EqualNoCase(line.section, section) || SectionName(line.text)) continue;
    if (auto kv = ParseKeyValue(line.text); kv && EqualNoCase(kv->key, key)) return kv->value;
  }
  return std::nullopt;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  return Find(section, key).value_or(def);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const auto text = Find(section, key);
  if (!text) return def;
  // A value that is present but not a 32-bit integer also gives `def`.
  return ParseInteger(*text).value_or(def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Any non-zero integer is true; words such as "yes" are not numbers and give `def`.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  auto text = Find(section, key);
  if (!text || text->empty()) return def;
  std::string t = *text;
  // The format's separator is turned back into '.' for from_chars; with ',' the stored "1,5" reads
  // as 1.5.
  if (FFormat.DecimalSeparator != '.')
    std::replace(t.begin(), t.end(), FFormat.DecimalSeparator, '.');
  double value = 0;
  const auto res = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must parse, so "1.5 kg" gives `def` rather than 1.5.
  if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return def;
  return value;
}

bool TIniFile::SectionExists(const std::string& section) const {
  // Only a header line counts, so the untagged lines before the first header never make the
  // section "" exist.
  return std::any_of(FLines.begin(), FLines.end(), [&](const Line& l) {
    const auto name = SectionName(l.text);
    return name && EqualNoCase(*name, section);
  });
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(section, key).has_value();
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  for (const Line& line : FLines) {
    if (!EqualNoCase(line.section, section) || SectionName(line.text)) continue;
    // Comments and lines without '=' are left out; a key written twice is listed twice.
    if (auto kv = ParseKeyValue(line.text)) keys.push_back(kv->key);
  }
  return keys;
}

template <class TEdit>
void TIniFile::Change(TEdit&& edit) {
  // Inside a batch the file is left alone; CommitBatch saves once for all the edits.
  if (FBatchDepth > 0) {
    if (edit()) FChanged = true;
    return;
  }
  // A copy is taken before the edit, so a failed save can put the document back to match the file.
  std::vector<Line> before = FLines;
  // An edit that changes nothing does not rewrite the file.
  if (!edit()) return;
  try {
    Save();
  } catch (...) {
    FLines = std::move(before);
    throw;
  }
}

void TIniFile::BeginBatch() {
  // Only the outermost batch takes the snapshot; inner batches share it.
  if (FBatchDepth++ == 0) {
    FSavedLines = FLines;
    FChanged = false;
  }
}

void TIniFile::CommitBatch() {
  // Inner commits only count down, and a batch without changes ends without writing.
  if (--FBatchDepth > 0 || !FChanged) return;
  FChanged = false;
  try {
    Save();
  } catch (...) {
    FLines = std::move(FSavedLines);
    throw;
  }
  FSavedLines.clear();
}

void TIniFile::AbandonBatch() {
  if (--FBatchDepth > 0) return;
  // An inner abandon keeps its edits; only the outermost one returns the document to the snapshot.
  if (FChanged) FLines = std::move(FSavedLines);
  FChanged = false;
  FSavedLines.clear();
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  // A line break would end the line early and let a value write keys of its own.
  const auto hasBreak = [](const std::string& t) { return t.find_first_of("\r\n") != t.npos; };
  // A ']' would end the section header early, an '=' in the key would move the split, and a blank
  // key would never parse back, so each is refused before anything changes.
  if (hasBreak(section) || hasBreak(key) || hasBreak(value) || key.find('=') != key.npos ||
      section.find(']') != section.npos || Trim(key).empty())
    throw Error("Cannot write the settings file " + FPath + ": invalid entry [" + section + "] " +
                key);
  // A value written again as it stands changes nothing, and the file is not rewritten.
  Change([&] { return SetString(section, key, value); });
}

bool TIniFile::SetString(const std::string& section, const std::string& key,
                         const std::string& value) {
  // Written without spaces or quotes around '=', whatever the old line looked like.
  const std::string text = key + "=" + value;
  std::optional<std::size_t> lastInSection;
  bool sectionSeen = false;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    Line& line = FLines[i];
    if (!EqualNoCase(line.section, section)) {
      // Only the first block of that section name is searched; a later block of the same name is
      // not changed.
      if (sectionSeen) break;  // only the first section of that name counts
      continue;
    }
    sectionSeen = true;
    if (SectionName(line.text)) {
      // The header, and after it each non-blank line, becomes the insert point, so a new key goes
      // after the last entry and before any blank lines that end the block.
      lastInSection = i;
      continue;
    }
    if (auto kv = ParseKeyValue(line.text); kv && EqualNoCase(kv->key, key)) {
      // The same value, unquoted as it would be written: nothing to change.
      if (kv->value == value && kv->value == Trim(line.text.substr(line.text.find('=') + 1)))
        return false;
      line.text = text;
      return true;
    }
    if (!Trim(line.text).empty()) lastInSection = i;
  }
  if (lastInSection) {
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(*lastInSection) + 1,
                  Line{text, FLines[*lastInSection].section});
  } else {
    // A new section gets a blank line before it unless the document is empty or already ends
    // blank.
    if (!FLines.empty() && !Trim(FLines.back().text).empty()) FLines.push_back(Line{"", ""});
    FLines.push_back(Line{"[" + section + "]", section});
    FLines.push_back(Line{text, section});
  }
  return true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  char buf[64];
  // to_chars without a precision writes the shortest text that reads back as the same value; the
  // '.' is then swapped so that ReadFloat, which reverses the swap, reads it back.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, res.ptr);
  std::replace(text.begin(), text.end(), '.', FFormat.DecimalSeparator);
  WriteString(section, key, text);
}

void TIniFile::EraseSection(const std::string& section) {
  Change([&] {
    const auto before = FLines.size();
    // Removes the header and every entry of every block with that name, including comments inside
    // them.
    std::erase_if(FLines, [&](const Line& l) { return EqualNoCase(l.section, section); });
    return FLines.size() != before;
  });
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Change([&] {
    const auto it = std::find_if(FLines.begin(), FLines.end(), [&](const Line& l) {
      // Only the first matching entry goes; a duplicate key later on then becomes the one Find
      // returns.
      if (!EqualNoCase(l.section, section) || SectionName(l.text)) return false;
      const auto kv = ParseKeyValue(l.text);
      return kv && EqualNoCase(kv->key, key);
    });
    if (it == FLines.end()) return false;
    FLines.erase(it);
    return true;
  });
}

void TIniFile::Save() const {
  std::string content;
  // Every line, the last one included, ends with the line end taken from the file.
  for (const Line& line : FLines) content += line.text + FLineEnd;
  if (const int error = ReplaceSettingsFile(FPath, content); error != 0)
    throw Error("Cannot write the settings file " + FPath + ": " + std::strerror(error));
}

}  // namespace quillfen
