// The language of a first start: the locale's, among the language files there are, English
// when none fits; a stored language always wins.
#include "i18n/locale_language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/test_support.h"

namespace quillfen {
namespace {

// The language files shipped with the sources, given to the build as a macro; the first-start
// cases look for their .lng files in this directory.
const std::filesystem::path kShipped = QUILLFEN_SOURCE_LANGUAGE_DIR;

// An environment of the given variables and nothing else.
TEnvironment Env(std::map<std::string, std::string> vars) {
  // The map is moved into the lambda, so the returned environment owns its strings and each c_str
  // pointer it hands out stays valid for as long as the environment lives.
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    // An absent variable reads as null, as getenv would report it; a present but empty value comes
    // back as an empty string.
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// The cases trace the order LC_ALL, then LC_MESSAGES, then LANG. The code is the part before "_",
// "." or "@", in lower case, so "DE_AT" gives "de". C, C.UTF-8 and POSIX name no language, and
// "nn_NO" is answered with "nb".
TEST(LocaleLanguage, TheMessagesLocaleIsReadAsTheCLibraryReadsIt) {
  const struct {
    std::map<std::string, std::string> Vars;
    const char* Code;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "fr_FR"}}, "fr"},
      {{{"LANG", "de"}}, "de"},
      {{{"LANG", "sr_RS@latin"}}, "sr"},
      {{{"LANG", "DE_AT"}}, "de"},
      {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "de"},
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "en_US"}}, "fr"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "de_CH"}}, "de"},  // empty counts as unset
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, ""},
      {{{"LANG", "nn_NO"}}, "nb"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The case's variables are joined as "NAME=value " so that a failed expectation names the
    // environment it ran in.
    for (const auto& [k, v] : c.Vars) shown += k + "=" + v + " ";
    EXPECT_EQ(LocaleLanguageCode(Env(c.Vars)), c.Code) << shown;
  }
}

// Each case is a stored language, a LANG value (the only variable set) and the language the start
// picks from the shipped directory; an empty stored name means a first start.
TEST(LocaleLanguage, FirstStartTakesTheLocalesLanguageFileAndEnglishOtherwise) {
  const struct {
    const char* Stored;
    const char* Lang;
    const char* Started;
  } cases[] = {
      {"", "en_US.UTF-8", "english"},
      {"", "de_DE.UTF-8", "german"},
      {"", "de_AT", "german"},
      {"", "fr_FR.UTF-8", "english"},  // no french.lng: English
      {"", "C", "english"},
      {"", "", "english"},
      {"german", "en_US.UTF-8", "german"},  // a stored language wins over the locale
      {"english", "de_DE.UTF-8", "english"},
      {"klingon", "de_DE.UTF-8", "klingon"},  // and is kept even without its file
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartLanguage(c.Stored, kShipped, Env({{"LANG", c.Lang}})), c.Started)
        << "stored '" << c.Stored << "', LANG=" << c.Lang;
}

// The match ignores the case of the file name ("francais.LNG") and accepts a language's own name.
// A directory that does not exist falls back to English.
TEST(LocaleLanguage, LanguageFilesAreFoundByTheirEnglishOrTheirOwnName) {
  test::TempDir dir;
  test::WriteFile(dir.File("Deutsch.lng"), "");
  test::WriteFile(dir.File("francais.LNG"), "");
  EXPECT_EQ(StartLanguage("", dir.Path(), Env({{"LANG", "de_DE"}})), "Deutsch");
  EXPECT_EQ(StartLanguage("", dir.Path(), Env({{"LANG", "fr_CA"}})), "francais");
  EXPECT_EQ(StartLanguage("", dir.Path(), Env({{"LANG", "es_ES"}})), "english");
  EXPECT_EQ(StartLanguage("", dir.Path() / "missing", Env({{"LANG", "de_DE"}})), "english");

  // LocaleCodeOfLanguage maps an English or native language name, in any case, to its locale code;
  // an unknown name gives an empty code.
  EXPECT_EQ(LocaleCodeOfLanguage("german"), "de");
  EXPECT_EQ(LocaleCodeOfLanguage("Deutsch"), "de");
  EXPECT_EQ(LocaleCodeOfLanguage("ENGLISH"), "en");
  EXPECT_EQ(LocaleCodeOfLanguage("klingon"), "");
}

}  // namespace
}  // namespace quillfen
