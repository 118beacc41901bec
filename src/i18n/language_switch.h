// The program's side of choosing a language: the languages the folder offers, applying a
// chosen one (read its file, merge it into every script, switch), re-applying the current
// one for windows created later, and writing a language file from the scripts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "i18n/multilanguage.h"

namespace quillfen {

/// Works on the program's switch, which must outlive it; user-interface thread only.
/// A language file that is missing or cannot be read changes nothing and is not reported:
/// the texts the windows show stay.
class TLanguageSwitch {
 public:
  TLanguageSwitch(TMultilanguageSync& sync, std::filesystem::path languageDir);

  const std::filesystem::path& LanguageDir() const { return FLanguageDir; }
  /// The language file of a language in the language folder.
  std::filesystem::path LanguageFile(const std::string& language) const;

  /// The captions of the language menu, rebuilt at each opening: the languages whose files
  /// lie in the language folder (empty when there are none or no folder).
  std::vector<std::string> FillLanguageMenu() const;

  /// A menu item's click: reads the language's file, merges it into every living script and
  /// switches every script to it. Returns false, changing nothing, when the file is missing
  /// or unreadable (or the name cannot be a file name).
  bool miLngSelected(const std::string& language);

  /// Reads and merges the current language's file again and translates every script; for
  /// windows created after the language was chosen. False, changing nothing, when the file
  /// is missing or unreadable.
  bool ReloadLanguage();

  /// Start of the program: switches to the stored language (scripts apply their built-in
  /// lines for it), then ReloadLanguage().
  void Start(const std::string& storedLanguage);

  /// Writes the given language's lines of every living script as that language's file,
  /// replacing an existing one. The caller first creates the windows that otherwise exist
  /// only for a while, so their scripts are included. Throws Error when it cannot write.
  void WriteLanguageFile(const std::string& language) const;

 private:
  TMultilanguageSync& FSync;
  std::filesystem::path FLanguageDir;
};

}  // namespace quillfen
