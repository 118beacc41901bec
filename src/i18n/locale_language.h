// The language of a first start: the one that the user's locale asks for, among the language
// files there are, when the settings file stores none.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillfen {

/// Reads an environment variable; null when it is not set.
using TEnvironment = std::function<const char*(const char*)>;

/// The language code of the locale that chooses the messages' language, looked up as the C
/// library and Qt do: the first non-empty of LC_ALL, LC_MESSAGES and LANG. "de_DE.UTF-8"
/// and "de" give "de"; "C", "POSIX" and nothing set give an empty text.
std::string LocaleLanguageCode(const TEnvironment& environment);

/// The language (a language file's name from `available`, compared without regard to
/// case) whose name is the English or the own name of the language with ISO 639 `code`:
/// "de" finds "german" or "Deutsch". "english" when none of them fits.
std::string LanguageForLocale(const std::string& code, const std::vector<std::string>& available);

/// The ISO 639 code of a language name ("german" and "Deutsch" give "de"); empty for a
/// name the program does not know.
std::string LocaleCodeOfLanguage(const std::string& language);

/// The language a front end starts with: `stored` when the settings file stores one, else
/// the locale's language among the files of `languageDir`, else "english".
std::string StartLanguage(const std::string& stored, const std::filesystem::path& languageDir,
                          const TEnvironment& environment);
/// The same with the process's own environment.
std::string StartLanguage(const std::string& stored, const std::filesystem::path& languageDir);

}  // namespace quillfen
