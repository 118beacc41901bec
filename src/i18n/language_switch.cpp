/*
 * Connects the language folder to the program's switch. It lists the language files for the menu,
 * reads a chosen file and merges it into the living scripts before switching, and exports one
 * language's script lines back to a file.
 */
#include "i18n/language_switch.h"

#include "base/error.h"
#include "i18n/language_file.h"

namespace quillfen {

TLanguageSwitch::TLanguageSwitch(TMultilanguageSync& sync, std::filesystem::path languageDir)
    : FSync(sync), FLanguageDir(std::move(languageDir)) {}

std::filesystem::path TLanguageSwitch::LanguageFile(const std::string& language) const {
  return LanguageFilePath(FLanguageDir, language);
}

std::vector<std::string> TLanguageSwitch::FillLanguageMenu() const {
  return ListLanguageFiles(FLanguageDir);
}

bool TLanguageSwitch::miLngSelected(const std::string& language) {
  if (!IsValidLanguageName(language)) return false;
  const auto lines = ReadLanguageFile(LanguageFile(language));
  if (!lines) return false;
  // The merge comes before SetLanguage so that the translation the switch triggers already sees
  // the file's sections.
  FSync.MergeLanguage(language, *lines);
  FSync.SetLanguage(language);
  return true;
}

bool TLanguageSwitch::ReloadLanguage() { return miLngSelected(FSync.Language()); }

void TLanguageSwitch::Start(const std::string& storedLanguage) {
  // Setting the language first means every script shows its built-in lines for it even when the
  // file read that follows fails.
  FSync.SetLanguage(storedLanguage);
  ReloadLanguage();
}

void TLanguageSwitch::WriteLanguageFile(const std::string& language) const {
  if (!IsValidLanguageName(language)) throw Error("Invalid language name: " + language);
  std::vector<std::string> lines;
  FSync.ExportLanguage(language, lines);
  quillfen::WriteLanguageFile(LanguageFile(language), lines);
}

}  // namespace quillfen
