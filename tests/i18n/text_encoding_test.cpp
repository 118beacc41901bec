#include "i18n/text_encoding.h"

#include <gtest/gtest.h>

namespace quillfen {
namespace {

TEST(TextEncoding, RecognisesWellFormedUtf8Only) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain ASCII", true},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       true},                          // Größe
      {"\xE2\x82\xAC", true},          // euro sign
      {"\xF0\x9F\x98\x80", true},      // four bytes
      {std::string("a\0b", 3), true},  // NUL is a character
      {"Gr\xF6\xDF"
       "e",
       false},                      // the same word in Windows-1252
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},          // cut short at the end
      {"\xE2\x28\xA1", false},      // bad continuation
      {"\x80", false},              // stray continuation
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextEncoding, ConvertsWindows1252) {
  EXPECT_EQ(Windows1252ToUtf8("Gr\xF6\xDF"
                              "e \x80 \x84x\x93"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x82\xAC \xE2\x80\x9Ex\xE2\x80\x9C");
  EXPECT_EQ(Windows1252ToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");  // undefined: C1 controls
  EXPECT_EQ(Windows1252ToUtf8("\xFF"), "\xC3\xBF");
  EXPECT_TRUE(IsValidUtf8(Windows1252ToUtf8(std::string("\x00\x7F\x80\xA0\xFF", 5))));
}

TEST(TextEncoding, LanguageTextKeepsUtf8AndDropsItsByteOrderMark) {
  EXPECT_EQ(DecodeLanguageText("\xEF\xBB\xBF[german]\r\nx=\xC3\xA4"), "[german]\r\nx=\xC3\xA4");
  EXPECT_EQ(DecodeLanguageText("x=\xE4"), "x=\xC3\xA4");
  // one stray byte makes the whole file single-byte text
  EXPECT_EQ(DecodeLanguageText("\xC3\xA4\xE4"), "\xC3\x83\xC2\xA4\xC3\xA4");
}

}  // namespace
}  // namespace quillfen
