// What the user reads when a picture cannot be read, in each language: the file named once,
// the decoder's own words after it, no codec message number.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "engine/source_loader.h"
#include "i18n/message_language.h"
#include "support/test_front_end.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// The macro points at the language files in the source tree, so both languages use the real
// message texts.
const std::string kShipped = QUILLFEN_SOURCE_LANGUAGE_DIR;

// The text a front end shows for the failure of loading `path` as a source.
std::string LoadFailureText(const std::string& path, const TMessageTable& texts,
                            bool internalJpg = false) {
  test::NoMessagesExpected frontEnd;
  // ErrorText turns any std::exception from LoadSource into the user's text. If loading succeeds,
  // a failure is recorded and the empty result fails the caller's comparison too.
  try {
    LoadSource(path, texts, frontEnd, internalJpg);
  } catch (const std::exception& e) {
    return texts.ErrorText(e);
  }
  ADD_FAILURE() << "no error for " << path;
  return {};
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search restarts one character after each match, so overlapping matches also count.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ErrorTexts, DamagedJpegSaysSoInTheUsersLanguage) {
  const std::string damaged = test::TestData("corrupt/ianare_corrupted.jpg");
  const std::string detail = " (corrupt JPEG data: premature end of data segment)";
  // The German literal is split after \xA4 because the d that follows is a hex digit and would
  // otherwise extend the escape.
  const struct {
    const char* Language;
    std::string Expected;
  } cases[] = {
      {"english", "Cannot read " + damaged + ": the file is damaged" + detail},
      {"german", damaged +
                     " kann nicht gelesen werden: Die Datei ist besch\xC3\xA4"
                     "digt" +
                     detail},
  };
  for (const auto& c : cases) {
    TMessageTable texts;
    TranslateMessages(texts, c.Language, kShipped);
    // The flag picks the JPEG decoder. Each must give the same text, name the file once and
    // contain no IJL.
    for (const bool internal : {false, true}) {  // both JPEG decoders
      const std::string text = LoadFailureText(damaged, texts, internal);
      EXPECT_EQ(text, c.Expected) << c.Language;
      EXPECT_EQ(Count(text, "ianare_corrupted.jpg"), 1u) << text;
      EXPECT_EQ(text.find("IJL"), std::string::npos) << text;
    }
  }
}

TEST(ErrorTexts, MissingAndUnreadablePicturesAndLowMemoryInBothLanguages) {
  test::TempDir dir;
  const std::string missing = dir.File("holiday.jpg");
  const std::string badPng = test::TestData("corrupt/libpng_badcrc.png");
  TMessageTable english, german;
  TranslateMessages(english, "english", kShipped);
  TranslateMessages(german, "german", kShipped);
  EXPECT_EQ(LoadFailureText(missing, english),
            "Cannot read " + missing + ": the file does not exist");
  EXPECT_EQ(LoadFailureText(missing, german),
            missing + " kann nicht gelesen werden: Die Datei existiert nicht");
  // The decoder's own words follow, so only the opening is checked: rfind at 0 tests for a prefix.
  const std::string png = LoadFailureText(badPng, german);
  EXPECT_EQ(png.rfind(badPng + " kann nicht gelesen werden", 0), 0u) << png;
  // std::bad_alloc maps to a fixed text that names no file.
  EXPECT_EQ(english.ErrorText(std::bad_alloc()), "Not enough memory to convert this file");
  EXPECT_EQ(german.ErrorText(std::bad_alloc()),
            "Nicht genug Arbeitsspeicher, um diese Datei zu konvertieren");
  // Any other failure keeps its own message.
  EXPECT_EQ(german.ErrorText(Error("a plain message")), "a plain message");
}

}  // namespace
}  // namespace quillfen
