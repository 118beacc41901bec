/*
 * Picks a first-start language from the locale environment. The first non-empty locale variable
 * gives a language code, and the code is looked up in a fixed table of English and native names.
 * The first name that matches an existing language file wins, with "english" as the fallback. A
 * stored language skips all of this, so the environment and folder are read only when the settings
 * store none.
 */
#include "i18n/locale_language.h"

#include <array>
#include <cstdlib>

#include "base/ascii_text.h"
#include "i18n/language_file.h"

namespace quillfen {
namespace {

// A language's ISO 639-1 code and the names its language file may have: the English name
// first, then the language's own name, written in ASCII and as it is spelt.
struct TLanguageNames {
  const char* Code;
  std::array<const char*, 3> Names;
};

// Within a row the names are tried in order, so a folder holding both the English and the native
// file picks the English one. Null slots only pad the array and are skipped.
constexpr TLanguageNames kLanguages[] = {
    {"en", {"english", nullptr, nullptr}},
    {"de", {"german", "deutsch", nullptr}},
    {"fr",
     {"french", "francais",
      "fran\xC3\xA7"
      "ais"}},
    {"es", {"spanish", "espanol", "espa\xC3\xB1ol"}},
    {"it", {"italian", "italiano", nullptr}},
    {"nl", {"dutch", "nederlands", nullptr}},
    {"pt", {"portuguese", "portugues", "portugu\xC3\xAAs"}},
    {"pl", {"polish", "polski", nullptr}},
    {"cs",
     {"czech", "cestina",
      "\xC4\x8D"
      "e\xC5\xA1tina"}},
    {"da", {"danish", "dansk", nullptr}},
    {"sv", {"swedish", "svenska", nullptr}},
    {"fi", {"finnish", "suomi", nullptr}},
    {"nb", {"norwegian", "norsk", nullptr}},
    {"hu", {"hungarian", "magyar", nullptr}},
    {"ru", {"russian", nullptr, nullptr}},
    {"ja", {"japanese", nullptr, nullptr}},
    {"zh", {"chinese", nullptr, nullptr}},
};

const TLanguageNames* ByCode(const std::string& code) {
  for (const TLanguageNames& language : kLanguages)
    if (code == language.Code) return &language;
  return nullptr;
}

}  // namespace

std::string LocaleLanguageCode(const TEnvironment& environment) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // language[_territory][.codeset][@modifier]
  const std::string code = LowerAscii(locale.substr(0, locale.find_first_of("_.@")));
  if (code == "c" || code == "posix") return {};
  if (code == "no" || code == "nn") return "nb";  // one Norwegian language file
  return code;
}

std::string LanguageForLocale(const std::string& code, const std::vector<std::string>& available) {
  // An unknown or empty code finds no row and falls through to "english", whether or not an
  // english file exists.
  if (const TLanguageNames* language = ByCode(code)) {
    for (const char* name : language->Names) {
      if (!name) continue;
      for (const std::string& file : available)
        if (SameText(file, name)) return file;
    }
  }
  return "english";
}

std::string LocaleCodeOfLanguage(const std::string& language) {
  for (const TLanguageNames& known : kLanguages)
    for (const char* name : known.Names)
      if (name && SameText(language, name)) return known.Code;
  return {};
}

std::string StartLanguage(const std::string& stored, const std::filesystem::path& languageDir,
                          const TEnvironment& environment) {
  if (!stored.empty()) return stored;
  return LanguageForLocale(LocaleLanguageCode(environment), ListLanguageFiles(languageDir));
}

std::string StartLanguage(const std::string& stored, const std::filesystem::path& languageDir) {
  return StartLanguage(stored, languageDir, [](const char* name) { return std::getenv(name); });
}

}  // namespace quillfen
