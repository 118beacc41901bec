// Case folding, case-insensitive comparison and extensions: only A-Z and a-z fold, every
// other byte compares as it is.
#include "base/ascii_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillfen {
namespace {

TEST(AsciiText, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(LowerAscii(std::string("Photo_01.JPG [Ä]")), "photo_01.jpg [Ä]");
  EXPECT_EQ(UpperAscii(std::string("photo_01.jpg [ä]")), "PHOTO_01.JPG [ä]");
  // '@' and '[' sit just beside the letters; they must not move.
  EXPECT_EQ(LowerAscii('@'), '@');
  EXPECT_EQ(UpperAscii('`'), '`');
  EXPECT_EQ(UpperAscii('{'), '{');
}

TEST(AsciiText, SameTextIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(SameText("Main", "MAIN"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("Main", "Mains"));
  EXPECT_FALSE(SameText("Mains", "Main"));
  EXPECT_FALSE(SameText("\xC3\x84", "\xC3\xA4"));  // "Ä" and "ä" are different bytes
  EXPECT_FALSE(SameText("[", "{"));                // 0x5B and 0x7B differ by 32 as well
}

TEST(AsciiText, LessNoCaseSortsLikeTheLowerCaseForms) {
  std::vector<std::string> names = {"cherry", "\xC3\xA9t\xC3\xA9", "Banana", "apple", "Zoo", "_x"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
  // '_' (0x5F) sorts before the lower-case letters; bytes above 0x7F after them.
  EXPECT_EQ(names, (std::vector<std::string>{"_x", "apple", "Banana", "cherry", "Zoo",
                                             "\xC3\xA9t\xC3\xA9"}));
  EXPECT_FALSE(LessNoCase("Apple", "apple"));
  EXPECT_FALSE(LessNoCase("apple", "Apple"));
  EXPECT_TRUE(LessNoCase("app", "Apple"));
}

TEST(AsciiText, FileExtensionIsTheTailOfTheLastComponent) {
  const std::pair<const char*, const char*> cases[] = {{"/photos/holiday.Jpeg", ".Jpeg"},
                                                       {"archive.tar.gz", ".gz"},
                                                       {"a.b/noextension", ""},
                                                       {"a.b/", ""},
                                                       {"name.", "."},
                                                       {".jpg", ".jpg"},
                                                       {"", ""},
                                                       {"dir/.hidden.PNG", ".PNG"}};
  for (const auto& [path, extension] : cases) EXPECT_EQ(FileExtension(path), extension) << path;
}

}  // namespace
}  // namespace quillfen
