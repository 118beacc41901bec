/*
 * Checks the TStringOp helpers used for naming on ordinary, empty and out-of-range input. Negative
 * counts give empty strings, positions below the start clamp to it, and ReplaceAll never searches
 * the text it has just inserted.
 */
#include "naming/string_op.h"

#include <gtest/gtest.h>

namespace quillfen {
namespace {

TEST(StringOp, CountChar) {
  EXPECT_EQ(TStringOp::CountChar("IMG-##-x-##", '#'), 4);
  EXPECT_EQ(TStringOp::CountChar("Holiday", '#'), 0);
  EXPECT_EQ(TStringOp::CountChar("", '#'), 0);
}

TEST(StringOp, ReplaceAllNeverSearchesWhatItInserted) {
  struct Case {
    const char* Text;
    const char* Search;
    const char* Replacement;
    const char* Result;
  };
  // Each row holds text, search, replacement and the expected result. The second row undoes the
  // first. The "aaa" row doubles in length because each inserted "aa" is stepped over rather than
  // searched again.
  const Case cases[] = {
      {" a b ", " ", "#SP", "#SPa#SPb#SP"},
      {"#SP#SPx", "#SP", " ", "  x"},
      {"aaa", "a", "aa", "aaaaaa"},  // a rescan of the inserted text would never end
      {"abab", "ab", "", ""},
      {"x#", "#", "", "x"},
      {"text", "", "zz", "text"},  // empty search: no change
      {"", "a", "b", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TStringOp::ReplaceAll(c.Text, c.Search, c.Replacement), c.Result)
        << c.Text << " / " << c.Search;
}

TEST(StringOp, RepeatAndRightPart) {
  EXPECT_EQ(TStringOp::Repeat("0", 4), "0000");
  EXPECT_EQ(TStringOp::Repeat("ab", 2), "abab");
  EXPECT_EQ(TStringOp::Repeat("0", 0), "");
  EXPECT_EQ(TStringOp::Repeat("0", -3), "");
  EXPECT_EQ(TStringOp::RightPart("00123", 2), "23");
  EXPECT_EQ(TStringOp::RightPart("123", 10), "123");
  EXPECT_EQ(TStringOp::RightPart("123", 0), "");
  EXPECT_EQ(TStringOp::RightPart("123", -1), "");
}

TEST(StringOp, InsertAtPadsShortTargetsAndClampsLowPositions) {
  // Positions are 1-based: position 1 inserts before the first character. Position 12 is one past
  // the 11 characters of "Compressed_", so the number is appended.
  EXPECT_EQ(TStringOp::InsertAt("0007", "Compressed_", 12), "Compressed_0007");
  EXPECT_EQ(TStringOp::InsertAt("X", "abc", 2), "aXbc");
  EXPECT_EQ(TStringOp::InsertAt("X", "abc", 1), "Xabc");
  EXPECT_EQ(TStringOp::InsertAt("X", "abc", 0), "Xabc");
  EXPECT_EQ(TStringOp::InsertAt("X", "abc", -4), "Xabc");
  EXPECT_EQ(TStringOp::InsertAt("X", "ab", 5), "ab  X");  // padded to 4 characters first
}

TEST(StringOp, TrailingSeparator) {
  EXPECT_EQ(TStringOp::TrailingSeparator("/out"), "/out/");
  EXPECT_EQ(TStringOp::TrailingSeparator("/out/"), "/out/");
  EXPECT_EQ(TStringOp::TrailingSeparator(""), "/");
  EXPECT_EQ(TStringOp::TrailingSeparator("C:\\out\\"), "C:\\out\\/");  // "\" is no separator
}

}  // namespace
}  // namespace quillfen
