#include "cli/cli_session.h"

#include <iostream>

#include "engine/file_ops.h"
#include "i18n/locale_language.h"
#include "i18n/message_language.h"

namespace quillfen::cli {

TMessageTable StoredLanguageTexts(const std::string& executable,
                                  const std::vector<std::string>& switches) {
  TfrmRessource store(FindProgramFolder(executable), switches);
  TOptions language;
  language.LoadFromIni(store);
  TMessageTable texts;
  TranslateMessages(texts, StartLanguage(language.Language, store.GetLanguageDir()),
                    store.GetLanguageDir());
  // The run's own store reads the same file again and reports (and rewrites) a refused
  // settings file name; this look must not replace it first.
  store.CloseWithoutWriting();
  return texts;
}

std::string TerminalText(const TMessageTable& texts, TMessage key) {
  return ReplaceAll(texts.Text(key), "\r\n", "\n");
}

TCliSession::TCliSession(const std::string& executable, const std::vector<std::string>& switches,
                         const TRecipeOptions& recipe)
    : Store(FindProgramFolder(executable), switches) {
  for (const std::string& warning : Store.Warnings())
    std::cerr << "quillfen-cli: warning: " << warning << "\n";
  // What runs that were killed left behind: private temporary folders and half-written
  // settings files.
  RemoveStaleTempFolders();
  RemoveStaleTempFiles(Store.ProgramFolder());
  TOptions language;
  language.LoadFromIni(Store);
  TranslateMessages(Store.Messages(), StartLanguage(language.Language, Store.GetLanguageDir()),
                    Store.GetLanguageDir());
  LoadAllSettings(Store.GetIniFileName(), All);
  recipe.ApplyTo(All.Recipe.Render, Store.Messages());
}

}  // namespace quillfen::cli
