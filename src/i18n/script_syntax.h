// The line syntax shared by translatable scripts and language files: sections in brackets,
// comments after ";", entries "name=value" with optional quotes and "\n" for a line break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_text.h"

namespace quillfen {

/// One entry of a script: the property path or text key, and its decoded value.
struct TScriptEntry {
  std::string Name;
  std::string Value;
};

/// Removes blanks (and other control characters up to the space) from both ends.
std::string TrimBlanks(std::string_view text);

/// Splits a text into lines at CR LF, CR or LF. A final line break adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

/// What one trimmed script line is.
enum class TScriptLineKind { Empty, Section, Comment, Entry };

/// The kind of a line (after trimming it).
TScriptLineKind ClassifyScriptLine(std::string_view line);

/// The section name of a line that opens a section: the text between "[" and the first "]",
/// empty when there is no "]".
std::string SectionNameOf(std::string_view line);

/// Splits an entry line at its first "=" into name and value, both trimmed; a value in
/// single quotes loses them, and every "\n" in the value becomes CR LF. A line without "="
/// gives an empty name, which matches nothing.
TScriptEntry ParseScriptEntry(std::string_view line);

/// The entries of every section named `section` (compared without regard to case), in
/// script order. Lines before the first section belong to the section with the empty name.
std::vector<TScriptEntry> EntriesOfSection(const std::vector<std::string>& lines,
                                           std::string_view section);

/// Like EntriesOfSection, but the entry lines themselves (trimmed, not decoded), as a
/// language file or an export carries them.
std::vector<std::string> EntryLinesOfSection(const std::vector<std::string>& lines,
                                             std::string_view section);

/// The distinct section names of a script, in order of first appearance (distinct without
/// regard to case; the first spelling is kept). The nameless part before the first section
/// is not listed.
std::vector<std::string> SectionNamesOf(const std::vector<std::string>& lines);

/// One section of a script with all its entry lines (trimmed, not decoded), gathered from
/// every place the script opens that section.
struct TScriptSection {
  std::string Name;  // the first spelling of the name
  std::vector<std::string> EntryLines;
};

/// Every named section of a script in order of first appearance, each with its entry lines
/// in script order: SectionNamesOf and EntryLinesOfSection at once, in one pass over the
/// lines (sections found through a hash map, so a file of many sections reads in linear
/// time). Entries before the first section belong to the nameless section, which is listed
/// only when a line opens it.
std::vector<TScriptSection> GroupSections(const std::vector<std::string>& lines);

/// Splits a decoded value at its line breaks (CR LF, CR or LF) into the lines of a string
/// list; a final line break adds no empty line.
std::vector<std::string> ValueToStringList(std::string_view value);

}  // namespace quillfen
