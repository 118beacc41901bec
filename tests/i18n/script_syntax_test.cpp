/*
 * Checks the script syntax helpers. ParseScriptEntry splits one line into a name and a value;
 * SplitTextLines and ValueToStringList break text into lines. The section functions collect the
 * entries under each "[name]" header. The section test feeds one script with repeated, differently
 * cased, unclosed and missing headers to EntriesOfSection, EntryLinesOfSection, SectionNamesOf and
 * GroupSections, and requires their answers to agree.
 */
#include "i18n/script_syntax.h"

#include <gtest/gtest.h>

namespace quillfen {
namespace {

struct EntryCase {
  const char* line;
  const char* name;
  const char* value;
};

// Lets gtest name a failing parameter by its input line rather than by the struct's raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << '<' << c.line << '>'; }

class ParseEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(ParseEntryTest, SplitsTrimsUnquotesAndBreaksLines) {
  const TScriptEntry entry = ParseScriptEntry(GetParam().line);
  EXPECT_EQ(entry.Name, GetParam().name);
  EXPECT_EQ(entry.Value, GetParam().value);
}

// Each case gives a raw line and the expected name and value. A line without "=" gives an empty
// name and value; "=value" gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEntryTest,
    testing::Values(EntryCase{"Caption = 'Convert Settings'", "Caption", "Convert Settings"},
                    EntryCase{"labX.Caption =  x  ", "labX.Caption", "x"},
                    EntryCase{"labX.Caption = ' x '", "labX.Caption", " x "},
                    // split at the first "=", then only the outer quotes go
                    EntryCase{"pbTop.Hint = 'Top' = 'x'", "pbTop.Hint", "Top' = 'x"},
                    EntryCase{"Str3 = 'Finished\\n%1% Files(s) converted'", "Str3",
                              "Finished\r\n%1% Files(s) converted"},
                    EntryCase{"a=it's", "a", "it's"},         // one quote only: kept
                    EntryCase{"a='", "a", "'"},               // a lone quote is not a pair
                    EntryCase{"a=''", "a", ""},               // an empty quoted value
                    EntryCase{"a=x\\\\ny", "a", "x\\\r\ny"},  // nothing is unescaped but "\n"
                    EntryCase{"a=", "a", ""}, EntryCase{"=value", "", "value"},
                    EntryCase{"no equals sign", "", ""}));

// "\r\n", a lone "\r" and a lone "\n" each end one line. A final break adds no empty line, so
// "\n\r" is two breaks and two empty lines, and empty text has no lines at all.
TEST(ScriptSyntax, SplitTextLinesAcceptsEveryLineEnd) {
  EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitTextLines("\n\r"), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(SplitTextLines("").empty());
}

// Only the empty line after the final break is dropped, so "a\r\n\r\n" still keeps one empty item.
TEST(ScriptSyntax, StringListValueHasNoLineForAFinalBreak) {
  EXPECT_EQ(ValueToStringList(ParseScriptEntry("L='Filename\\nSize\\nKB\\n'").Value),
            (std::vector<std::string>{"Filename", "Size", "KB"}));
  EXPECT_EQ(ValueToStringList("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
}

// Lines before any header belong to the nameless section. Headers are trimmed and matched without
// regard to case. Comments and blank lines are not entries, and "[german" without "]" opens the
// nameless section.
TEST(ScriptSyntax, SectionsJoinAcrossTheScriptAndIgnoreCaseAndComments) {
  const std::vector<std::string> script = {
      "orphan=before any section",
      "  [GERMAN]  ",
      "a=1",
      "; b=commented out",
      "[english]",
      "a=one",
      "",
      "[german",  // no "]": the nameless section
      "c=3",
      "[German]",
      "   b = 2   ",
  };
  const auto german = EntriesOfSection(script, "german");
  ASSERT_EQ(german.size(), 2u);
  EXPECT_EQ(german[0].Name, "a");
  EXPECT_EQ(german[1].Name, "b");
  EXPECT_EQ(german[1].Value, "2");

  const auto nameless = EntriesOfSection(script, "");
  ASSERT_EQ(nameless.size(), 2u);
  EXPECT_EQ(nameless[0].Value, "before any section");
  EXPECT_EQ(nameless[1].Name, "c");

  EXPECT_EQ(EntryLinesOfSection(script, "GERMAN"), (std::vector<std::string>{"a=1", "b = 2"}));
  // Each section name appears once, in order of first appearance and spelled as first written, so
  // "GERMAN" stands for all three German headers.
  EXPECT_EQ(SectionNamesOf(script), (std::vector<std::string>{"GERMAN", "english", ""}));

  // The one-pass grouping gives every section the lines the section-by-section walk gives.
  const std::vector<TScriptSection> grouped = GroupSections(script);
  // Three groups: German, English and the nameless one, each holding the same lines that the
  // per-section walk returns for its name.
  ASSERT_EQ(grouped.size(), 3u);
  for (const TScriptSection& section : grouped)
    EXPECT_EQ(section.EntryLines, EntryLinesOfSection(script, section.Name)) << section.Name;
  EXPECT_EQ(grouped[0].Name, "GERMAN");
}

// The name ends at the first "]", so anything after it is ignored. A header without any "]" counts
// as nameless.
TEST(ScriptSyntax, SectionNameEndsAtTheFirstBracket) {
  EXPECT_EQ(SectionNameOf("[Form1.lng]]x"), "Form1.lng");
  EXPECT_EQ(SectionNameOf("[]"), "");
  EXPECT_EQ(SectionNameOf("[open"), "");
}

}  // namespace
}  // namespace quillfen
