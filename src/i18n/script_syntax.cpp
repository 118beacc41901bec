#include "i18n/script_syntax.h"

#include <algorithm>

namespace quillfen {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks a script and hands every line of the sections named `section` to `visit`.
template <typename Visit>
void ForEachEntryLine(const std::vector<std::string>& lines, std::string_view section,
                      Visit visit) {
  std::string current;  // lines before the first section belong to the nameless one
  for (const std::string& raw : lines) {
    const std::string line = TrimBlanks(raw);
    switch (ClassifyScriptLine(line)) {
      case TScriptLineKind::Section:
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

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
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
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    value = value.substr(1, value.size() - 2);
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
  for (const std::string& line : lines) {
    if (ClassifyScriptLine(line) != TScriptLineKind::Section) continue;
    std::string name = SectionNameOf(line);
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return SameText(n, name); });
    if (!known) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> ValueToStringList(std::string_view value) { return SplitTextLines(value); }

}  // namespace quillfen
