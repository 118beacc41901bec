/*
 * Parses the bracket-section script format line by line: each line is trimmed, classified by its
 * first character, and then read as a section header or a name=value entry. Section names are
 * compared without regard to case, both in lookups and in the hash keys of GroupSections. A
 * section is offered in two forms, as decoded entries for translation and as raw trimmed lines for
 * merging and export.
 */
#include "i18n/script_syntax.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace quillfen {
namespace {

// Every byte up to 0x20 counts as blank, so tabs are trimmed too. The unsigned cast keeps UTF-8
// bytes above 0x7F from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The key under which section names that SameText holds equal meet in a hash map.
std::string FoldedName(std::string name) {
  for (char& c : name) c = LowerAscii(c);
  return name;
}

// Walks a script and hands every line of the sections named `section` to `visit`.
template <typename Visit>
void ForEachEntryLine(const std::vector<std::string>& lines, std::string_view section,
                      Visit visit) {
  std::string current;  // lines before the first section belong to the nameless one
  for (const std::string& raw : lines) {
    const std::string line = TrimBlanks(raw);
    switch (ClassifyScriptLine(line)) {
      case TScriptLineKind::Section:
        // A later header with the same name in any case resumes that section, so "[Form1]" and
        // "[form1]" feed the same lookup.
        current = SectionNameOf(line);
        break;
      case TScriptLineKind::Entry:
        if (SameText(current, section)) visit(line);
        break;
      case TScriptLineKind::Empty:
      case TScriptLineKind::Comment:
        break;
    }
  }
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one break. For example, "a\r\nb" gives "a","b", while "a\r\rb" gives
    // "a","","b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A trailing break leaves start at the size, so no empty final line is added, and empty input
  // gives no lines.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

TScriptLineKind ClassifyScriptLine(std::string_view line) {
  const std::string trimmed = TrimBlanks(line);
  if (trimmed.empty()) return TScriptLineKind::Empty;
  if (trimmed.front() == '[') return TScriptLineKind::Section;
  if (trimmed.front() == ';') return TScriptLineKind::Comment;
  return TScriptLineKind::Entry;
}

std::string SectionNameOf(std::string_view line) {
  const std::string trimmed = TrimBlanks(line);
  const std::size_t close = trimmed.find(']');
  if (trimmed.empty() || trimmed.front() != '[' || close == std::string::npos) return {};
  return trimmed.substr(1, close - 1);
}

TScriptEntry ParseScriptEntry(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  TScriptEntry entry{TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1))};
  std::string& value = entry.Value;
  // Only a value quoted at both ends loses its quotes, and only one pair: 'x' gives x, while 'x
  // stays as it is.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    value = value.substr(1, value.size() - 2);
  // The search resumes two places on, just past the inserted CR LF, so replaced text is never
  // searched again. For example, a backslash-n b gives a, CR LF, b.
  for (std::size_t pos = value.find("\\n"); pos != std::string::npos;
       pos = value.find("\\n", pos + 2))
    value.replace(pos, 2, "\r\n");
  return entry;
}

std::vector<TScriptEntry> EntriesOfSection(const std::vector<std::string>& lines,
                                           std::string_view section) {
  std::vector<TScriptEntry> entries;
  ForEachEntryLine(lines, section,
                   [&](const std::string& line) { entries.push_back(ParseScriptEntry(line)); });
  return entries;
}

std::vector<std::string> EntryLinesOfSection(const std::vector<std::string>& lines,
                                             std::string_view section) {
  std::vector<std::string> entries;
  ForEachEntryLine(lines, section, [&](const std::string& line) { entries.push_back(line); });
  return entries;
}

std::vector<std::string> SectionNamesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const std::string& line : lines) {
    if (ClassifyScriptLine(line) != TScriptLineKind::Section) continue;
    std::string name = SectionNameOf(line);
    if (seen.insert(FoldedName(name)).second) names.push_back(std::move(name));
  }
  return names;
}

std::vector<TScriptSection> GroupSections(const std::vector<std::string>& lines) {
  std::vector<TScriptSection> sections;
  std::unordered_map<std::string, std::size_t> indexOf;
  std::vector<std::string> preamble;  // entries before the first section: the nameless one's
  // SIZE_MAX marks that no header has been seen yet, so entries go to the preamble.
  std::size_t current = SIZE_MAX;
  for (const std::string& raw : lines) {
    std::string line = TrimBlanks(raw);
    switch (ClassifyScriptLine(line)) {
      case TScriptLineKind::Section: {
        std::string name = SectionNameOf(line);
        const auto [it, added] = indexOf.emplace(FoldedName(name), sections.size());
        if (added) {
          sections.push_back({std::move(name), {}});
          // Preamble entries are copied when a "[]" header first appears anywhere in the script;
          // without one they are not returned. For example, "a=1", "[X]", "b=2", "[]" gives X with
          // b=2 and a nameless section with a=1.
          if (sections.back().Name.empty()) sections.back().EntryLines = preamble;
        }
        current = it->second;
        break;
      }
      case TScriptLineKind::Entry:
        (current == SIZE_MAX ? preamble : sections[current].EntryLines).push_back(std::move(line));
        break;
      case TScriptLineKind::Empty:
      case TScriptLineKind::Comment:
        break;
    }
  }
  return sections;
}

std::vector<std::string> ValueToStringList(std::string_view value) { return SplitTextLines(value); }

}  // namespace quillfen
